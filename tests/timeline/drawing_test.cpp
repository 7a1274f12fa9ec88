/*
 * Checks what the timeline draws by searching the commands a recording renderer kept for the last
 * frame. A typical test loads a generated 30-frame clip, sets the state in question, runs one step
 * so that a frame is recorded, then looks up rectangles, lines or texts by position and colour.
 * The colour file is tested both through ofxTLColors alone and through a timeline that finds a
 * broken one in its data directory.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>

#include "ofTestVideo.h"
#include "timelineFixture.h"

namespace {
// The temporary stream closes at the end of the statement, so the file is complete on disk before
// a loader opens it.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Finds the first filled rectangle with exactly this geometry, or null. The floats are compared
// without tolerance, so expected values must be ones the layout hits exactly. The result points
// into the recorded frame: read it before the next step.
const ofDrawCommand* rectAt(const ofRecordingRenderer& r, float x, float y, float w, float h) {
    for (const auto& c : r.lastFrame())
        if (c.kind == ofDrawCommand::Rect && c.fill && c.x == x && c.y == y && c.w == w && c.h == h) return &c;
    return nullptr;
}
}  // namespace

TEST_F(TimelineTest, DrawsNothingBeforeSetup) {
    runner.step(1);
    for (const auto& c : runner.renderer().lastFrame()) EXPECT_EQ(c.kind, ofDrawCommand::Clear);
    EXPECT_EQ(timeline.getBottomLeft(), ofPoint(0, 0));
}

TEST_F(TimelineTest, LaysItselfOutAtTheTopOfTheWindow) {
    loadVideo(timelineTestVideo(30));
    EXPECT_EQ(timeline.getBottomLeft(), ofPoint(0, kBottom));
    timeline.setShowTicker(true);
    timeline.setFootersHidden(false);
    EXPECT_EQ(timeline.getBottomLeft(), ofPoint(0, kBottom + 16 + 6));
    // Ticker and footers together moved the bottom by 22 pixels. Both are hidden again before the
    // step, because the positions looked up below are those of the layout that ends at kBottom.
    timeline.setShowTicker(false);
    timeline.setFootersHidden(true);

    ofxTLColors builtIn;
    ofRecordingRenderer& r = runner.renderer();
    runner.step(1);
    const ofDrawCommand* header = rectAt(r, 0, kBodyTop - 18, 1024, 18);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->color, builtIn.header);  // the shipped file holds the built-in colours
    EXPECT_NE(rectAt(r, 0, kBodyTop, 1024, 60), nullptr);  // the track's body
    EXPECT_NE(rectAt(r, 0, kZoomY - 7, 1024, 14), nullptr);  // the zoom bar
    const ofDrawCommand* name = r.findText("clip.mp4");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->fontName, "sans-serif");
    EXPECT_EQ(name->fontSize, 9);
    // A recorded line keeps its second end point in w and h, so its lowest point is the larger of
    // y and h, not their sum.
    for (const auto& c : r.lastFrame()) EXPECT_LE(c.kind == ofDrawCommand::Line ? std::max(c.y, c.h) : c.y + c.h, kBottom);
}

// A file name from outside is UTF-8: its letters outside ASCII are drawn too, inside the header.
TEST_F(TimelineTest, TheHeaderShowsEveryLetterOfTheTrackName) {
    struct GlyphCapture : ofRecordingRenderer {
        // Counts the quads of each run, then passes it on to the base recorder, without which
        // findText would have nothing to find.
        void drawText(const ofTextRun& run, const ofStyle& style) override {
            glyphs[run.text] = run.quads.size();
            ofRecordingRenderer::drawText(run, style);
        }
        std::map<std::string, size_t> glyphs;
    };
    auto capture = std::make_shared<GlyphCapture>();
    ofSetCurrentRenderer(capture);
    const std::string name = "clip \xC3\xBCn\xC3\xAF \xD0\x96.mp4";  // "clip ünï Ж.mp4"
    loadVideo(timelineTestVideo(30), name);
    runner.step(1);
    const ofDrawCommand* text = capture->findText(name);
    ASSERT_NE(text, nullptr);
    // 4 for "clip", 3 for the second word and 5 for the last make 12. Counted as bytes they would
    // be 15, since three of the letters take two bytes each.
    EXPECT_EQ(capture->glyphs[name], 12u);  // every character but the two blanks
    EXPECT_GE(text->ink.y, kBodyTop - 18);  // inside the header, above the track's body
    EXPECT_LE(text->ink.y + text->ink.height, kBodyTop);
    EXPECT_GT(text->ink.width, 50);
}

TEST_F(TimelineTest, ThePlayheadAndTheRangeFollowTheFrames) {
    loadVideo(timelineTestVideo(30));
    timeline.setInPointAtFrame(0);
    // Positions are frame / 29 here, so 14.5 gives 0.5 and the band ends at x = 512. Frame 29
    // gives 1, which puts the playhead at x = 1024 once the whole range is in view.
    timeline.setOutPointAtFrame(29.0f / 2);
    seek(29);
    timeline.getZoomer()->setViewRange(ofRange(0.0f, 1.0f));
    ofRecordingRenderer& r = runner.renderer();
    runner.step(1);
    ofxTLColors c;
    bool playhead = false;
    for (const auto& cmd : r.lastFrame())
        if (cmd.kind == ofDrawCommand::Line && cmd.color == c.playhead && cmd.x == 1024) playhead = true;
    EXPECT_TRUE(playhead);
    const ofDrawCommand* band = rectAt(r, 0, 0, 512, 10);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->color, c.range);
}

TEST(TimelineColors, BrokenFilesFallBackWithOneLogLine) {
    const std::string dir = ofTestTempDir();
    // Eight of the nine colours; the ninth is kept apart so that a case can omit or spoil it.
    // Background comes first, so a loader that kept values read before the fault would show 1, 2,
    // 3, 4 instead of the built-in colour.
    const std::string all = R"(<color name="background" r="1" g="2" b="3" a="4"/>
        <color name="header" r="5" g="6" b="7" a="8"/> <color name="text" r="0" g="0" b="0" a="255"/>
        <color name="outline" r="0" g="0" b="0" a="255"/> <color name="playhead" r="0" g="0" b="0" a="255"/>
        <color name="range" r="0" g="0" b="0" a="255"/> <color name="handle" r="0" g="0" b="0" a="255"/>
        <color name="zoom" r="0" g="0" b="0" a="255"/>)";
    const std::string last = R"(<color name="zoomHandle" r="9" g="9" b="9" a="9"/>)";
    struct Case {
        const char* what;
        std::string text;  // empty: no file
    } broken[] = {
        {"missing", ""},
        {"not XML", "<colors><color name="},
        {"wrong root", "<palette>" + all + last + "</palette>"},
        {"a colour missing", "<colors>" + all + "</colors>"},
        {"a value out of range", "<colors>" + all + R"(<color name="zoomHandle" r="300" g="9" b="9" a="9"/></colors>)"},
        {"an unknown name", "<colors>" + all + last + R"(<color name="glow" r="1" g="1" b="1" a="1"/></colors>)"},
    };
    int n = 0;
    for (const Case& c : broken) {
        const std::string path = dir + "/colors" + std::to_string(n++) + ".xml";
        if (!c.text.empty()) writeFile(path, c.text);
        ofxTLColors colors;
        // A new capture for each case, so that the count covers this load alone.
        LogCapture log;
        EXPECT_FALSE(colors.load(path)) << c.what;
        EXPECT_EQ(log.lines.size(), 1u) << c.what;
        EXPECT_EQ(colors.background, ofxTLColors().background) << c.what;
    }
    const std::string good = dir + "/good.xml";
    writeFile(good, "<colors>" + all + last + "</colors>");
    ofxTLColors colors;
    LogCapture log;
    EXPECT_TRUE(colors.load(good));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(colors.background, ofColor(1, 2, 3, 4));
    EXPECT_EQ(colors.zoomHandle, ofColor(9, 9, 9, 9));
}

TEST_F(TimelineTest, ABrokenColoursFileIsReportedOnceAtSetup) {
    writeFile(dataDir + "/GUI/defaultColors.xml", "<colors>");
    // Capturing starts before the video is loaded and lasts through setup(), so a second report
    // from either call would make the count 2.
    LogCapture log;
    loadVideo(timelineTestVideo(30));
    timeline.setup();
    EXPECT_EQ(log.lines.size(), 1u);
    runner.step(1);
    const ofDrawCommand* header = rectAt(runner.renderer(), 0, kBodyTop - 18, 1024, 18);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->color, ofxTLColors().header);
}
