/*
 * Runs the timeline through play, stop and looping and checks the recorded events and drawn
 * frames. In each frame the application's update moves the player on by one while the timeline
 * plays. The timeline's draw then acts on the new position before the frame number is recorded, so
 * a wrap shows in the same step that passed the end.
 */
#include <gtest/gtest.h>

#include "timelineFixture.h"

TEST_F(TimelineTest, PlayAndStopRaiseTheirEventsOnlyOnAChange) {
    loadVideo(timelineTestVideo(30));
    timeline.stop();
    EXPECT_TRUE(events.names.empty());  // stop while stopped raises nothing
    timeline.play();
    timeline.play();
    EXPECT_TRUE(timeline.getIsPlaying());
    timeline.stop();
    timeline.stop();
    EXPECT_FALSE(timeline.getIsPlaying());
    EXPECT_EQ(events.names, (std::vector<std::string>{"started", "ended"}));
}

TEST_F(TimelineTest, PlayingDoesNotMoveTheVideoByItself) {
    loadVideo(timelineTestVideo(30));
    app.stepping = false;
    seek(4);
    timeline.play();
    runner.step(3);
    EXPECT_TRUE(timeline.getIsPlaying());
    EXPECT_EQ(player().getCurrentFrame(), 4);
}

TEST_F(TimelineTest, WithNoRangeTheWrapComesOnceAfterTheLastFrame) {
    loadVideo(timelineTestVideo(30));
    seek(0);
    timeline.play();
    runner.step(29);
    EXPECT_EQ(events.count("looped"), 0);
    EXPECT_EQ(app.framesDrawn.back(), 29);
    runner.step(1);  // stepped past the last frame: back to the in point
    EXPECT_EQ(events.count("looped"), 1);
    EXPECT_EQ(events.frames.back(), 0);
    EXPECT_EQ(app.framesDrawn.back(), 0);
    EXPECT_EQ(shownNumber(), 0);
    runner.step(29);
    EXPECT_EQ(events.count("looped"), 1);
    runner.step(1);
    EXPECT_EQ(events.count("looped"), 2);
    EXPECT_TRUE(timeline.getIsPlaying());
}

TEST_F(TimelineTest, ARangePlaysFromItsFirstToItsLastFrameThenWraps) {
    loadVideo(timelineTestVideo(30));
    timeline.setInPointAtFrame(5);
    timeline.setOutPointAtFrame(8.0f);
    seek(5);
    timeline.play();
    runner.step(8);
    // The step from 8 reaches 9, past the out point, and the player is back on 5 before the number
    // is recorded, so 8 is played and 9 never appears.
    EXPECT_EQ(app.framesDrawn, (std::vector<int>{6, 7, 8, 5, 6, 7, 8, 5}));
    EXPECT_EQ(events.count("looped"), 2);
    EXPECT_EQ(shownNumber(), 5);
}

TEST_F(TimelineTest, WithoutNormalLoopingPlaybackEndsAtTheOutPoint) {
    loadVideo(timelineTestVideo(30));
    timeline.setLoopType(ofxTimeline::LOOP_NONE);
    timeline.setOutPointAtFrame(3.0f);
    seek(0);
    timeline.play();
    // The fourth step reaches 4, past the out point, and ends playback; the fifth finds the
    // timeline stopped and leaves the player on 4.
    runner.step(5);
    EXPECT_FALSE(timeline.getIsPlaying());
    EXPECT_EQ(events.names, (std::vector<std::string>{"started", "ended"}));
    EXPECT_EQ(app.framesDrawn.front(), 1);
    EXPECT_EQ(app.framesDrawn.back(), 4);
}
