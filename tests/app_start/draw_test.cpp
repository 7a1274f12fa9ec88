// Drawing: the backings, the page of thumbnails read under the lock, the selection frame, the preview
// under the timeline, and the panels' places.
#include <gtest/gtest.h>

#include "studio_fixture.h"

namespace {
const ofColor backing(64, 64, 64, 200);

// The four loops fill the first page of three cells and put one on the second. Tests set app
// fields, run a step, then read the commands it recorded.
class Drawing : public testing::Test {
protected:
    void SetUp() override {
        s.start(studioVideo(320, 180, 30));  // a 16:9 preview of its own size, cells 152.4375 high
        ASSERT_TRUE(s.app->videoLoaded);
        for (int i = 0; i < 4; ++i) addLoop(*s.app, i, i + 20, 3);
    }
    const std::vector<ofDrawCommand>& frame() { return s.runner.renderer().lastFrame(); }
    // Matches y exactly and keeps the drawing order, so the tests can index the result as cells
    // from left to right.
    std::vector<ofDrawCommand> texturesAt(float y) {
        std::vector<ofDrawCommand> found;
        for (const ofDrawCommand& c : s.runner.renderer().textures())
            if (c.y == y) found.push_back(c);
        return found;
    }
    // Gives the first rectangle with exactly these edges, or null. fill tells a filled backing
    // from the selection's outline. The pointer leads into the renderer's frame, not a copy, so
    // use it before the next step.
    const ofDrawCommand* rect(const ofRectangle& r, bool fill) {
        for (const ofDrawCommand& c : frame())
            if (c.kind == ofDrawCommand::Rect && c.fill == fill && c.x == r.x && c.y == r.y && c.w == r.width &&
                c.h == r.height)
                return &c;
        return nullptr;
    }
    // Follows the loop's current loopFrameIndex, so call it after the step whose drawing is being
    // checked.
    int textureOf(int loop) {
        ofApp& a = *s.app;
        return a.loopFrames[loop][a.loopFrameIndex[loop]]->getTextureReference().getId();
    }
    Studio s;
};
}  // namespace

TEST_F(Drawing, FirstPageShowsThreeThumbnailsOverTheBackings) {
    s.runner.step();
    ofApp& a = *s.app;
    ASSERT_FALSE(frame().empty());
    EXPECT_EQ(frame()[0].kind, ofDrawCommand::Clear);
    EXPECT_EQ(frame()[0].color, ofColor(127, 255));
    // The two backings meet at x = 211 and span the window's width, 211 + 813 = 1024. The right
    // one stops where the cells begin.
    const ofDrawCommand* left = rect({0, 0, 211, 768}, true);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->color, backing);
    const ofDrawCommand* right = rect({211, 0, 813, 768 - 152.4375f}, true);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->color, backing);

    const std::vector<ofDrawCommand> cells = texturesAt(615.5625f);
    ASSERT_EQ(cells.size(), 3u);
    // The cells touch: each starts 271 after the one before and the third ends at 753 + 271 =
    // 1024. Images are drawn 152 high, in whole pixels, though a cell is 152.4375 high.
    const float xs[] = {211, 482, 753};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(cells[k].x, xs[k]);
        EXPECT_EQ(cells[k].w, 271);
        EXPECT_EQ(cells[k].h, 152);
        EXPECT_EQ(cells[k].texture, textureOf(k));
        EXPECT_EQ(cells[k].color, ofColor(255, 255, 255, 255));
    }
    // No selection, no frame.
    for (const ofDrawCommand& c : frame()) EXPECT_FALSE(c.kind == ofDrawCommand::Rect && c.color == ofColor(0, 255, 255));
    EXPECT_EQ(a.selectedLoop, -1);
}

