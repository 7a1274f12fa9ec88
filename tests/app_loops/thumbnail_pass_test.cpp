// The loops' thumbnails over whole processing passes, beside the literal capture: for every loop a run
// finds, the thumbnails that reading the loop's frames again with threadPlayer gives (the capture as the
// worker once made it, run on the worker thread right after the loop is appended) are compared byte for
// byte with the ones the loop took from the comparison window, and threadPlayer must stand where that
// reading leaves it. The passes rebuild the window after a scrub, at the next pass and after a kept
// refinement, on clean, B-frame, damaged and part-undecodable videos. Also: one texture upload per
// thumbnail, however many loops show its frame.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>

#include "literal_capture.h"
#include "studio_session.h"

namespace {
// For each frame of the video that does not decode, the literal thumbnail of the frame the players show
// in its place when they step on to it: the nearest one before it that decoded.
std::map<int, ofImage*> substitutesOf(const std::string& path, float thumbWidth, float thumbHeight) {
    ofQTKitPlayer player;
    player.loadMovie(path, OF_QTKIT_DECODE_PIXELS_ONLY);
    std::vector<ofImage*> all = literalThumbnails(player, 0, player.getTotalNumFrames() - 1, thumbWidth, thumbHeight);
    std::map<int, ofImage*> substitutes;
    player.setFrame(0);
    player.update();
    for (int f = 0; f < player.getTotalNumFrames(); ++f) {
        if (player.isFrameNew())
            delete all[static_cast<size_t>(f)];
        else
            substitutes[f] = all[static_cast<size_t>(f)];
        player.nextFrame();
        player.update();
    }
    return substitutes;
}

// Runs the literal capture beside every run that finds a loop, on the worker thread, before the
// application's own listener; collects what differs. A frame that does not decode has no picture of its
// own: both readings must show the nearest one before it that decoded, however they reached it.
struct literalBeside {
    literalBeside(ofApp& app, const std::string& path)
        : app_(app), substitutes_(substitutesOf(path, app.thumbWidth, app.thumbHeight)) {
        ofAddListener(app.loopWorker.findEvents.foundLoopEvent, this, &literalBeside::onFound, 100);
    }
    ~literalBeside() {
        ofRemoveListener(app_.loopWorker.findEvents.foundLoopEvent, this, &literalBeside::onFound, 100);
        for (auto& s : substitutes_) delete s.second;
    }

