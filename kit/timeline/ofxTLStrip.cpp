/*
 * Decodes thumbnails on a worker thread and hands them to the main thread, which owns the
 * textures. A request fills the queue and wakes the worker; the worker decodes and scales one job
 * at a time without holding the lock, then appends the pixels to the finished list. The next
 * update takes that list and uploads it. A new path ends the worker and starts another, so each
 * worker opens a single file.
 */
#include "ofxTLStrip.h"

#include <algorithm>
#include <set>

#include "ofImage.h"
#include "ofQTKitPlayer.h"

ofxTLStrip::ofxTLStrip() { setThreadName("ofxTLStrip"); }

ofxTLStrip::~ofxTLStrip() { stop(); }

void ofxTLStrip::request(const std::string& path, const std::vector<int>& frames, int w, int h) {
    if (path != workPath_) {
        stop();
        workPath_ = path;
        path_ = path;
        startThread(true, false);
    }
    // Clearing lastFrames_ gets an unchanged list of frames past the early return below, since
    // their textures had the old size.
    if (w != w_ || h != h_) {
        textures_.clear();
        lastFrames_.clear();
        w_ = w;
        h_ = h;
    }
    if (frames == lastFrames_) return;
    lastFrames_ = frames;
    std::lock_guard<std::mutex> g(queueMutex_);
    queue_.clear();
    std::set<int> queued;
    for (int f : frames)
        if (!textures_.count(f) && queued.insert(f).second) queue_.push_back({f, w, h});
    wake_.notify_one();
}

void ofxTLStrip::update() {
    std::vector<Thumb> done;
    {
        std::lock_guard<std::mutex> g(queueMutex_);
        done.swap(finished_);
    }
    // A thumbnail that was being decoded while the size changed still arrives with the old size
    // and is dropped here.
    for (Thumb& t : done)
        if (t.w == w_ && t.h == h_) textures_[t.frame].loadData(t.pixels);
    // Keep the textures of the frames in view, and a few more, so that a small zoom or pan is quick.
    if (textures_.size() > 2 * lastFrames_.size() + 16) {
        std::set<int> wanted(lastFrames_.begin(), lastFrames_.end());
        for (auto it = textures_.begin(); it != textures_.end();)
            it = wanted.count(it->first) ? std::next(it) : textures_.erase(it);
    }
}

const ofTexture* ofxTLStrip::texture(int frame) const {
    auto it = textures_.find(frame);
    return it != textures_.end() && it->second.isAllocated() ? &it->second : nullptr;
}

void ofxTLStrip::stop() {
    {
        std::lock_guard<std::mutex> g(queueMutex_);
        quit_ = true;
    }
    wake_.notify_all();
    // The lock is released before this wait, because the worker needs it to see quit_ and return.
    waitForThread(true);
    std::lock_guard<std::mutex> g(queueMutex_);
    quit_ = false;
    queue_.clear();
    finished_.clear();
    workPath_.clear();
    lastFrames_.clear();
    textures_.clear();
}

void ofxTLStrip::threadedFunction() {
    ofQTKitPlayer player;
    if (!player.loadMovie(path_, OF_QTKIT_DECODE_PIXELS_ONLY)) return;
    player.setSynchronousSeeking(true);
    ofImage scaled;
    scaled.setUseTexture(false);
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> g(queueMutex_);
            wake_.wait(g, [this] { return quit_ || !queue_.empty(); });
            if (quit_) return;
            job = queue_.front();
            queue_.pop_front();
        }
        player.setFrame(job.frame);
        player.update();
        const ofPixels& frame = player.getPixelsRef();
        if (!frame.isAllocated()) continue;
        scaled.setFromPixels(frame);
        scaled.resize(job.w, job.h);
        std::lock_guard<std::mutex> g(queueMutex_);
        if (quit_) return;
        finished_.push_back({job.frame, job.w, job.h, scaled.getPixelsRef()});
    }
}
