// The encoder: frames taken and skipped, the save on its own thread and its event, failures reported,
// exit() during a save, two encoders at once, and the wait at process end.
#include <atomic>
#include <future>
#include <optional>
#include <thread>

#include "gif_reader.h"
#include "gif_test_support.h"
#include "ofLog.h"

namespace {

// Captures the kit's log lines while it lives.
class LogCapture {
public:
    LogCapture() {
        ofSetLogCallback([this](ofLogLevel level, const std::string& module, const std::string& msg) {
            std::lock_guard<std::mutex> g(m_);
            lines_.push_back({level, module + ": " + msg});
        });
    }
    ~LogCapture() { ofSetLogCallback(nullptr); }
    int count(ofLogLevel level, const std::string& text) {
        std::lock_guard<std::mutex> g(m_);
        int n = 0;
        for (auto& [l, s] : lines_)
            if (l == level && s.find(text) != std::string::npos) ++n;
        return n;
    }

private:
    std::mutex m_;
    std::vector<std::pair<ofLogLevel, std::string>> lines_;
};

// The event is raised before the save counts as ended: a next save waits until it has.
void waitUntilIdle(const ofxGifEncoder& enc) {
    while (enc.isSaving()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void addSolid(ofxGifEncoder& enc, int w, int h, Rgb c, float duration = 0) {
    auto p = solidPixels(w, h, c);
    enc.addFrame(p.data(), w, h, 24, duration);
}

}  // namespace

TEST(GifEncoder, SkipsFramesItCannotTakeAndUsesTheSetUpDuration) {
    LogCapture log;
    SaveRecorder rec;
    ScratchDir dir;
    ofxGifEncoder enc;
    enc.setup(16, 8, 1.0f / 25, 256);
    addSolid(enc, 16, 8, {255, 0, 0});           // set-up duration: 40 ms, delay 4
    addSolid(enc, 8, 16, {0, 255, 0});           // wrong size
    addSolid(enc, 16, 9, {0, 255, 0});           // wrong size
    addSolid(enc, 16, 8, {0, 0, 255}, 0.5f);     // its own duration
    auto p = solidPixels(16, 8, {1, 1, 1});
    enc.addFrame(p.data(), 16, 8, 32, 0);        // not 24 bits per pixel
    enc.addFrame(nullptr, 16, 8, 24, 0);         // no pixels
    EXPECT_EQ(enc.getNumFrames(), 2);
    EXPECT_EQ(log.count(OF_LOG_WARNING, "ofxGifEncoder::addFrame image dimensions don't match, skipping frame"), 2);

    std::string path = dir.path("skip.gif");
    enc.save(path);
    auto records = rec.waitFor(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].succeeded);
    GifInfo g = parseGifFile(path);
    ASSERT_EQ(g.images.size(), 2u);
    EXPECT_EQ(g.images[0].delay, 4);
    EXPECT_EQ(g.images[1].delay, 50);
    EXPECT_EQ(decodedColour(path, 1, 3, 3)[2], 255);
}

// The event comes on the encoder's thread with the encoder, the file name and the outcome; the frames
// are the encoder's own copies (changing the caller's buffer after addFrame changes nothing) and are gone
// after the save.
TEST(GifEncoder, SavesOnItsThreadAndReportsToListeners) {
    SaveRecorder rec;
    ScratchDir dir;
    std::thread::id eventThread;
    rec.beforeRecord = [&] { eventThread = std::this_thread::get_id(); };
    ofxGifEncoder enc;
    enc.setup(8, 8, 0.1f, 256);
    auto p = solidPixels(8, 8, {0, 200, 0});
    enc.addFrame(p.data(), 8, 8, 24, 0);
    std::fill(p.begin(), p.end(), 0);
    std::string path = dir.path("one.gif");
    enc.save(path);
    auto records = rec.waitFor(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].sender, static_cast<const void*>(&enc));
    EXPECT_EQ(records[0].fileName, path);
    EXPECT_TRUE(records[0].succeeded);
    EXPECT_EQ(records[0].error, "");
    EXPECT_NE(eventThread, std::this_thread::get_id());
    EXPECT_NEAR(decodedColour(path, 0, 4, 4)[1], 200, 3);
    EXPECT_EQ(enc.getNumFrames(), 0);
}

