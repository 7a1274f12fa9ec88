// The studio's states stay consistent, step by step: a refinement after the end of a pass and one over
// the whole video play their own range, a loop under refinement survives the near-duplicate removal, the
// instructions follow the selection and the end of a pass, and a loop found just before a cancelled "Load
// Video" is taken over. The lists, the selection and what the panels show are checked after every step.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "studio_session.h"

namespace {
// Steps n frames, checking the studio after each; the frame numbers the preview showed.
std::set<int> stepChecked(Studio& s, int n, const std::function<void()>& each = {}) {
    std::set<int> shown;
    for (int i = 0; i < n; ++i) {
        s.runner.step();
        EXPECT_EQ(studioFault(s.app), "") << "frame " << i;
        shown.insert(previewFrame(s.app));
        if (each) each();
    }
    return shown;
}

// A start image whose pixel sum is 999 (two such loops' first frames match).
cv::Mat matchingStart() {
    cv::Mat m(64, 64, CV_8UC1, cv::Scalar(0));
    for (int i = 0; i < 111; ++i) m.at<unsigned char>(0, i) = 9;
    return m;
}
cv::Mat otherStart() {
    cv::Mat m(64, 64, CV_8UC1, cv::Scalar(0));
    m(cv::Rect(0, 20, 64, 30)).setTo(50);
    return m;
}
}  // namespace

TEST(StudioStates, ARefinementAfterTheEndOfAPassPlaysItsOwnRange) {
    Studio s(numberedVideo());
    ofApp& app = s.app;
    ASSERT_TRUE(s.playPass());
    // The pass ended by itself: nothing plays, and the head offers the next pass.
    EXPECT_FALSE(app.timeline.getIsPlaying());
    EXPECT_EQ(app.instructionText, "Press the spacebar to run. ");
    EXPECT_EQ(studioFault(app), "");
    stepChecked(s, 2);

    addFakeLoop(app, 12, 18);
    s.selectLoop(s.loopCount() - 1);
    s.runner.key('r');
    ASSERT_TRUE(app.refining);
    ASSERT_TRUE(app.reachedEnd);
    // The preview stays on the refinement's first frame, not on the pass's frame 0.
    EXPECT_EQ(stepChecked(s, 3), std::set<int>{12});

    s.runner.key(' ');
    ASSERT_TRUE(app.timeline.getIsPlaying());
    const std::set<int> played = stepChecked(s, 24, [&] {
        EXPECT_TRUE(app.timeline.getIsPlaying());
        EXPECT_EQ(app.timeline.getZoomer()->getViewRange(), app.timeline.getInOutRange());
    });
    EXPECT_EQ(played, (std::set<int>{12, 13, 14, 15, 16, 17, 18}));

    s.runner.key('r');
    EXPECT_FALSE(app.refining);
    EXPECT_EQ(s.bounds(s.loopCount() - 1), (std::vector<int>{12, 18}));
    stepChecked(s, 2);
    EXPECT_EQ(previewFrame(app), 0);  // back where the refinement began
}

TEST(StudioStates, ARefinementOverTheWholeVideoLoops) {
    Refining s(0, 39);
    ofApp& app = s.app;
    ASSERT_EQ(app.timeline.getInOutRange(), ofRange(0, 1));  // exactly the range of no refinement
    s.runner.key(' ');
    const std::set<int> played = stepChecked(s, 90, [&] {
        EXPECT_TRUE(app.timeline.getIsPlaying());
        EXPECT_FALSE(app.reachedEnd);
    });
    EXPECT_EQ(played.size(), 40u);  // every frame, more than once round

    s.runner.key('n');
    EXPECT_FALSE(app.refining);
    EXPECT_EQ(s.bounds(0), (std::vector<int>{0, 39}));
    stepChecked(s, 2);
    // Outside a refinement the same wrap ends the pass again.
    ASSERT_TRUE(s.playPass());
    EXPECT_TRUE(app.reachedEnd);
    EXPECT_EQ(studioFault(app), "");
}

