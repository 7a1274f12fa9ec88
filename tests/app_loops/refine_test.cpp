// Refinement driven by the keys (r, k, l, o, p, n, r), and the keys that do nothing where they do not apply.
#include <gtest/gtest.h>

#include <string>

#include "kelvoraCompare.h"
#include "ofQTKitPlayer.h"
#include "studio_session.h"

// The Refining constructor has already added the loop 10..14, put the preview on frame 20, clicked
// the loop's cell and pressed 'r', so the checks see the state right after the start. Frame 20
// lies outside the loop, so the return frame cannot be mistaken for one of the bounds.
TEST(Refinement, StartsOnTheLoopsRange) {
    Refining s(10, 14, 20);
    ofApp& app = s.app;
    ASSERT_TRUE(app.refining);
    EXPECT_EQ(app.refineReturnFrame, 20);
    EXPECT_EQ(app.refineIn, 10);
    EXPECT_EQ(app.refineOut, 14);
    EXPECT_EQ(app.timeline.getInFrame(), 10);
    EXPECT_EQ(app.timeline.getOutFrame(), 14);
    // The timeline view is narrowed to the loop, while the former view, the whole 0..1, is kept in
    // savedZoomRange for the way back.
    EXPECT_EQ(app.timeline.getZoomer()->getViewRange(), app.timeline.getInOutRange());
    EXPECT_EQ(app.savedZoomRange, ofRange(0, 1));
    // previewFrame reads the number painted into the picture, so this proves the frame was really
    // decoded and not just that the player's position moved.
    EXPECT_EQ(previewFrame(app), 10);
    EXPECT_EQ(app.instructionSuffix, refinementSuffix);
}

// All steps run in one session, so each row starts from the bounds and the preview that the row
// before it left behind.
TEST(Refinement, BoundKeysMoveTheRangeThePreviewAndTheStatus) {
    struct step {
        int key;
        // The preview goes to the bound that moved. A refused key leaves it alone: in the last row
        // 'l' would make the loop 11..11, so the bounds stay 10..11 and the preview stays on 11
        // instead of jumping to the start at 10.
        int in, out, preview;
    };
    // From 10..14: each key moves one bound, or nothing where the loop would lose its last frame.
    const step steps[] = {
        {'k', 9, 14, 9},   {'l', 10, 14, 10}, {'o', 10, 13, 13}, {'p', 10, 14, 14}, {'o', 10, 13, 13},
        {'o', 10, 12, 12}, {'o', 10, 11, 11}, {'o', 10, 11, 11}, {'l', 10, 11, 11},
    };
    Refining s(10, 14);
    ofApp& app = s.app;
    for (const step& st : steps) {
        SCOPED_TRACE(std::string(1, static_cast<char>(st.key)) + " to " + std::to_string(st.in) + ".." +
                     std::to_string(st.out));
        s.runner.key(st.key);
        EXPECT_EQ(app.refineIn, st.in);
        EXPECT_EQ(app.refineOut, st.out);
        EXPECT_EQ(app.timeline.getInFrame(), st.in);
        EXPECT_EQ(app.timeline.getOutFrame(), st.out);
        EXPECT_EQ(app.timeline.getZoomer()->getViewRange(), app.timeline.getInOutRange());
        EXPECT_EQ(previewFrame(app), st.preview);
        EXPECT_EQ(app.loopFrameText->getTextString(), frameText(st.in, st.out));
    }
    // The stored loop is not touched before a commit.
    EXPECT_EQ(s.bounds(0), (std::vector<int>{10, 14}));
}