// A target that cannot be written is reported as not saved; the event still comes; nothing is created.
TEST(GifEncoder, UnwritableTargetIsReportedAsNotSaved) {
    LogCapture log;
    SaveRecorder rec;
    ScratchDir dir;
    ofxGifEncoder enc;
    enc.setup(8, 8, 0.1f, 256);
    addSolid(enc, 8, 8, {5, 5, 5});
    std::string path = dir.path("no such folder/loop.gif");
    enc.save(path);
    auto records = rec.waitFor(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fileName, path);
    EXPECT_FALSE(records[0].succeeded);
    EXPECT_NE(records[0].error.find("cannot create"), std::string::npos) << records[0].error;
    EXPECT_FALSE(enc.lastSaveSucceeded());
    EXPECT_EQ(log.count(OF_LOG_ERROR, "could not save"), 1);
    EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

// The frames of a finished save are gone, so a second save has none: it writes nothing, counts as failed
// and leaves the earlier file.
TEST(GifEncoder, SaveWithoutFramesKeepsTheEarlierFile) {
    SaveRecorder rec;
    ScratchDir dir;
    std::string path = dir.path("loop.gif");
    ofxGifEncoder first;
    first.setup(8, 8, 0.1f, 256);
    addSolid(first, 8, 8, {255, 0, 0});
    first.save(path);
    ASSERT_TRUE(rec.waitFor(1).at(0).succeeded);
    const auto earlier = readFileBytes(path);

    waitUntilIdle(first);
    first.save(path);  // its frames went with the first save
    auto records = rec.waitFor(2);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_FALSE(records[1].succeeded);
    EXPECT_EQ(records[1].error, "no frames to write");
    EXPECT_TRUE(readFileBytes(path) == earlier);

    EXPECT_EQ(dir.names(), std::vector<std::string>{"loop.gif"});
}

// exit() returns while the save is still under way; the save is completed and its event comes. A second
// save meanwhile is refused.
TEST(GifEncoder, ExitDuringASaveDoesNotWaitAndDoesNotCancel) {
    LogCapture log;
    SaveRecorder rec;
    ScratchDir dir;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    rec.beforeRecord = [released] { released.wait(); };
    ofxGifEncoder enc;
    enc.setup(24, 16, 0.1f, 256);
    for (int i = 0; i < 4; ++i) {
        auto p = busyPixels(24, 16, i);
        enc.addFrame(p.data(), 24, 16, 24, 0);
    }
    std::string path = dir.path("exit.gif");
    enc.save(path);
    enc.exit();
    EXPECT_TRUE(enc.isSaving());  // the event cannot have been delivered: the listener is held
    addSolid(enc, 24, 16, {1, 1, 1});
    enc.save(dir.path("second.gif"));  // refused while the first is under way
    EXPECT_EQ(log.count(OF_LOG_WARNING, "still being written"), 1);
    release.set_value();
    waitUntilIdle(enc);
    auto records = rec.waitFor(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].succeeded);
    EXPECT_EQ(parseGifFile(path).images.size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(dir.path("second.gif")));
}

// The listener of the program stops the encoder from inside the event; a later save still works.
TEST(GifEncoder, ListenerMayStopTheSenderAndTheEncoderSavesAgain) {
    SaveRecorder rec;
    ScratchDir dir;
    struct Stopper {
        void onGifSaved(const void* sender, std::string&) {
            const_cast<ofxGifEncoder*>(static_cast<const ofxGifEncoder*>(sender))->exit();
        }
    } stopper;
    ofAddListener(ofxGifEncoder::OFX_GIF_SAVE_FINISHED, &stopper, &Stopper::onGifSaved);
    ofxGifEncoder enc;
    enc.setup(8, 8, 0.1f, 256);
    addSolid(enc, 8, 8, {1, 2, 3});
    enc.save(dir.path("a.gif"));
    ASSERT_EQ(rec.waitFor(1).size(), 1u);
    waitUntilIdle(enc);
    addSolid(enc, 8, 8, {1, 2, 3});
    addSolid(enc, 8, 8, {1, 2, 3});
    enc.save(dir.path("b.gif"));
    auto records = rec.waitFor(2);
    ofRemoveListener(ofxGifEncoder::OFX_GIF_SAVE_FINISHED, &stopper, &Stopper::onGifSaved);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[1].succeeded);
    EXPECT_EQ(parseGifFile(dir.path("b.gif")).images.size(), 2u);
}

