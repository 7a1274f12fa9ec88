// Processing passes over a video of known content: the loops found against the engine's own search run
// frame by frame, the near-duplicate removals, slow runs, the end of a pass and the next one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "kelvoraCompare.h"
#include "studio_session.h"

namespace {
searchSettings settingsOf(const ofApp& app) {
    searchSettings s;
    s.minLoopLength = app.minLoopLength;
    s.maxLoopLength = app.maxLoopLength;
    s.matchPercent = app.matchPercent;
    s.useMinMovement = app.useMinMovement;
    s.minMovement = app.minMovement;
    s.useMaxMovement = app.useMaxMovement;
    s.maxMovement = app.maxMovement;
    return s;
}

long countOf(const std::vector<std::string>& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
}

// What a pass must give: the loops, the removal messages and one movement message per failed run.
struct passExpectation {
    std::vector<expectedLoop> loops;
    std::vector<std::string> removals;
    long notEnoughMovement = 0;
    long tooMuchMovement = 0;
};

passExpectation expectPass(const ofApp& app) {
    passExpectation e;
    beginStdout();
    e.loops = expectedPass(contentVideo(), settingsOf(app), &e.removals);
    const std::vector<std::string> lines = endStdout();
    e.notEnoughMovement = countOf(lines, "not enough movement");
    e.tooMuchMovement = countOf(lines, "too much movement");
    return e;
}

std::vector<std::string> removalLines(const std::vector<std::string>& lines) {
    std::vector<std::string> r;
    for (const auto& l : lines)
        if (l == "erasing last one" || l == "erasing second to last") r.push_back(l);
    return r;
}

// Slows every run that finds a loop, on the worker thread, ahead of the application's listener.
struct SlowRuns {
    explicit SlowRuns(ofApp& app) : app_(app) {
        ofAddListener(app.loopWorker.findEvents.foundLoopEvent, this, &SlowRuns::onFound, 100);
    }
    ~SlowRuns() { ofRemoveListener(app_.loopWorker.findEvents.foundLoopEvent, this, &SlowRuns::onFound, 100); }
    void onFound(loopFoundEventArgs&) { std::this_thread::sleep_for(std::chrono::milliseconds(15)); }
    ofApp& app_;
};
}  // namespace

TEST(ProcessingPass, FindsExactlyTheEngineLoopsOfEveryFrame) {
    struct settingsCase {
        const char* name;
        float matchPercent;
        bool useMinMovement, useMaxMovement;
        float maxMovement;
    };
    const settingsCase cases[] = {
        {"the start settings", 80, true, false, 20},
        {"both movement limits, a low maximum", 80, true, true, 3},
        {"high accuracy, no movement limit", 97, false, false, 20},
    };
    for (const settingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        Studio studio(contentVideo());
        studio.app.matchPercent = c.matchPercent;
        studio.app.useMinMovement = c.useMinMovement;
        studio.app.useMaxMovement = c.useMaxMovement;
        studio.app.maxMovement = c.maxMovement;
        const passExpectation expected = expectPass(studio.app);
        ASSERT_FALSE(expected.loops.empty());

        beginStdout();
        const bool ended = studio.playPass();
        const std::vector<std::string> lines = endStdout();
        ASSERT_TRUE(ended);

        EXPECT_EQ(foundLoops(studio.app), expected.loops);
        EXPECT_EQ(removalLines(lines), expected.removals);
        // Every first frame ran exactly once: each run that fails a movement limit says so once.
        EXPECT_EQ(countOf(lines, "not enough movement"), expected.notEnoughMovement);
        EXPECT_EQ(countOf(lines, "too much movement"), expected.tooMuchMovement);
        EXPECT_EQ(studio.app.loopCountText->getTextString(),
                  std::string(30, ' ') + "Number of Loops Found: " + std::to_string(expected.loops.size()));

        // Every loop kept has its textures, uploaded at its take-over.
        studio.app.loopWorker.lock();
        for (const auto& thumbs : studio.app.loopFrames)
            for (const ofImage* thumb : thumbs) EXPECT_TRUE(thumb->isUsingTexture());
        studio.app.loopWorker.unlock();
    }
}

