/*
 * Checks how video tracks are added, loaded, looked up by name and kept by the timeline. A
 * successful load gives the timeline its time control, length and timecode rate; a failed one
 * changes none of these, though the track itself stays registered and can be loaded later.
 */
#include <gtest/gtest.h>

#include "timelineFixture.h"

TEST_F(TimelineTest, AddVideoTrackTakesTimeControlRateAndLength) {
    ofxTLVideoTrack* added = loadVideo(timelineTestVideo(50, "25"));
    ASSERT_TRUE(added->isLoaded());
    EXPECT_EQ(timeline.getVideoTrack("clip.mp4"), added);
    EXPECT_EQ(timeline.getTimecontrolTrack(), added);
    EXPECT_EQ(timeline.getDurationInFrames(), 50);
    // 45 frames at 25 per second are 1.8 seconds; a rate left at 30 would give 00:00:01:500.
    EXPECT_EQ(timeline.getTimecode().timecodeForFrame(45, ":"), "00:00:01:800");
    seek(7);
    EXPECT_EQ(timeline.getCurrentFrame(), 7);
}

TEST_F(TimelineTest, FailedFirstLoadStillReturnsTheTrack) {
    LogCapture log(OF_LOG_ERROR);
    ofxTLVideoTrack* added = loadVideo(dataDir + "/missing.mov");
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->isLoaded());
    EXPECT_EQ(timeline.getVideoTrack("clip.mp4"), added);
    // The track can be found by name but does not control time, so the current frame is 0 and the
    // length set before the load remains.
    EXPECT_EQ(timeline.getTimecontrolTrack(), nullptr);
    EXPECT_EQ(timeline.getDurationInFrames(), 20000);
    EXPECT_EQ(timeline.getCurrentFrame(), 0);
    EXPECT_FALSE(log.lines.empty());
    // The next load goes into the same track.
    EXPECT_TRUE(added->load(timelineTestVideo(30)));
    EXPECT_TRUE(added->isLoaded());
}

TEST_F(TimelineTest, LoadReplacesThePlayerOnlyWhenTheFileLoads) {
    loadVideo(timelineTestVideo(50, "25"));
    // Copies share one movie, which is why the seek through the track below also moves this copy
    // to frame 12.
    ofVideoPlayer shown = track->getPlayer();  // the program's copy: the same movie
    seek(12);
    EXPECT_EQ(shown.getCurrentFrame(), 12);

    {
        LogCapture quiet(OF_LOG_ERROR);
        EXPECT_FALSE(track->load(dataDir + "/missing.mov"));
    }
    EXPECT_TRUE(track->isLoaded());
    EXPECT_EQ(track->getPlayer().getCurrentFrame(), 12);  // still the old movie
    // 25 frames still make exactly one second, so the failed load did not disturb the rate of 25
    // either.
    EXPECT_EQ(timeline.getTimecode().timecodeForFrame(25, ":"), "00:00:01:000");

    // The track gets a new movie here instead of reloading the shared one; otherwise the copy
    // would now report 30 frames.
    ASSERT_TRUE(track->load(timelineTestVideo(30, "30", 100)));
    EXPECT_EQ(track->getPlayer().getTotalNumFrames(), 30);
    EXPECT_EQ(shown.getTotalNumFrames(), 50);  // the old copy keeps the old movie
    // Every successful load brings the timecode to the new video's rate.
    EXPECT_EQ(timeline.getTimecode().timecodeForFrame(45, ":"), "00:00:01:500");
}

TEST_F(TimelineTest, RepeatedSetupAndClearKeepTheTracks) {
    loadVideo(timelineTestVideo(30));
    timeline.setInPointAtFrame(3);
    // The in point set above must survive this call, which is why loadVideo calls clearInOut
    // separately to reset the range.
    timeline.clear();
    timeline.setup();
    EXPECT_EQ(timeline.getVideoTrack("clip.mp4"), track);
    EXPECT_TRUE(track->isLoaded());  // clearing a video track leaves its player
    EXPECT_EQ(timeline.getInFrame(), 3);
    EXPECT_EQ(timeline.getVideoTrack("other"), nullptr);
}

TEST_F(TimelineTest, TrackNamesAreMadeUnique) {
    loadVideo(timelineTestVideo(30));
    ofxTLVideoTrack* second = timeline.addVideoTrack("clip.mp4", timelineTestVideo(30));
    // The later track gets the suffix, so the plain name keeps finding the first one.
    EXPECT_EQ(second->getName(), "clip.mp4_2");
    EXPECT_EQ(timeline.getVideoTrack("clip.mp4"), track);
    EXPECT_EQ(timeline.getVideoTrack("clip.mp4_2"), second);
    track->setName("renamed");
    // Lookup goes by the current name, so renaming takes effect without adding the track again.
    EXPECT_EQ(timeline.getVideoTrack("renamed"), track);
}
