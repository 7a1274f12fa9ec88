// The pixel player on generated videos whose frames show their own numbers: exact frame numbers for
// seeks and steps, the position at the end, the duration, isFrameNew and close.
#include <gtest/gtest.h>

#include "ofQTKitPlayer.h"
#include "video_fixtures.h"

namespace {
// Encodes the clip on the first call and returns the same path afterwards, so the tests that use
// it share one file and must leave it unchanged.
const std::string& bframeClip() {
    static const std::string path = [] {
        ofTestVideoSpec spec;
        spec.frames = 40;
        // B-frames, some used as references, make decoding order differ from display order, so a
        // player that counts decoded packets would report wrong numbers. A keyframe comes at least
        // every 12 frames, so most seeks must decode forward from an earlier frame.
        spec.outputArgs = {"-c:v", "libx264", "-preset", "ultrafast", "-bf", "3", "-g", "12",
                           "-x264-params", "b-pyramid=normal:b-adapt=0", "-pix_fmt", "yuv420p"};
        return ofMakeTestVideo(spec);
    }();
    return path;
}
}  // namespace

TEST(QTKitPlayer, LoadsWithExactCountDurationAndSize) {
    ofQTKitPlayer p;
    ASSERT_TRUE(p.loadMovie(bframeClip(), OF_QTKIT_DECODE_PIXELS_ONLY));
    EXPECT_TRUE(p.isLoaded());
    EXPECT_EQ(p.getTotalNumFrames(), 40);
    // The duration includes the time the last frame stays up: 40/30 s, not the 39/30 s at which it
    // starts.
    EXPECT_FLOAT_EQ(p.getDuration(), 40.0f / 30.0f);
    EXPECT_EQ(p.getWidth(), 160.0f);
    EXPECT_EQ(p.getHeight(), 120.0f);
    EXPECT_EQ(p.getCurrentFrame(), 0);
}

TEST(QTKitPlayer, SeeksToExactFramesInAnyOrder) {
    ofQTKitPlayer p;
    ASSERT_TRUE(p.loadMovie(bframeClip()));
    // The order covers both ends, short backward steps (13, 12, 11), long jumps and a repeated
    // seek to 5, which must still show 5.
    for (int f : {0, 39, 13, 12, 11, 1, 25, 24, 26, 38, 5, 5, 0})
        EXPECT_EQ(frameAt(p, f), f) << "seek to " << f;
}

TEST(QTKitPlayer, StepsForwardAndBack) {
    ofQTKitPlayer p;
    ASSERT_TRUE(p.loadMovie(bframeClip()));
    p.setPaused(true);
    ASSERT_EQ(frameAt(p, 10), 10);
    for (int f = 11; f < 40; ++f) {
        p.nextFrame();
        p.update();
        ASSERT_EQ(p.getCurrentFrame(), f);
        ASSERT_EQ(shownFrame(p), f);
    }
    // The forward loop stopped at 39, so the first step back must give 38.
    for (int f = 38; f >= 30; --f) {
        p.previousFrame();
        p.update();
        ASSERT_EQ(p.getCurrentFrame(), f);
        ASSERT_EQ(shownFrame(p), f);
    }
}

TEST(QTKitPlayer, StepPastTheEndStopsAtTheFrameCountWithTheLastFrame) {
    ofQTKitPlayer p;
    ASSERT_TRUE(p.loadMovie(bframeClip()));
    ASSERT_EQ(frameAt(p, 39), 39);
    // Position 40 is one past the last frame, 39. Further steps stay there, keep the last picture
    // and count as nothing new.
    for (int i = 0; i < 3; ++i) {
        p.nextFrame();
        p.update();
        EXPECT_EQ(p.getCurrentFrame(), 40);
        EXPECT_EQ(shownFrame(p), 39);
        EXPECT_FALSE(p.isFrameNew());
    }
    // Out-of-range targets are clamped: 1000 to the frame count, 40, and -5 to 0.
    p.setFrame(1000);
    p.update();
    EXPECT_EQ(p.getCurrentFrame(), 40);
    p.setFrame(-5);
    p.update();
    EXPECT_EQ(p.getCurrentFrame(), 0);
}

TEST(QTKitPlayer, ReadingLoopEndsAtTheLastFrame) {
    ofQTKitPlayer p;
    ASSERT_TRUE(p.loadMovie(bframeClip()));
    p.setFrame(30);
    p.update();
    std::vector<int> seen;
    // The position reaching 40 ends the loop; the size limit stops it if a player stays at 39.
    while (p.getCurrentFrame() <= 39 && seen.size() < 100) {
        seen.push_back(shownFrame(p));
        p.nextFrame();
        p.update();
    }
    EXPECT_EQ(seen, (std::vector<int>{30, 31, 32, 33, 34, 35, 36, 37, 38, 39}));
}

TEST(QTKitPlayer, IsFrameNewAfterPositioningOnly) {
    ofQTKitPlayer p;
    ASSERT_TRUE(p.loadMovie(bframeClip()));
    p.setFrame(20);
    p.update();
    EXPECT_TRUE(p.isFrameNew());
    // Asking twice shows that the query does not clear the flag; only the next update does.
    EXPECT_TRUE(p.isFrameNew());
    p.update();  // nothing was positioned: no new frame
    EXPECT_FALSE(p.isFrameNew());
    p.nextFrame();
    p.update();
    EXPECT_TRUE(p.isFrameNew());
    EXPECT_EQ(shownFrame(p), 21);
}

TEST(QTKitPlayer, PositioningTakesEffectAtUpdate) {
    ofQTKitPlayer p;
    ASSERT_TRUE(p.loadMovie(bframeClip()));
    p.setFrame(7);
    EXPECT_EQ(p.getCurrentFrame(), 0);
    // The step counts from the waiting target, 7 + 1 = 8; counting from the current frame, 0,
    // would give 1.
    p.nextFrame();
    p.update();
    EXPECT_EQ(p.getCurrentFrame(), 8);
    EXPECT_EQ(shownFrame(p), 8);
}

TEST(QTKitPlayer, CloseReleasesTheMovie) {
    ofQTKitPlayer p;
    ASSERT_TRUE(p.loadMovie(bframeClip()));
    EXPECT_EQ(frameAt(p, 3), 3);
    p.closeMovie();
    // A second close on an already closed player must be harmless.
    p.close();
    EXPECT_FALSE(p.isLoaded());
    EXPECT_EQ(p.getTotalNumFrames(), 0);
    EXPECT_EQ(p.getCurrentFrame(), 0);
    EXPECT_EQ(p.getPixels(), nullptr);
    // With no movie open, a seek and update must do nothing.
    p.setFrame(3);
    p.update();
    EXPECT_FALSE(p.isFrameNew());
    ASSERT_TRUE(p.loadMovie(bframeClip()));  // and can open again
    EXPECT_EQ(frameAt(p, 33), 33);
}
