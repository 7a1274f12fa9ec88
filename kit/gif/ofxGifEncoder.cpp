// ofxGifEncoder: frame collection, the save thread with its event and outcome, and the wait for saves at
// process end. The file itself is written by ofxGifWriteFile. Supports what ofxGifEncoder.h lists.
#include "ofxGifEncoder.h"

#include <cstdlib>
#include <set>
#include <thread>

#include "ofLog.h"
#include "ofxGifFile.h"

ofEvent<std::string> ofxGifEncoder::OFX_GIF_SAVE_FINISHED;

namespace {

// The encoders alive in this process and the saves still being written. At process end the exit handler
// waits for those saves, so that a save started just before the program quits is completed, and then
// joins the threads of the encoders still alive (the program may leave its encoders to the process), so
// that no thread outlives the statics it uses. The registry is never destroyed.
struct SaveRegistry {
    std::mutex mutex;
    std::condition_variable cv;
    int writing = 0;
    std::set<ofxGifEncoder*> live;
    bool hookInstalled = false;
};

SaveRegistry& registry() {
    static SaveRegistry* r = new SaveRegistry;
    return *r;
}

void atProcessEnd() {
    SaveRegistry& r = registry();
    std::unique_lock<std::mutex> l(r.mutex);
    if (r.writing > 0) {
        ofLogNotice("ofxGifEncoder") << "waiting for " << r.writing << " GIF file(s) still being written";
        r.cv.wait(l, [&] { return r.writing == 0; });
    }
    // Past its save a thread no longer takes the registry's lock, so joining under it is safe; holding it
    // keeps an encoder from being deleted meanwhile.
    for (ofxGifEncoder* enc : r.live) enc->waitForThread(false);
}

void encoderCreated(ofxGifEncoder* enc) {
    SaveRegistry& r = registry();
    std::lock_guard<std::mutex> g(r.mutex);
    // Installed with the first encoder, normally during the program's run: exit handlers run in reverse
    // order of installation, so this one runs before the statics an encoder thread uses are destroyed.
    if (!r.hookInstalled) r.hookInstalled = std::atexit(atProcessEnd) == 0;
    r.live.insert(enc);
}

void encoderDestroyed(ofxGifEncoder* enc) {
    SaveRegistry& r = registry();
    std::lock_guard<std::mutex> g(r.mutex);
    r.live.erase(enc);
}

void saveStarted() {
    SaveRegistry& r = registry();
    std::lock_guard<std::mutex> g(r.mutex);
    ++r.writing;
}

void saveEnded() {
    SaveRegistry& r = registry();
    std::lock_guard<std::mutex> g(r.mutex);
    --r.writing;
    r.cv.notify_all();
}

int quantiserThreads() {
    unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

}  // namespace

ofxGifEncoder::ofxGifEncoder() {
    setThreadName("ofxGifEncoder");
    encoderCreated(this);
}

ofxGifEncoder::~ofxGifEncoder() {
    // The thread uses this object until it has delivered its event; the base class would give up after
    // ten seconds, which a large save can take.
    {
        std::unique_lock<std::mutex> l(statusMutex_);
        if (saving_) ofLogNotice("ofxGifEncoder") << "waiting for " << jobFileName_ << " still being written";
        savedCv_.wait(l, [this] { return !saving_; });
    }
    encoderDestroyed(this);
    waitForThread(false);
}

void ofxGifEncoder::setup(int width, int height, float frameDuration, int nColors) {
    width_ = width;
    height_ = height;
    frameDuration_ = frameDuration;
    nColors_ = nColors;
    frames_.clear();
}

void ofxGifEncoder::addFrame(unsigned char* pixels, int width, int height, int bitsPerPixel, float duration) {
    if (width != width_ || height != height_) {
        ofLogWarning("ofxGifEncoder") << "ofxGifEncoder::addFrame image dimensions don't match, skipping frame";
        return;
    }
    if (bitsPerPixel != 24 || pixels == nullptr || width <= 0 || height <= 0) {
        ofLogWarning("ofxGifEncoder") << "ofxGifEncoder::addFrame needs 24-bit RGB pixels, skipping frame";
        return;
    }
    ofxGifFrame f;
    f.width = width;
    f.height = height;
    f.duration = duration == 0.f ? frameDuration_ : duration;
    f.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * 3);
    frames_.push_back(std::move(f));
}

int ofxGifEncoder::getNumFrames() const { return static_cast<int>(frames_.size()); }

void ofxGifEncoder::save(std::string fileName) {
    if (std::this_thread::get_id() == getThreadId()) {
        ofLogWarning("ofxGifEncoder") << "save: called on the encoder's own thread, not saving " << fileName;
        return;
    }
    {
        std::lock_guard<std::mutex> g(statusMutex_);
        if (saving_) {
            ofLogWarning("ofxGifEncoder") << "save: " << jobFileName_ << " is still being written, not saving "
                                          << fileName;
            return;
        }
        saving_ = true;
        job_ = std::move(frames_);
        jobFileName_ = std::move(fileName);
        jobColors_ = nColors_;
    }
    frames_.clear();
    saveStarted();
    waitForThread(false);  // the thread of an earlier save has delivered its event and is ending
    startThread(true, false);
}

void ofxGifEncoder::exit() { stopThread(); }

bool ofxGifEncoder::isSaving() const {
    std::lock_guard<std::mutex> g(statusMutex_);
    return saving_;
}

bool ofxGifEncoder::lastSaveSucceeded() const {
    std::lock_guard<std::mutex> g(statusMutex_);
    return lastOk_;
}

std::string ofxGifEncoder::lastSaveError() const {
    std::lock_guard<std::mutex> g(statusMutex_);
    return lastError_;
}

void ofxGifEncoder::threadedFunction() {
    std::string fileName;
    int colors;
    bool ok;
    std::string error;
    {
        std::vector<ofxGifFrame> frames;
        {
            std::lock_guard<std::mutex> g(statusMutex_);
            frames = std::move(job_);
            job_.clear();
            fileName = jobFileName_;
            colors = jobColors_;
        }
        ok = ofxGifWriteFile(frames, fileName, colors, quantiserThreads(), error);
    }  // the frame copies go here, before anyone is told
    if (!ok) ofLogError("ofxGifEncoder") << "could not save " << fileName << ": " << error;
    {
        std::lock_guard<std::mutex> g(statusMutex_);
        lastOk_ = ok;
        lastError_ = ok ? std::string() : error;
    }
    ofNotifyEvent(OFX_GIF_SAVE_FINISHED, fileName, static_cast<const void*>(this));
    {
        std::lock_guard<std::mutex> g(statusMutex_);
        saving_ = false;
        savedCv_.notify_all();
    }
    saveEnded();
}