TEST(Refinement, BoundsStayInsideTheVideo) {
    {
        // The enclosing block ends this session before the second one starts, so the two apps do
        // not run side by side.
        Refining atStart(0, 5);
        atStart.runner.key('k');
        EXPECT_EQ(atStart.app.refineIn, 0);
        EXPECT_EQ(atStart.app.timeline.getInFrame(), 0);
        // A commit from frame 0 reads frame 0 first, positioned there directly.
        atStart.runner.key('r');
        // Both bounds belong to the loop, so 0..5 makes six thumbnails.
        ASSERT_EQ(atStart.app.loopFrameCounts[0], 6);
        ofImage* first = atStart.app.loopFrames[0][0];
        EXPECT_EQ(ofReadFrameNumber(first->getPixels(), first->getWidth(), first->getHeight()), 0);
    }
    // The numbered video has 40 frames, so 39 is the last one and 'p' has nowhere to go. The
    // commit below then keeps 35..39, which is five frames.
    Refining atEnd(35, 39);
    atEnd.runner.key('p');
    EXPECT_EQ(atEnd.app.refineOut, 39);
    EXPECT_EQ(atEnd.app.timeline.getOutFrame(), 39);
    // A commit then reads frames that exist.
    atEnd.runner.key('r');
    EXPECT_EQ(atEnd.app.loopFrameCounts[0], 5);
}

TEST(Refinement, WhilePlayingTheKeysLeaveThePreviewToPlayback) {
    Refining s(10, 14);
    ofApp& app = s.app;
    s.runner.key(' ');
    ASSERT_TRUE(app.timeline.getIsPlaying());
    s.runner.step(2);
    // The position is taken after playback has begun, so the check below can tell a seek to the
    // new end, frame 13, from a preview left where it was.
    const int shown = app.videoPlayer.getCurrentFrame();
    s.runner.key('o');
    EXPECT_EQ(app.refineOut, 13);
    EXPECT_EQ(app.timeline.getOutFrame(), 13);
    EXPECT_EQ(app.videoPlayer.getCurrentFrame(), shown);
    EXPECT_EQ(app.loopFrameText->getTextString(), frameText(10, 13));

    // Playing the range wraps at its out point without ending the pass; the animation holds still.
    const std::vector<int> counters = app.loopFrameIndex;
    // The out point is 13 by now, but the upper limit used here is 14, the end before the key was
    // pressed, which leaves one frame of room.
    for (int i = 0; i < 12; ++i) {
        s.runner.step();
        EXPECT_GE(app.videoPlayer.getCurrentFrame(), 10);
        EXPECT_LE(app.videoPlayer.getCurrentFrame(), 14);
    }
    EXPECT_FALSE(app.reachedEnd);
    EXPECT_TRUE(app.timeline.getIsPlaying());
    // The vector was copied before the twelve frames, so equality means that no thumbnail
    // animation moved on during them.
    EXPECT_EQ(app.loopFrameIndex, counters);
}

TEST(Refinement, CancelLeavesTheLoopAsItWas) {
    Refining s(10, 14, 20);
    ofApp& app = s.app;
    // This copies the pointers, not the pictures: the comparison after the cancel shows that the
    // very same images are still in the list, not new ones that look alike.
    const std::vector<ofImage*> thumbs = app.loopFrames[0];
    s.runner.key('k');
    s.runner.key('p');
    s.runner.key(' ');
    // By now the range is 9..15 and playing. 'n' has to stop playback, drop both bounds and bring
    // back the view and the preview frame from before the refinement.
    s.runner.key('n');

    EXPECT_FALSE(app.refining);
    EXPECT_FALSE(app.timeline.getIsPlaying());
    EXPECT_EQ(app.timeline.getInOutRange(), ofRange(0, 1));
    EXPECT_EQ(app.timeline.getZoomer()->getViewRange(), ofRange(0, 1));
    EXPECT_EQ(previewFrame(app), 20);
    EXPECT_TRUE(app.needInitEnds);
    EXPECT_EQ(app.instructionSuffix, selectionSuffix);
    EXPECT_EQ(s.bounds(0), (std::vector<int>{10, 14}));
    EXPECT_EQ(app.loopFrameText->getTextString(), frameText(10, 14));  // not the dropped 9 to 15
    EXPECT_EQ(app.loopFrames[0], thumbs);
    EXPECT_EQ(app.loopMatches[0], 0.25f);
    EXPECT_EQ(app.selectedLoop, 0);
    // The next frame rebuilds the window where the preview stands.
    s.runner.step();
    EXPECT_FALSE(app.needInitEnds);
    EXPECT_EQ(app.currentFrame, 20);
}

