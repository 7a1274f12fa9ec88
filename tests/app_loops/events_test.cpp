// Panel events: the page buttons, "Load Video" with and without loops, the range of loop lengths and the
// movement toggles.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "studio_session.h"

// Each case starts a fresh studio, so neither page nor loops carry over. A press that would go
// before page 0 or past the last page holding a loop leaves the page as it was, and later presses
// continue from there.
TEST(PageButtons, TurnOnlyToPagesThatHoldLoops) {
    struct pageCase {
        int loops;
        const char* presses;  // R right, L left
        // Counted from zero, as loopPage is, while the numbers shown in the panel count from one.
        int page;
    };
    // With three loops to a page, five loops reach page 1, so the second R of "RR" is refused.
    // Exactly three loops fill page 0 and open no empty page 1. In "LRL" the first L is refused, R
    // goes to page 1 and the last L returns to 0.
    const pageCase cases[] = {
        {5, "R", 1}, {5, "RR", 1}, {3, "R", 0}, {0, "R", 0}, {4, "RL", 0}, {7, "RRR", 2}, {7, "LRL", 0},
    };
    for (const pageCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.loops) + " loops, presses " + c.presses);
        Studio studio(numberedVideo());
        for (int i = 0; i < c.loops; ++i) addFakeLoop(studio.app, i, i + 4);
        for (const char* p = c.presses; *p; ++p)
            studio.clickWidget(studio.app.guiLoops, *p == 'R' ? ">>Page Right>>" : "<<Page Left<<");
        EXPECT_EQ(studio.app.loopPage, c.page);
        // The label names the page's three places, not the loops present: page 1 reads 4 to 6 even
        // when only five loops exist.
        EXPECT_EQ(studio.app.loopPageText->getTextString(), pageText(c.page * 3 + 1, c.page * 3 + 3));
    }
}

// The refused press comes first, while a selection exists, so a handler that cleared the selection
// before checking the page would fail here.
TEST(PageButtons, APageChangeClearsTheSelectionAndARefusedOneChangesNothing) {
    Studio studio(numberedVideo());
    ofApp& app = studio.app;
    for (int i = 0; i < 5; ++i) addFakeLoop(app, i, i + 4);
    studio.clickCell(1);
    ASSERT_EQ(app.selectedLoop, 1);
    const std::string frameText = app.loopFrameText->getTextString();
    // A single space is the label's empty state. Without this check the later comparison with " "
    // could pass although nothing had been shown.
    ASSERT_NE(frameText, " ");

    studio.clickWidget(app.guiLoops, "<<Page Left<<");  // page 0: refused
    EXPECT_EQ(app.selectedLoop, 1);
    EXPECT_EQ(app.loopFrameText->getTextString(), frameText);
    EXPECT_EQ(app.instructionSuffix, selectionSuffix);

    studio.clickWidget(app.guiLoops, ">>Page Right>>");
    EXPECT_EQ(app.loopPage, 1);
    EXPECT_EQ(app.selectedLoop, -1);
    EXPECT_EQ(app.loopFrameText->getTextString(), " ");
    EXPECT_EQ(app.loopTimeText->getTextString(), " ");
    EXPECT_EQ(app.instructionSuffix, "");
    // With the suffix empty, the area must hold the instruction text alone, so no selection help
    // lingers on screen.
    EXPECT_EQ(app.instructionsArea->getTextString(), app.instructionText);
}

TEST(PageButtons, DoNothingWhileALoopIsRefined) {
    Studio studio(numberedVideo());
    ofApp& app = studio.app;
    // Seven loops, on the middle page: either button would turn a page.
    for (int i = 0; i < 7; ++i) addFakeLoop(app, i, i + 4);
    studio.clickWidget(app.guiLoops, ">>Page Right>>");
    ASSERT_EQ(app.loopPage, 1);
    // Cells count within the page: cell 0 on page 1 is loop 1 * 3 + 0 = 3, the index expected
    // below.
    studio.clickCell(0);
    studio.runner.key('r');
    ASSERT_TRUE(app.refining);
    for (const char* button : {">>Page Right>>", "<<Page Left<<"}) {
        SCOPED_TRACE(button);
        studio.clickWidget(app.guiLoops, button);
        EXPECT_EQ(app.loopPage, 1);
        EXPECT_EQ(app.selectedLoop, 3);
        EXPECT_EQ(app.loopPageText->getTextString(), pageText(4, 6));
    }
    // The refinement can still be kept.
    studio.runner.key('r');
    EXPECT_FALSE(app.refining);
    // Loop 3 was added as frames 3 to 7 and no bound was moved, so committing it must write the
    // same pair back.
    EXPECT_EQ(studio.bounds(3), (std::vector<int>{3, 7}));
}

