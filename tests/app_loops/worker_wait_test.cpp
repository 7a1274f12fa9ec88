// A run that outlasts ten seconds (after which waiting for a thread once gave up) with "Load Video"
// chosen, with its dialog cancelled, and with Esc, each while the run is under way: every wait lasts until
// the run has ended, nothing the run uses is reloaded meanwhile, no loop of the old video is left, and
// nothing hangs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "studio_session.h"

namespace {
using clock_type = std::chrono::steady_clock;

// Holds the first run that finds a loop inside its loop-found event for longer than ten seconds, on the
// worker thread, and checks afterwards that threadPlayer still holds the video the run began with.
struct slowRun {
    explicit slowRun(ofApp& app) : app_(app) {
        ofAddListener(app.loopWorker.findEvents.foundLoopEvent, this, &slowRun::onFound, 100);
    }
    ~slowRun() { ofRemoveListener(app_.loopWorker.findEvents.foundLoopEvent, this, &slowRun::onFound, 100); }
    void onFound(loopFoundEventArgs&) {
        if (started.exchange(true)) return;
        const int frames = app_.threadPlayer.getTotalNumFrames();
        std::this_thread::sleep_for(std::chrono::milliseconds(10500));
        playerKept = app_.threadPlayer.getTotalNumFrames() == frames;
        ended = true;
    }
    // Plays until the slow run is under way.
    bool start(Studio& studio) {
        studio.runner.key(' ');
        for (int i = 0; i < 5000 && !started; ++i) studio.runner.step();
        return started;
    }

    ofApp& app_;
    std::atomic<bool> started{false}, ended{false}, playerKept{false};
};

double secondsSince(clock_type::time_point t) { return std::chrono::duration<double>(clock_type::now() - t).count(); }
}  // namespace

TEST(LongRun, LoadVideoChosenWaitsForItAndKeepsNothingOfTheOldVideo) {
    Studio studio(contentVideo());
    ofApp& app = studio.app;
    slowRun slow(app);
    ASSERT_TRUE(slow.start(studio));

    const std::string other = numberedVideo(40);
    studio.runner.dialogs().answerLoad(other);
    const auto pressed = clock_type::now();
    studio.clickWidget(app.guiMatch, "Load Video");
    EXPECT_TRUE(slow.ended);  // the press returned only after the run
    EXPECT_GT(secondsSince(pressed), 9.0);
    EXPECT_TRUE(slow.playerKept);
    EXPECT_TRUE(app.loopWorker.isThreadDone());
    EXPECT_EQ(studio.loopCount(), 0);
    ASSERT_TRUE(app.videoLoaded);
    EXPECT_EQ(app.threadPlayer.getTotalNumFrames(), 40);

    // A pass over the new video finds its loops only.
    studio.runner.step(2);
    beginStdout();
    ASSERT_TRUE(studio.playPass());
    endStdout();
    for (const expectedLoop& l : foundLoops(app)) EXPECT_LT(l.last, 40) << l;
}

TEST(LongRun, LoadVideoCancelledWaitsForItAndKeepsTheLoops) {
    Studio studio(contentVideo());
    ofApp& app = studio.app;
    slowRun slow(app);
    ASSERT_TRUE(slow.start(studio));

    studio.runner.dialogs().cancelLoad();
    studio.clickWidget(app.guiMatch, "Load Video");
    EXPECT_TRUE(slow.ended);
    EXPECT_TRUE(app.loopWorker.isThreadDone());
    EXPECT_FALSE(app.newLoopFound);
    // The slow run's loop is in the list (appended before its event), the video and its players as they were.
    EXPECT_GE(studio.loopCount(), 1);
    EXPECT_EQ(app.threadPlayer.getTotalNumFrames(), contentVideoFrames());
    studio.runner.step(3);
    EXPECT_FALSE(app.timeline.getIsPlaying());

    // Playing on goes on from where the video waited, to the end of the pass.
    beginStdout();
    ASSERT_TRUE(studio.playPass());
    endStdout();
    for (const expectedLoop& l : foundLoops(app)) EXPECT_LT(l.last, contentVideoFrames()) << l;
}

TEST(LongRun, EscWaitsForItBeforeTheProgramEnds) {
    Studio studio(contentVideo());
    ofApp& app = studio.app;
    slowRun slow(app);
    ASSERT_TRUE(slow.start(studio));

    studio.runner.key(OF_KEY_ESC);
    EXPECT_TRUE(studio.runner.window().exitRequested());
    const auto pressed = clock_type::now();
    studio.runner.finish();  // exit, as the frame loop runs it once the window closes
    EXPECT_TRUE(slow.ended);
    EXPECT_GT(secondsSince(pressed), 5.0);
    EXPECT_TRUE(app.loopWorker.isThreadDone());
}