TEST(StudioStates, TheLoopUnderRefinementSurvivesTheNearDuplicateRemoval) {
    struct duplicateCase {
        const char* name;
        bool refinedIsNewest;  // else the loop found during the refinement is
        const char* message;
        int selectedAfter;
    };
    // In both cases the match values would remove the refined loop.
    const duplicateCase cases[] = {
        {"a better loop found during the refinement goes", false, "erasing last one", 1},
        {"a better loop before the refined newest one goes", true, "erasing second to last", 1},
    };
    for (const duplicateCase& c : cases) {
        SCOPED_TRACE(c.name);
        Studio s(numberedVideo());
        ofApp& app = s.app;
        addFakeLoop(app, 1, 6, 0.05f, otherStart());
        addFakeLoop(app, 10, 16, c.refinedIsNewest ? 0.1f : 0.3f, matchingStart());
        if (c.refinedIsNewest) {
            // Selected after the worker appended it, before its take-over.
            addFakeLoop(app, 11, 17, 0.3f, matchingStart(), false);
            s.selectLoop(2);
            s.runner.key('r');
        } else {
            s.selectLoop(1);
            s.runner.key('r');
            addFakeLoop(app, 11, 17, 0.1f, matchingStart(), false);  // appended by a run in flight
        }
        ASSERT_TRUE(app.refining);
        s.runner.key('o');
        beginStdout();
        app.newLoopFound = true;
        stepChecked(s, 1);
        const std::vector<std::string> lines = endStdout();
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.message), lines.end());

        ASSERT_EQ(s.loopCount(), 2);
        EXPECT_TRUE(app.refining);
        EXPECT_EQ(app.selectedLoop, c.selectedAfter);
        const std::vector<int> refined = c.refinedIsNewest ? std::vector<int>{11, 17} : std::vector<int>{10, 16};
        EXPECT_EQ(s.bounds(1), refined);
        EXPECT_EQ(app.loopFrameText->getTextString(), frameText(refined[0], refined[1] - 1));

        // The refinement goes on, and keeping it gives the refined loop its new bounds.
        s.runner.key('l');
        stepChecked(s, 2);
        s.runner.key('r');
        EXPECT_FALSE(app.refining);
        EXPECT_EQ(s.bounds(1), (std::vector<int>{refined[0] + 1, refined[1] - 1}));
        EXPECT_EQ(s.bounds(0), (std::vector<int>{1, 6}));
        stepChecked(s, 2);
    }
}

TEST(StudioStates, InstructionsLoseTheSelectionsCommandsWhenItGoes) {
    Studio s(numberedVideo());
    ofApp& app = s.app;
    addFakeLoop(app, 1, 6, 0.05f, otherStart());
    addFakeLoop(app, 10, 16, 0.2f, matchingStart());
    s.selectLoop(1);
    ASSERT_EQ(app.instructionSuffix, selectionSuffix);
    // A run appends a loop whose first frame matches the selected one's, with a better match value.
    addFakeLoop(app, 11, 17, 0.1f, matchingStart(), false);
    app.newLoopFound = true;
    stepChecked(s, 1);
    EXPECT_EQ(app.selectedLoop, -1);
    EXPECT_EQ(app.instructionSuffix, "");
    EXPECT_EQ(app.instructionsArea->getTextString(), app.instructionText);

    // Selected again and deleted: the same.
    s.selectLoop(1);
    s.runner.key('d');
    EXPECT_EQ(app.instructionSuffix, "");
    stepChecked(s, 1);
    EXPECT_EQ(s.loopCount(), 1);
}

TEST(StudioStates, ALoopFoundJustBeforeACancelledLoadIsTakenOver) {
    Studio s(contentVideo());
    ofApp& app = s.app;
    runGate gate(app);
    gate.holdNext(true);
    s.runner.key(' ');
    for (int i = 0; i < 2000 && !gate.holding(); ++i) {
        s.runner.step();
        ASSERT_TRUE(gate.waitForRun());
    }
    ASSERT_TRUE(gate.holding());
    // The run has appended its loop and raises its event once let go; its take-over is due next frame.
    ASSERT_TRUE(gate.release());
    ASSERT_TRUE(app.newLoopFound);
    const int found = s.loopCount();
    ASSERT_GE(found, 1);
    EXPECT_FALSE(app.loopFrames.back().front()->getTextureReference().isAllocated());

    s.runner.dialogs().clearCalls();
    s.runner.dialogs().cancelLoad();
    s.clickWidget(app.guiMatch, "Load Video");
    EXPECT_EQ(s.runner.dialogs().calls(ofDialogCall::Alert).size(), 1u);
    EXPECT_FALSE(app.newLoopFound);
    EXPECT_FALSE(app.timeline.getIsPlaying());
    EXPECT_EQ(studioFault(app), "");  // textures uploaded, the loop counted
    EXPECT_EQ(app.loopCountText->getTextString(), countText(s.loopCount()));

    // Nothing is taken over twice, and playback stays stopped.
    stepChecked(s, 3);
    EXPECT_FALSE(app.timeline.getIsPlaying());
    EXPECT_EQ(s.loopCount(), found);
    // The loop can be selected and shows.
    s.selectLoop(found - 1);
    s.runner.step();
    EXPECT_EQ(studioFault(app), "");
    EXPECT_EQ(app.selectedLoop, found - 1);
}