TEST(Refinement, KeepGivesTheLoopNewBoundsThumbnailsAndMatch) {
    Refining s(10, 14, 20);
    ofApp& app = s.app;
    // The grab player is parked on a frame outside the loop, so the check after the commit can
    // tell whether it stands there again.
    app.grabPlayer.setFrame(7);
    app.grabPlayer.update();
    s.runner.key('o');
    s.runner.key('k');
    // 'o' made 10..14 into 10..13 and 'k' made that 9..13, so the commit has to give five
    // thumbnails.
    s.runner.key('r');

    EXPECT_FALSE(app.refining);
    EXPECT_EQ(s.bounds(0), (std::vector<int>{9, 13}));
    ASSERT_EQ(app.loopFrameCounts[0], 5);
    ASSERT_EQ(app.loopFrames[0].size(), 5u);
    for (int i = 0; i < 5; ++i) {
        ofImage* thumb = app.loopFrames[0][i];
        EXPECT_EQ(thumb->getWidth(), static_cast<int>(app.thumbWidth));
        EXPECT_EQ(thumb->getHeight(), static_cast<int>(app.thumbHeight));
        EXPECT_TRUE(thumb->isUsingTexture());
        // The number read from each thumbnail proves that the frames are in order, with none
        // skipped or read twice.
        EXPECT_EQ(ofReadFrameNumber(thumb->getPixels(), thumb->getWidth(), thumb->getHeight()), 9 + i);
    }
    EXPECT_EQ(app.loopFrameIndex[0], 0);
    EXPECT_EQ(app.grabPlayer.getCurrentFrame(), 7);
    EXPECT_EQ(previewFrame(app), 20);
    EXPECT_TRUE(app.needInitEnds);
    EXPECT_EQ(app.instructionSuffix, selectionSuffix);
    EXPECT_EQ(app.timeline.getInOutRange(), ofRange(0, 1));

    // The match value and start image as the engine makes them, from the same frames.
    ofQTKitPlayer player;
    player.loadMovie(numberedVideo(), OF_QTKIT_DECODE_PIXELS_ONLY);
    // Each seek has to be finished before the pixels are read, or the values below would come from
    // another frame.
    player.setSynchronousSeeking(true);
    player.setFrame(9);
    player.update();
    cv::Scalar mean;
    // The start frame has to come first: the mean obtained with it is passed on to the reduction
    // of the last frame, and the two are comparable only with the same mean.
    const cv::Mat start = getStartReference(getCompareFrame(player), mean);
    player.setFrame(13);
    player.update();
    const cv::Mat last = getReducedFrame(getCompareFrame(player), mean);
    // Exact equality of floats is fair here, because the same functions are expected to run on the
    // same two frames.
    EXPECT_EQ(app.loopMatches[0], getDifferenceRatio(start, last));
    EXPECT_EQ(getDifferenceSum(app.loopStartMats[0], start), 0.0);
}

TEST(Refinement, KeepReadsNoFurtherThanTheVideosLastFrame) {
    // Bounds past the end of the 40-frame video (a loop that no longer fits its video): the reading stops
    // at frame 39 and the loop keeps the frames that exist.
    Refining s(33, 52);
    ofApp& app = s.app;
    s.runner.key('r');
    EXPECT_FALSE(app.refining);
    EXPECT_EQ(s.bounds(0), (std::vector<int>{33, 39}));
    EXPECT_EQ(app.loopFrameCounts[0], 7);
    std::vector<int> shown;
    for (ofImage* thumb : app.loopFrames[0])
        shown.push_back(ofReadFrameNumber(thumb->getPixels(), static_cast<int>(app.thumbWidth),
                                          static_cast<int>(app.thumbHeight)));
    EXPECT_EQ(shown, (std::vector<int>{33, 34, 35, 36, 37, 38, 39}));
}