TEST(GifEncoder, TwoEncodersSavingAtOnce) {
    SaveRecorder rec;
    ScratchDir dir;
    ofxGifEncoder a, b;
    a.setup(32, 16, 1.0f / 30, 256);
    b.setup(16, 32, 1.0f / 12, 256);
    for (int i = 0; i < 5; ++i) {
        auto pa = busyPixels(32, 16, i);
        a.addFrame(pa.data(), 32, 16, 24, 0);
        addSolid(b, 16, 32, {0, 0, 250});
    }
    a.save(dir.path("a.gif"));
    b.save(dir.path("b.gif"));
    auto records = rec.waitFor(2);
    ASSERT_EQ(records.size(), 2u);
    for (auto& r : records) {
        EXPECT_TRUE(r.succeeded) << r.fileName;
        EXPECT_EQ(r.fileName, r.sender == &a ? dir.path("a.gif") : dir.path("b.gif"));
    }
    EXPECT_NE(records[0].sender, records[1].sender);
    GifInfo ga = parseGifFile(dir.path("a.gif")), gb = parseGifFile(dir.path("b.gif"));
    ASSERT_EQ(ga.images.size(), 5u);
    ASSERT_EQ(gb.images.size(), 5u);
    EXPECT_EQ(ga.width, 32);
    EXPECT_EQ(gb.width, 16);
    EXPECT_EQ(ga.images[0].delay, 3);
    EXPECT_EQ(gb.images[0].delay, 8);
    EXPECT_NEAR(decodedColour(dir.path("b.gif"), 4, 8, 8)[2], 250, 3);
}

// Deleting an encoder whose save is under way waits for the save instead of freeing it under the thread.
TEST(GifEncoder, DeletingAnEncoderWaitsForItsSave) {
    LogCapture log;
    SaveRecorder rec;
    rec.beforeRecord = [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); };  // still saving
    ScratchDir dir;
    auto enc = std::make_unique<ofxGifEncoder>();
    enc->setup(24, 16, 0.1f, 256);
    for (int i = 0; i < 3; ++i) {
        auto p = busyPixels(24, 16, i);
        enc->addFrame(p.data(), 24, 16, 24, 0);
    }
    enc->save(dir.path("d.gif"));
    enc.reset();
    EXPECT_EQ(parseGifFile(dir.path("d.gif")).images.size(), 3u);
    EXPECT_EQ(log.count(OF_LOG_NOTICE, "waiting for " + dir.path("d.gif")), 1);
    EXPECT_EQ(rec.waitFor(1).size(), 1u);
}

// A save still being written when the process ends is completed before the process goes.
TEST(GifEncoderDeathTest, ProcessEndWaitsForSavesStillBeingWritten) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process runs this test again from the start: it takes the parent's path from the
    // environment and makes no folder of its own.
    const char* given = std::getenv("KELVORA_GIF_END_PATH");
    std::optional<ScratchDir> dir;
    if (!given) dir.emplace();
    const std::string path = given ? given : dir->path("end.gif");
    setenv("KELVORA_GIF_END_PATH", path.c_str(), 1);
    EXPECT_EXIT(
        {
            // Listeners run before the save counts as ended: this one keeps it going past std::exit.
            static SaveRecorder rec;
            rec.beforeRecord = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
            static ofxGifEncoder* enc = new ofxGifEncoder;  // left to the process, like the program's encoders
            enc->setup(16, 16, 0.1f, 256);
            addSolid(*enc, 16, 16, {0, 0, 255});
            addSolid(*enc, 16, 16, {255, 0, 0});
            enc->save(path);
            enc->exit();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "ofxGifEncoder: waiting for 1 GIF file\\(s\\) still being written");
    GifInfo g = parseGifFile(path);
    EXPECT_EQ(g.error, "");
    EXPECT_EQ(g.images.size(), 2u);
}
