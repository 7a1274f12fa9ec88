#include <gtest/gtest.h>

#include <tinyxml.h>

#include <filesystem>

#include "timelineFixture.h"

namespace {
// The in and out points stored in a written in/out file.
bool readInOut(const std::string& path, float& in, float& out) {
    TiXmlDocument doc;
    if (!doc.LoadFile(path.c_str()) || !doc.RootElement()) return false;
    return doc.RootElement()->QueryFloatAttribute("in", &in) == TIXML_SUCCESS &&
           doc.RootElement()->QueryFloatAttribute("out", &out) == TIXML_SUCCESS;
}
// The window x of frame f with the whole of a 30-frame video in view.
float xOfFrame(int f) { return f / 29.0f * 1024; }
}  // namespace

TEST_F(TimelineTest, SpaceTogglesPlaybackAfterTheApplicationSawIt) {
    loadVideo(timelineTestVideo(30));
    runner.key(' ');
    EXPECT_TRUE(timeline.getIsPlaying());
    runner.key(' ');
    EXPECT_FALSE(timeline.getIsPlaying());
    EXPECT_EQ(app.playingAtKey, (std::vector<bool>{false, true}));
    EXPECT_EQ(events.names, (std::vector<std::string>{"started", "ended"}));
}

TEST_F(TimelineTest, LettersWithoutAModifierDoNothing) {
    loadVideo(timelineTestVideo(30));
    for (int key : {'s', 'r', 'd', 'k', 'l', 'o', 'p', 'n', 'S'}) runner.key(key);
    EXPECT_FALSE(timeline.getIsPlaying());
    EXPECT_TRUE(events.names.empty());
    EXPECT_FALSE(std::filesystem::exists(dataDir + "/" + ofxTimeline::IN_OUT_FILE));
}

TEST_F(TimelineTest, CtrlSSavesTheInOutFile) {
    loadVideo(timelineTestVideo(30));
    timeline.setInPointAtFrame(4);
    timeline.setOutPointAtFrame(9.0f);
    runner.key('s', OF_MOD_CONTROL);
    float in = -1, out = -1;
    ASSERT_TRUE(readInOut(dataDir + "/" + ofxTimeline::IN_OUT_FILE, in, out));
    EXPECT_EQ(in, timeline.getInOutRange().min);
    EXPECT_EQ(out, timeline.getInOutRange().max);
}

TEST_F(TimelineTest, AClickOrDragOnTheTrackScrubs) {
    loadVideo(timelineTestVideo(30));
    runner.mousePress(xOfFrame(15), kBodyY);
    EXPECT_EQ(player().getCurrentFrame(), 15);
    EXPECT_EQ(shownNumber(), 15);
    runner.mouseDrag(xOfFrame(15) + 1, kBodyY);  // same frame: no new event
    runner.mouseDrag(xOfFrame(3), kBodyY);
    runner.mouseRelease(xOfFrame(3), kBodyY);
    EXPECT_EQ(player().getCurrentFrame(), 3);
    EXPECT_EQ(events.names, (std::vector<std::string>{"scrubbed", "scrubbed"}));
    EXPECT_EQ(events.frames, (std::vector<int>{15, 3}));

    runner.click(xOfFrame(20), kBodyTop - 4);  // the header does not scrub
    EXPECT_EQ(player().getCurrentFrame(), 3);
}

TEST_F(TimelineTest, TheTickerScrubsOnlyWhenShown) {
    loadVideo(timelineTestVideo(30));
    runner.click(xOfFrame(10), 4);  // the in/out bar lies there while the ticker is hidden
    EXPECT_EQ(events.count("scrubbed"), 0);
    timeline.setShowTicker(true);
    runner.click(xOfFrame(10), 4);
    EXPECT_EQ(player().getCurrentFrame(), 10);
    EXPECT_EQ(events.count("scrubbed"), 1);
}

TEST_F(TimelineTest, DraggedInAndOutHandlesAreWrittenOnRelease) {
    loadVideo(timelineTestVideo(30));
    const std::string file = dataDir + "/" + ofxTimeline::IN_OUT_FILE;
    runner.mousePress(1, kInOutY);  // the in handle at 0
    runner.mouseDrag(xOfFrame(10) + 3, kInOutY);
    EXPECT_EQ(timeline.getInFrame(), 10);
    EXPECT_FALSE(std::filesystem::exists(file));
    runner.mouseRelease(xOfFrame(10) + 3, kInOutY);
    float in = -1, out = -1;
    ASSERT_TRUE(readInOut(file, in, out));
    EXPECT_EQ(in, timeline.positionForFrame(10));
    EXPECT_EQ(out, 1.0f);

    runner.mousePress(1021, kInOutY);  // the out handle at 1
    runner.mouseDrag(xOfFrame(20), kInOutY);
    runner.mouseRelease(xOfFrame(20), kInOutY);
    ASSERT_TRUE(readInOut(file, in, out));
    EXPECT_EQ(timeline.getOutFrame(), 20);
    EXPECT_EQ(out, timeline.positionForFrame(20));
    EXPECT_EQ(events.count("scrubbed"), 0);

    // A new timeline reads the file when it is set up.
    ofxTimeline next;
    next.setup();
    EXPECT_EQ(next.getInOutRange(), timeline.getInOutRange());
}

TEST_F(TimelineTest, TheZoomBarsHandlesAndBodyDrag) {
    loadVideo(timelineTestVideo(30));
    ofxTLZoomer* zoom = timeline.getZoomer();
    runner.mousePress(1022, kZoomY);  // the max handle
    runner.mouseDrag(512, kZoomY);
    runner.mouseRelease(512, kZoomY);
    EXPECT_EQ(zoom->getViewRange(), ofRange(0.0f, 0.5f));

    runner.mousePress(256, kZoomY);  // the body
    runner.mouseDrag(512, kZoomY);
    runner.mouseRelease(512, kZoomY);
    EXPECT_EQ(zoom->getViewRange(), ofRange(0.25f, 0.75f));

    runner.mousePress(257, kZoomY);  // the min handle
    runner.mouseDrag(2000, kZoomY);  // cannot pass the max handle
    runner.mouseRelease(2000, kZoomY);
    EXPECT_LT(zoom->getViewRange().min, 0.75f);
    EXPECT_EQ(zoom->getViewRange().max, 0.75f);

    // With exponent 2 the handles' positions are squared: the max handle in the middle views up to 0.25.
    zoom->setViewExponent(2.0f);
    zoom->setViewRange(ofRange(0.0f, 1.0f));
    runner.mousePress(1022, kZoomY);
    runner.mouseDrag(512, kZoomY);
    runner.mouseRelease(512, kZoomY);
    EXPECT_EQ(zoom->getViewRange(), ofRange(0.0f, 0.25f));
    zoom->setViewExponent(1.0f);

    // The tracks show the view range: the body's left edge is now the view's first frame.
    zoom->setViewRange(ofRange(0.5f, 1.0f));
    runner.click(0, kBodyY);
    EXPECT_EQ(player().getCurrentFrame(), timeline.frameForPosition(0.5f));
}