TEST(Refinement, StartWhilePlayingStopsFirstAndReturnsToThatFrame) {
    Studio s(numberedVideo());
    ofApp& app = s.app;
    addFakeLoop(app, 3, 8);
    s.clickCell(0);
    s.runner.key(' ');
    s.runner.step(6);
    // settle steps further frames while the worker is busy, and playback may move on meanwhile, so
    // the position is read only after it.
    s.settle();
    const int playingAt = app.videoPlayer.getCurrentFrame();
    s.runner.key('r');
    EXPECT_FALSE(app.timeline.getIsPlaying());
    EXPECT_EQ(app.refineReturnFrame, playingAt);
    s.runner.key('n');
    EXPECT_EQ(app.videoPlayer.getCurrentFrame(), playingAt);
}

TEST(Keys, DoNothingWhereTheyDoNotApply) {
    struct keyCase {
        const char* name;
        // A case with refine set needs select as well, since 'r' without a selection does nothing.
        bool select, refine;
        int key;
    };
    const keyCase cases[] = {
        {"k outside a refinement", true, false, 'k'}, {"l outside a refinement", true, false, 'l'},
        {"o outside a refinement", true, false, 'o'}, {"p outside a refinement", true, false, 'p'},
        {"n outside a refinement", true, false, 'n'}, {"d during a refinement", true, true, 'd'},
        {"s during a refinement", true, true, 's'},   {"r without a selection", false, false, 'r'},
        {"d without a selection", false, false, 'd'}, {"s without a selection", false, false, 's'},
        {"upper-case D", true, false, 'D'},           {"upper-case R", true, false, 'R'},
        {"upper-case S", true, false, 'S'},           {"x", true, false, 'x'},
    };
    for (const keyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Studio s(numberedVideo());
        ofApp& app = s.app;
        addFakeLoop(app, 10, 14);
        if (c.select) s.clickCell(0);
        if (c.refine) s.runner.key('r');
        // The text and the bounds are noted after the selection and the refinement have been set
        // up, so a difference below can come only from the key under test.
        const std::string instructions = app.instructionsArea->getTextString();
        const int in = app.refineIn, out = app.refineOut;
        // This drops the dialog calls made while the session opened, so the list checked below
        // holds only what the key caused.
        s.runner.dialogs().clearCalls();

        s.runner.key(c.key);

        EXPECT_EQ(s.loopCount(), 1);
        EXPECT_EQ(app.refining, c.refine);
        EXPECT_EQ(app.selectedLoop, c.select ? 0 : -1);
        EXPECT_EQ(app.refineIn, in);
        EXPECT_EQ(app.refineOut, out);
        EXPECT_EQ(app.instructionsArea->getTextString(), instructions);
        EXPECT_TRUE(s.runner.dialogs().calls().empty());
        // No dialog and no encoder together mean that no save was begun.
        EXPECT_TRUE(app.gifEncoders.empty());
    }
}

TEST(Keys, SpaceNamesWhatTheNextSpaceDoes) {
    Studio s(numberedVideo());
    ofApp& app = s.app;
    s.runner.key(' ');
    EXPECT_TRUE(app.timeline.getIsPlaying());
    // The text names what the next press will do, so it offers a pause while the video is playing.
    EXPECT_EQ(app.instructionText, "Press the spacebar to pause. ");
    s.runner.key(' ');
    EXPECT_FALSE(app.timeline.getIsPlaying());
    EXPECT_EQ(app.instructionText, "Press the spacebar to run. ");

    // During a refinement only the head changes.
    addFakeLoop(app, 10, 14);
    s.clickCell(0);
    s.runner.key('r');
    s.runner.key(' ');
    // The area shows the head and the suffix joined together: the space bar swaps the head, and
    // the refinement's key help stays behind it.
    EXPECT_EQ(app.instructionsArea->getTextString(), "Press the spacebar to pause. " + refinementSuffix);
}