TEST(LoadVideo, OnlyThePressActsAndNoAlertWithoutLoops) {
    Studio studio(numberedVideo());
    ofApp& app = studio.app;
    ofxUIWidget* button = widgetNamed(app.guiMatch, "Load Video");
    ASSERT_NE(button, nullptr);
    const ofPoint at = middleOf(app.guiMatch, button);
    // ofApp::setup opens a load dialog of its own, so the record is emptied to make the counts
    // below start at this click.
    studio.runner.dialogs().clearCalls();
    studio.runner.dialogs().cancelLoad();
    // Press and release are sent separately, with a count after each, because a handler acting on
    // both would open a second dialog.
    studio.runner.mousePress(at.x, at.y);
    EXPECT_EQ(studio.runner.dialogs().calls(ofDialogCall::Load).size(), 1u);
    studio.runner.mouseRelease(at.x, at.y);
    EXPECT_EQ(studio.runner.dialogs().calls(ofDialogCall::Load).size(), 1u);
    EXPECT_TRUE(studio.runner.dialogs().calls(ofDialogCall::Alert).empty());
    EXPECT_EQ(studio.runner.dialogs().calls(ofDialogCall::Load)[0].text, "Choose a Video File");
    EXPECT_TRUE(app.videoLoaded);
}

TEST(LoadVideo, CancelledKeepsTheLoopsStoppedAndTakesAJustFoundLoopOver) {
    Studio studio(numberedVideo());
    ofApp& app = studio.app;
    addFakeLoop(app, 2, 8);
    studio.runner.key(' ');
    studio.runner.step(2);
    ASSERT_TRUE(app.timeline.getIsPlaying());
    addFakeLoop(app, 3, 9, 0.1f, cv::Mat(), false);
    // Raising the flag by hand does what foundLoop does. The count label still shows one loop,
    // since it changes only when the found loop is taken over.
    app.newLoopFound = true;  // as if the last run had just appended this loop
    ASSERT_EQ(app.loopCountText->getTextString(), countText(1));

    studio.runner.dialogs().clearCalls();
    studio.runner.dialogs().cancelLoad();
    studio.clickWidget(app.guiMatch, "Load Video");

    const auto& calls = studio.runner.dialogs().calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, ofDialogCall::Alert);
    EXPECT_EQ(calls[0].text, "Loading a new video will delete all previously found loops.");
    EXPECT_EQ(calls[1].kind, ofDialogCall::Load);
    EXPECT_EQ(studio.loopCount(), 2);
    EXPECT_FALSE(app.newLoopFound);
    EXPECT_EQ(app.loopCountText->getTextString(), countText(2));
    // addLoopFrames switches these textures on, so this shows a full take-over and not just a
    // corrected count.
    for (ofImage* thumb : app.loopFrames[1]) EXPECT_TRUE(thumb->isUsingTexture());
    // Further frames must neither resume playback nor take the same loop over a second time.
    studio.runner.step(3);
    EXPECT_FALSE(app.timeline.getIsPlaying());
    EXPECT_EQ(app.loopCountText->getTextString(), countText(2));
}

TEST(LoadVideo, ChosenDeletesEveryLoopAndEndsARefinement) {
    const std::string notAVideo = ofTestTempDir() + "/not-a-video.mp4";
    FILE* f = std::fopen(notAVideo.c_str(), "w");
    std::fputs("no video here", f);
    std::fclose(f);
    // One file loads and the other does not, yet the loops, page, selection and refinement must be
    // reset either way.
    for (const std::string& other : {numberedVideo(50, "25"), notAVideo}) {
        SCOPED_TRACE(other);
        Studio studio(numberedVideo());
        ofApp& app = studio.app;
        for (int i = 0; i < 7; ++i) addFakeLoop(app, i, i + 4);
        studio.clickWidget(app.guiLoops, ">>Page Right>>");
        studio.clickWidget(app.guiLoops, ">>Page Right>>");
        // Two page turns lead to page 2, where cell 0 is loop 6, the last of the seven. Page,
        // selection and refinement thus all differ from their start values before the load.
        studio.clickCell(0);
        studio.runner.key('r');
        ASSERT_TRUE(app.refining);

        studio.runner.dialogs().answerLoad(other);
        studio.clickWidget(app.guiMatch, "Load Video");
        studio.runner.step(2);

        EXPECT_EQ(studio.loopCount(), 0);
        EXPECT_TRUE(app.loopFrames.empty() && app.loopStartMats.empty() && app.loopMatches.empty());
        EXPECT_EQ(app.loopPage, 0);
        EXPECT_EQ(app.selectedLoop, -1);
        EXPECT_FALSE(app.refining);
        // Refining had narrowed both the in/out range and the zoom to the loop, so both must be
        // back at the full range.
        EXPECT_EQ(app.timeline.getInOutRange(), ofRange(0, 1));
        EXPECT_EQ(app.timeline.getZoomer()->getViewRange(), ofRange(0, 1));
        EXPECT_EQ(app.loopPageText->getTextString(), pageText(1, 3));
        EXPECT_EQ(app.videoLoaded, other != notAVideo);
        // Loop lengths are worked out only after a video passes the format check, so they are
        // checked only for the file that loads.
        if (app.videoLoaded) {
            EXPECT_EQ(app.minLoopLength, 12);
        }
        // Keys for a refinement do nothing any more.
        studio.runner.key('r');
        EXPECT_FALSE(app.refining);
    }
}

