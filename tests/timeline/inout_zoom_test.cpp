/*
 * Checks the arithmetic of the in and out points and of the zoom's view range on a bare
 * ofxTimeline, with no window, video or drawing. Frames go in, are held as positions from 0 to 1,
 * and are read back as frames or as a range.
 */
#include <gtest/gtest.h>

#include "ofxTimeline.h"

TEST(InOut, FramesComeBackUnchangedAcrossDurations) {
    for (int duration : {2, 30, 899, 20000, 1000000}) {
        ofxTimeline t;
        t.setDurationInFrames(duration);
        for (int f : {0, 1, duration / 3, duration - 2, duration - 1}) {
            // In still meets the out point of the previous round, which may be smaller. With 30
            // frames, in = 10 meets out = 1; had the ends been swapped in storage, in would read 1
            // once out moves to 29. Ordering must therefore happen on reading.
            t.setInPointAtFrame(f);
            t.setOutPointAtFrame(static_cast<float>(duration - 1));
            EXPECT_EQ(t.getInFrame(), f) << duration;
            t.setInPointAtFrame(0);
            t.setOutPointAtFrame(static_cast<float>(f));
            EXPECT_EQ(t.getOutFrame(), f) << duration;
        }
    }
}

TEST(InOut, ClearGivesExactlyTheWholeRange) {
    ofxTimeline t;
    t.setDurationInFrames(300);
    EXPECT_EQ(t.getInOutRange(), ofRange(0.0f, 1.0f));
    t.setInPointAtFrame(17);
    t.setOutPointAtFrame(42.0f);
    EXPECT_NE(t.getInOutRange(), ofRange(0.0f, 1.0f));
    t.clearInOut();
    EXPECT_TRUE(t.getInOutRange().min == 0.0f && t.getInOutRange().max == 1.0f);
}

TEST(InOut, RangeIsNormalisedSmallerEndFirstAndClamped) {
    ofxTimeline t;
    // With 101 frames a position is frame / 100, so frames 10 and 20 are 0.1 and 0.2.
    t.setDurationInFrames(101);
    t.setOutPointAtFrame(10.0f);
    t.setInPointAtFrame(20);  // in after out
    EXPECT_FLOAT_EQ(t.getInOutRange().min, 0.1f);
    EXPECT_FLOAT_EQ(t.getInOutRange().max, 0.2f);
    EXPECT_EQ(t.getInFrame(), 10);
    EXPECT_EQ(t.getOutFrame(), 20);

    t.setInPointAtFrame(-1);
    t.setOutPointAtFrame(500.0f);
    EXPECT_EQ(t.getInOutRange(), ofRange(0.0f, 1.0f));

    t.setDurationInFrames(1);  // one frame: every point is 0
    t.setInPointAtFrame(0);
    t.setOutPointAtFrame(0.0f);
    // Duration - 1 is zero here, so a plain division would be 0 / 0.
    EXPECT_EQ(t.getInFrame(), 0);
    EXPECT_EQ(t.getOutFrame(), 0);
}

TEST(Zoom, ViewRangeReadsBackAsSet) {
    ofxTimeline t;
    ofxTLZoomer* z = t.getZoomer();
    EXPECT_EQ(z->getViewRange(), ofRange(0.0f, 1.0f));
    z->setViewExponent(1.0f);
    t.setDurationInFrames(300);
    t.setInPointAtFrame(30);
    t.setOutPointAtFrame(60.0f);
    z->setViewRange(t.getInOutRange());  // the refinement's zoom to its range
    EXPECT_EQ(z->getViewRange(), t.getInOutRange());

    // Filled member by member, so the ends reach the zoomer reversed whatever a constructor does.
    ofRange reversed;
    reversed.min = 0.75f;
    reversed.max = 0.25f;
    z->setViewRange(reversed);
    EXPECT_EQ(z->getViewRange().min, 0.25f);
    EXPECT_EQ(z->getViewRange().max, 0.75f);
    z->setViewRange(ofRange(-0.5f, 1.5f));
    EXPECT_EQ(z->getViewRange(), ofRange(0.0f, 1.0f));
}