TEST_F(Drawing, SecondPageOfFourLoopsShowsOnlyTheFourthWithTheSelectionFrame) {
    ofApp& a = *s.app;
    a.loopPage = 1;
    // These numbers count from 1: 4 is the loop at index 3, while 5 and 6 are past the last loop
    // and leave their cells empty. selectedLoop counts from 0.
    a.pageLoopNumbers = {4, 5, 6};
    a.selectedLoop = 4;  // the selection frame goes on cell 4 % 3, whatever the cell holds
    s.runner.step();
    const std::vector<ofDrawCommand> cells = texturesAt(615.5625f);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].x, 211);
    EXPECT_EQ(cells[0].texture, textureOf(3));

    const ofDrawCommand* selection = rect(a.thumbRects[1], false);
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->color, ofColor(0, 255, 255, 255));
    EXPECT_EQ(selection->lineWidth, 2);

    // Page numbers of 0 or less leave their cells empty too.
    a.pageLoopNumbers = {0, -1, 2};
    // Now 2 is the loop at index 1, drawn in the third cell because of its place in the list.
    s.runner.step();
    const std::vector<ofDrawCommand> only = texturesAt(615.5625f);
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0].x, 753);
}

TEST_F(Drawing, PreviewUnderTheTimelineAndPanelsPlaced) {
    ofApp& a = *s.app;
    s.runner.step();
    const float bottom = a.timeline.getBottomLeft().y;
    ASSERT_GT(bottom, 0);
    const std::vector<ofDrawCommand> preview = texturesAt(bottom);
    ASSERT_EQ(preview.size(), 1u);
    EXPECT_EQ(preview[0].x, a.videoRect.x);
    EXPECT_EQ(preview[0].w, 320);
    EXPECT_EQ(preview[0].h, 180);

    EXPECT_EQ(a.guiMatch->getRect().x, 0);
    EXPECT_EQ(a.guiMatch->getRect().y, static_cast<int>(bottom));
    EXPECT_EQ(a.guiLoops->getRect().x, 211);
    EXPECT_EQ(a.guiLoops->getRect().y, static_cast<int>(bottom + 180));
    EXPECT_EQ(a.guiLoops->getRect().width, 813);
    // The loop panel gets the height left between the preview and the cells.
    EXPECT_EQ(a.guiLoops->getRect().height, 768 - 152.4375f - 180 - bottom);
    EXPECT_TRUE(a.guiLoops->isVisible());

    // While a GIF export reads frames the preview goes; thumbnails, selection and timeline stay.
    a.exportingGif = true;
    a.selectedLoop = 0;
    s.runner.step();
    EXPECT_TRUE(texturesAt(bottom).empty());
    EXPECT_EQ(texturesAt(615.5625f).size(), 3u);
    EXPECT_NE(rect(a.thumbRects[0], false), nullptr);
    // The timeline draws its track's name in the track header.
    EXPECT_NE(s.runner.renderer().findText(a.videoTrack->getName()), nullptr);
}

TEST_F(Drawing, RefusedVideoDrawsNoTimelineAndHidesTheLoopPanel) {
    ofApp& a = *s.app;
    s.runner.step();
    const float bottom = a.timeline.getBottomLeft().y;
    // As the format check leaves it: nothing loaded, not ready.
    a.videoLoaded = false;
    a.videoReady = false;
    s.runner.step();
    // Right of the settings column and above the old timeline bottom only the clear and text may
    // remain.
    for (const ofDrawCommand& c : frame())
        EXPECT_FALSE(c.kind != ofDrawCommand::Clear && c.x >= 211 && c.y < bottom && c.kind != ofDrawCommand::Text)
            << c.kind << " at " << c.x << ", " << c.y;
    EXPECT_EQ(s.runner.renderer().findText(a.videoTrack->getName()), nullptr);
    EXPECT_FALSE(a.guiLoops->isVisible());
    EXPECT_TRUE(texturesAt(615.5625f).empty());

    // The two-line message: one text run, centred on its wider line, first baseline at 576.
    const std::string message =
        "The video loaded is not the proper format.\nPlease click 'Load Video' and choose a valid video file.";
    const ofDrawCommand* text = s.runner.renderer().findText(message);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->y, 576);
    // 617.5 is the middle of the area right of the settings column, 211 + 813 / 2, and 576 is
    // three quarters of the window height 768.
    EXPECT_FLOAT_EQ(text->x, 617.5f - a.font.getStringBoundingBox(message, 0, 0).width * 0.5f);
    EXPECT_FLOAT_EQ(a.font.getStringBoundingBox(message, 0, 0).width,
                    a.font.getStringBoundingBox("Please click 'Load Video' and choose a valid video file.", 0, 0).width);
}