TEST(LengthRange, LengthsFollowOnReleaseOrArrowKeyAndTheWindowIsRebuilt) {
    Studio studio(numberedVideo(50, "25"));
    ofApp& app = studio.app;
    ASSERT_EQ(app.minLoopLength, 12);  // 0.5 s at 25 fps, 12.5 truncated
    ASSERT_EQ(app.maxLoopLength, 50);
    ofxUIWidget* range = app.lengthRangeSlider;
    const ofPoint mid = middleOf(app.guiMatch, range);
    const ofRectangle& r = range->getRect();
    const float panelX = app.guiMatch->getRect().x;

    // Dragging the low handle: the seconds follow every step, the lengths only the release.
    studio.runner.key(' ');
    studio.runner.step(2);
    // The scale starts at 0.25 seconds and spans 7.75, so the handle for 0.5 seconds sits 0.25 /
    // 7.75, about 3 percent of the width, from the left edge.
    const float lowX = panelX + r.x + r.width * (0.5f - 0.25f) / 7.75f;
    studio.runner.mousePress(lowX, mid.y);
    studio.runner.mouseDrag(lowX + 20, mid.y);
    const float draggedLow = app.minLoopSeconds;
    EXPECT_GT(draggedLow, 0.5f);
    EXPECT_EQ(app.minLoopLength, 12);
    EXPECT_TRUE(app.timeline.getIsPlaying());
    studio.runner.mouseRelease(lowX + 20, mid.y);
    EXPECT_EQ(app.minLoopLength, static_cast<int>(app.minLoopSeconds * app.videoFps));
    EXPECT_FALSE(app.timeline.getIsPlaying());
    EXPECT_TRUE(app.needInitEnds);

    // The window follows the new maximum at once.
    studio.runner.step();
    EXPECT_FALSE(app.needInitEnds);
    // The window cannot reach past the video's end: at frame 2, for example, a maximum of 50
    // leaves only 48 possible ends.
    EXPECT_EQ(static_cast<int>(app.loopEnds.size()), std::min(app.maxLoopLength, 50 - app.currentFrame));

    // An arrow key while the pointer rests on the slider recomputes at once.
    studio.runner.mouseMove(mid.x, mid.y);
    const float high = app.maxLoopSeconds;
    studio.runner.key(OF_KEY_RIGHT);
    EXPECT_GT(app.maxLoopSeconds, high);
    // No mouse release follows a key press, so the length in frames must already match the new
    // seconds here.
    EXPECT_EQ(app.maxLoopLength, static_cast<int>(app.videoFps * app.maxLoopSeconds));
    EXPECT_TRUE(app.needInitEnds);
}

TEST(MovementToggles, ShowAndHideTheirSlidersAndSetTheLimits) {
    Studio studio(numberedVideo());
    ofApp& app = studio.app;
    ASSERT_FALSE(app.maxMovementSlider->isVisible());
    const float kept = app.maxMovement;
    studio.clickWidget(app.guiMatch, "Toggle Max Movement");
    EXPECT_TRUE(app.useMaxMovement);
    EXPECT_TRUE(app.maxMovementSlider->isVisible());
    // Hiding the slider must not lose its value: it reappears with the maximum held before the
    // click.
    EXPECT_EQ(app.maxMovementSlider->getValue(), kept);
    studio.clickWidget(app.guiMatch, "Toggle Max Movement");
    EXPECT_FALSE(app.useMaxMovement);
    EXPECT_FALSE(app.maxMovementSlider->isVisible());

    // The minimum limit starts switched on, unlike the maximum, so a single click is enough to
    // hide its slider.
    studio.clickWidget(app.guiMatch, "Toggle Min Movement");
    EXPECT_FALSE(app.useMinMovement);
    EXPECT_FALSE(app.minMovementSlider->isVisible());
}