    void onFound(loopFoundEventArgs& args) {
        const int first = args.loop[0], last = args.loop[1];
        ofQTKitPlayer& player = app_.threadPlayer;
        std::lock_guard<std::mutex> guard(mutex_);
        ++loops_;
        if (player.getCurrentFrame() != first || !player.isPaused())
            faults_.push_back("loop " + std::to_string(first) + ": threadPlayer stands on " +
                              std::to_string(player.getCurrentFrame()));
        std::vector<ofImage*> literal =
            literalThumbnails(player, first, last, app_.loopWorker.thumbWidth, app_.loopWorker.thumbHeight);
        app_.loopWorker.lock();
        const std::vector<ofImage*>& made = app_.loopFrames.back();
        if (made.size() != literal.size())
            faults_.push_back("loop " + std::to_string(first) + ": " + std::to_string(made.size()) + " thumbnails");
        for (size_t i = 0; i < made.size() && i < literal.size(); ++i) {
            if (made[i]->isUsingTexture()) faults_.push_back("a worker's thumbnail uses a texture");
            const auto substitute = substitutes_.find(first + static_cast<int>(i));
            std::string d = thumbnailDifference(*made[i], *literal[i]);
            if (substitute != substitutes_.end()) {
                ++undecodable_;
                if (d.empty()) d = thumbnailDifference(*literal[i], *substitute->second);
            }
            if (!d.empty())
                faults_.push_back("loop " + std::to_string(first) + "-" + std::to_string(last) + ", frame " +
                                  std::to_string(first + static_cast<int>(i)) + ": " + d);
        }
        app_.loopWorker.unlock();
        for (ofImage* t : literal) delete t;
    }
    int loops() {
        std::lock_guard<std::mutex> guard(mutex_);
        return loops_;
    }
    std::vector<std::string> faults() {
        std::lock_guard<std::mutex> guard(mutex_);
        return faults_;
    }
    bool hasUndecodableFrames() const { return !substitutes_.empty(); }
    // Thumbnails of found loops that show a frame that does not decode.
    int undecodable() {
        std::lock_guard<std::mutex> guard(mutex_);
        return undecodable_;
    }

private:
    ofApp& app_;
    std::map<int, ofImage*> substitutes_;
    std::mutex mutex_;
    int loops_ = 0, undecodable_ = 0;
    std::vector<std::string> faults_;
};

// Steps until the video has reached frame f (or the pass has ended).
void playTo(Studio& studio, int f) {
    for (int i = 0; i < 5000 && studio.app.videoPlayer.getCurrentFrame() < f && !studio.app.reachedEnd; ++i)
        studio.runner.step();
}

// Moves the playhead as the timeline does when the user drags it.
void scrubTo(Studio& studio, int f) {
    studio.app.videoPlayer.setFrame(f);
    studio.app.videoPlayer.update();
    ofxTLPlaybackEventArgs args;
    ofNotifyEvent(studio.app.timeline.events().playheadScrubbed, args);
}

// The content video as PNG pictures in AVI with the picture data of frame n overwritten: it does not
// decode, and the players show the frame before it in its place.
std::string undecodableFrameVideo(int n) {
    const std::string made = contentVideoWith({"-c:v", "png"}, "avi");
    const std::string path = ofTestTempDir() + "/content-broken-" + std::to_string(n) + ".avi";
    std::ifstream in(made, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = 0;
    for (int i = 0; i <= n && at != std::string::npos; ++i) at = bytes.find("00dc", at + 1);
    const size_t start = at == std::string::npos ? std::string::npos : bytes.find("IDAT", at);
    EXPECT_NE(start, std::string::npos);
    if (start != std::string::npos)
        for (size_t i = start + 4; i < start + 204 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xFF);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The content video in H.264 with a stretch of its middle overwritten: the decoder conceals the damage.
std::string damagedVideo() {
    const std::string made = contentVideoWith({"-c:v", "libx264", "-preset", "veryfast", "-g", "48"}, "mp4");
    const std::string path = ofTestTempDir() + "/content-damaged.mp4";
    std::ifstream in(made, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t i = bytes.size() * 45 / 100; i < bytes.size() * 48 / 100; ++i)
        bytes[i] = static_cast<char>((i * 7919) & 0xff);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}
}  // namespace

TEST(ThumbnailsBesideTheLiteralCapture, AgreeOverWholePassesWithRebuiltWindows) {
    struct Fixture {
        const char* name;
        std::string path;
    } fixtures[] = {
        {"clean H.264, thumbnails scaled up", contentVideo()},
        {"B-frames and a 300-frame group, thumbnails scaled down",
         contentVideoWith({"-c:v", "libx264", "-preset", "veryfast", "-bf", "3", "-g", "300", "-pix_fmt", "yuv420p"},
                          "mp4", 320, 240)},
        {"damaged H.264", damagedVideo()},
        {"PNG frames, one of which does not decode", undecodableFrameVideo(20)},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        ASSERT_FALSE(f.path.empty());
        Studio studio(f.path);
        ofApp& app = studio.app;
        ASSERT_TRUE(app.videoLoaded);
        literalBeside literal(app, f.path);
        beginStdout();

        // First pass, with a scrub: the window is rebuilt at the new frame.
        studio.runner.key(' ');
        playTo(studio, 15);
        scrubTo(studio, 30);
        studio.runner.step();
        EXPECT_EQ(app.currentFrame, 30);
        for (int i = 0; i < 20000 && !app.reachedEnd; ++i) studio.runner.step();
        studio.settle();

        // Second pass, rebuilt at frame 0, with a kept refinement: the window is rebuilt again after it.
        studio.runner.key(' ');
        playTo(studio, 20);
        studio.settle();
        if (studio.loopCount() > 0) {
            studio.clickCell(0);
            studio.runner.key('r');
            studio.runner.key('p');
            studio.runner.key('r');
            ASSERT_FALSE(app.refining);
            // The refinement's own thumbnails: read again with grabPlayer, the literal way.
            const std::vector<int> b = studio.bounds(app.selectedLoop);
            ofQTKitPlayer fresh;
            fresh.loadMovie(f.path, OF_QTKIT_DECODE_PIXELS_ONLY);
            std::vector<ofImage*> expected = literalThumbnails(fresh, b[0], b[1], app.thumbWidth, app.thumbHeight);
            app.loopWorker.lock();
            const std::vector<ofImage*>& refined = app.loopFrames[app.selectedLoop];
            ASSERT_EQ(refined.size(), expected.size());
            for (size_t i = 0; i < refined.size(); ++i) {
                EXPECT_EQ(thumbnailDifference(*refined[i], *expected[i]), "") << "refined frame " << b[0] + i;
                EXPECT_TRUE(refined[i]->getTextureReference().isAllocated());
            }
            app.loopWorker.unlock();
            for (ofImage* t : expected) delete t;
            studio.runner.key(' ');
        }
        for (int i = 0; i < 20000 && !app.reachedEnd; ++i) studio.runner.step();
        studio.settle();
        endStdout();

        EXPECT_GT(literal.loops(), 20);
        if (literal.hasUndecodableFrames()) {
            EXPECT_GT(literal.undecodable(), 0);
        }
        const std::vector<std::string> faults = literal.faults();
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
    }
}

TEST(ThumbnailTextures, EachFrameIsUploadedOnceWhateverNumberOfLoopsShowIt) {
    Studio studio(contentVideo());
    ofApp& app = studio.app;
    // Uploads made by the application's own update, where the take-overs give loops their textures.
    struct uploadCounter {
        ofRecordingRenderer* renderer;
        int mark = 0, total = 0;
        void before(ofEventArgs&) { mark = renderer->uploads(); }
        void after(ofEventArgs&) { total += renderer->uploads() - mark; }
    } uploads{&studio.runner.renderer()};
    ofAddListener(ofEvents().update, &uploads, &uploadCounter::before, 99);
    ofAddListener(ofEvents().update, &uploads, &uploadCounter::after, 101);
    struct lengthCounter {
        std::atomic<int> loops{0}, thumbnails{0};
        void onFound(loopFoundEventArgs& a) {
            ++loops;
            thumbnails += a.loop[1] - a.loop[0] + 1;
        }
    } found;
    ofAddListener(app.loopWorker.findEvents.foundLoopEvent, &found, &lengthCounter::onFound, 100);
    beginStdout();
    const bool ended = studio.playPass();
    endStdout();
    ofRemoveListener(app.loopWorker.findEvents.foundLoopEvent, &found, &lengthCounter::onFound, 100);
    ofRemoveListener(ofEvents().update, &uploads, &uploadCounter::before, 99);
    ofRemoveListener(ofEvents().update, &uploads, &uploadCounter::after, 101);
    ASSERT_TRUE(ended);

    // Loops that show the same frames: uploading each taken-over loop whole would take many times more.
    ASSERT_GT(found.loops, 10);
    ASSERT_GT(found.thumbnails, 5 * contentVideoFrames());
    EXPECT_GT(uploads.total, 0);
    EXPECT_LE(uploads.total, contentVideoFrames());
    // The loops kept share one texture per frame, and every one of their thumbnails has it.
    std::set<int> frames, textures;
    app.loopWorker.lock();
    for (size_t i = 0; i < app.loops.size(); ++i)
        for (int k = 0; k < app.loopFrameCounts[i]; ++k) {
            const ofImage& thumb = *app.loopFrames[i][static_cast<size_t>(k)];
            EXPECT_TRUE(thumb.isUsingTexture() && thumb.getTextureReference().isAllocated());
            frames.insert(app.loops[i][0] + k);
            textures.insert(thumb.getTextureReference().getId());
        }
    app.loopWorker.unlock();
    EXPECT_EQ(textures.size(), frames.size());
}