TEST(ProcessingPass, SlowRunsHoldTheVideoAndSkipNoFrame) {
    Studio studio(contentVideo());
    const passExpectation expected = expectPass(studio.app);
    SlowRuns slow(studio.app);

    int lastFrame = 0;
    int waits = 0;
    bool steady = true;
    beginStdout();
    const bool ended = studio.playPass(20000, [&] {
        const int frame = studio.app.videoPlayer.getCurrentFrame();
        if (studio.app.reachedEnd) return;
        if (frame == lastFrame) ++waits;
        // The video moves at most one frame per application frame and never back within a pass.
        if (frame != lastFrame && frame != lastFrame + 1) steady = false;
        lastFrame = frame;
    });
    const std::vector<std::string> lines = endStdout();
    ASSERT_TRUE(ended);

    EXPECT_TRUE(steady);
    EXPECT_GT(waits, 0);
    EXPECT_EQ(foundLoops(studio.app), expected.loops);
    EXPECT_EQ(countOf(lines, "not enough movement"), expected.notEnoughMovement);
}

TEST(ProcessingPass, EndsAtTheEndOfTheVideoAndTheNextStartsWithARebuiltWindow) {
    Studio studio(contentVideo());
    ofApp& app = studio.app;
    ASSERT_TRUE(studio.playPass());
    const int loopsAfterFirst = studio.loopCount();

    // Held at the first frame, stopped, the window marked stale; the title says nothing is processed.
    studio.runner.step(3);
    EXPECT_FALSE(app.timeline.getIsPlaying());
    EXPECT_EQ(app.videoPlayer.getCurrentFrame(), 0);
    EXPECT_TRUE(app.needInitEnds);
    EXPECT_EQ(app.guiLoops->getCanvasTitle()->getLabel(), "");

    // Moving the preview has no lasting effect until playback starts again.
    app.videoPlayer.setFrame(30);
    app.videoPlayer.update();
    studio.runner.step();
    EXPECT_EQ(app.videoPlayer.getCurrentFrame(), 0);

    // The next pass rebuilds the window at frame 0 before its first run.
    studio.runner.key(' ');
    studio.runner.step();
    EXPECT_FALSE(app.needInitEnds);
    EXPECT_EQ(static_cast<int>(app.loopEnds.size()), app.maxLoopLength);
    const std::vector<cv::Mat> frames = compareFrames(contentVideo());
    EXPECT_EQ(getDifferenceSum(app.loopEnds[0], frames[0]), 0.0);
    studio.runner.step(5);
    EXPECT_GT(app.videoPlayer.getCurrentFrame(), 0);
    EXPECT_EQ(app.guiLoops->getCanvasTitle()->getLabel(), std::string(34, ' ') + "Processing Video");
    EXPECT_GE(studio.loopCount(), loopsAfterFirst);
}

TEST(ProcessingPass, RestartAtTheSameFrameKeepsTheWindowAndAnotherFrameRebuildsIt) {
    Studio studio(contentVideo());
    ofApp& app = studio.app;
    studio.runner.key(' ');
    studio.runner.step(10);
    studio.runner.key(' ');  // pause
    studio.runner.step();
    while (!app.loopWorker.isThreadDone()) studio.runner.step();

    beginStdout();
    studio.runner.key(' ');
    std::vector<std::string> lines = endStdout();
    EXPECT_EQ(countOf(lines, "playhead changed"), 0);
    EXPECT_FALSE(app.needInitEnds);

    studio.runner.key(' ');  // pause again, then move the preview elsewhere
    app.videoPlayer.setFrame(50);
    app.videoPlayer.update();
    beginStdout();
    studio.runner.key(' ');
    lines = endStdout();
    EXPECT_EQ(countOf(lines, "playhead changed"), 1);
    EXPECT_TRUE(app.needInitEnds);
    studio.runner.step();
    EXPECT_FALSE(app.needInitEnds);
    EXPECT_EQ(app.currentFrame, 50);
}
