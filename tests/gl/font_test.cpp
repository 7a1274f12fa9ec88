#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "ofGraphics.h"
#include "ofHeadless.h"
#include "ofTestVideo.h"
#include "ofTrueTypeFont.h"

namespace {

// Keeps the last text run whole (with its glyph quads) besides recording it.
class RunCapture : public ofRecordingRenderer {
public:
    void drawText(const ofTextRun& run, const ofStyle& style) override {
        lastRun = run;
        ofRecordingRenderer::drawText(run, style);
    }
    ofTextRun lastRun;
};

ofTrueTypeFont appFont() {
    ofTrueTypeFont f;
    EXPECT_TRUE(f.loadFont("sans-serif", 15, true, true, false, 0.3f, 0));
    return f;
}

}  // namespace

TEST(Font, LoadsFamilyAndFileWithSizeInPixels) {
    ofTrueTypeFont f = appFont();
    ASSERT_TRUE(f.isLoaded());
    EXPECT_EQ(f.getFontName(), "sans-serif");
    EXPECT_EQ(f.getSize(), 15);
    EXPECT_NE(f.getFontFile().find("DejaVuSans"), std::string::npos) << f.getFontFile();
    // DejaVu Sans: ascender 0.928 em, descender 0.236 em, line gap 1.164 em (at 15 px, rounded by hinting).
    EXPECT_NEAR(f.getAscenderHeight(), 14, 1);
    EXPECT_NEAR(f.getDescenderHeight(), 4, 1);
    EXPECT_NEAR(f.getLineHeight(), 17.5, 1);

    ofTrueTypeFont byFile;
    ASSERT_TRUE(byFile.loadFont(f.getFontFile(), 15));
    EXPECT_FLOAT_EQ(byFile.stringWidth("Load Video"), f.stringWidth("Load Video"));

    ofTrueTypeFont at144;
    ASSERT_TRUE(at144.loadFont("sans-serif", 15, true, false, false, 0.3f, 144));
    EXPECT_NEAR(at144.stringWidth("Load Video"), 2 * f.stringWidth("Load Video"), 3);
}

TEST(Font, UnreadableNamesFailCleanly) {
    for (const std::string name : {"/no/such/font.ttf", "missing.otf", ""}) {
        ofTrueTypeFont f;
        EXPECT_FALSE(f.loadFont(name, 15)) << name;
        EXPECT_FALSE(f.isLoaded());
        EXPECT_EQ(f.stringWidth("abc"), 0);
        f.drawString("abc", 0, 0);  // draws nothing, does not crash
    }
    // A file that is not a font.
    const std::string notAFont = ofTestTempDir() + "/notes.ttf";
    std::ofstream(notAFont) << "not a font";
    ofTrueTypeFont f;
    EXPECT_FALSE(f.loadFont(notAFont, 15));
    EXPECT_FALSE(f.isLoaded());
    ofTrueTypeFont zero;
    EXPECT_FALSE(zero.loadFont("sans-serif", 0));
}

TEST(Font, WidthGrowsWithLetterSpacingAndLength) {
    ofTrueTypeFont f = appFont();
    const std::string text = "No video loaded.";
    float w1 = f.stringWidth(text);
    f.setLetterSpacing(1.035f);
    float w2 = f.stringWidth(text);
    EXPECT_GT(w2, w1);
    EXPECT_NEAR(w2, w1 * 1.035f, 0.01f);
    EXPECT_GT(f.stringWidth(text + "x"), w2);
    // Leading blanks count, as the panels centre their texts with them.
    EXPECT_GT(f.stringWidth("   Loops"), f.stringWidth("Loops"));
}

TEST(Font, TwoLinesAreOneLineHeightApartAndTheBoxIsTheWiderLine) {
    ofTrueTypeFont f = appFont();
    f.setLineHeight(34);
    f.setLetterSpacing(1.035f);
    const std::string first = "The video loaded is not the proper format.";
    const std::string second = "Please click 'Load Video' and choose a valid video file.";
    ofRectangle one = f.getStringBoundingBox(second, 0, 0);
    ofRectangle both = f.getStringBoundingBox(first + "\n" + second, 0, 0);
    ofRectangle swapped = f.getStringBoundingBox(second + "\n" + first, 0, 0);
    EXPECT_GT(one.width, f.stringWidth(first));
    EXPECT_FLOAT_EQ(both.width, one.width);
    EXPECT_FLOAT_EQ(swapped.width, one.width);
    EXPECT_FLOAT_EQ(both.height, one.height + 34);
    EXPECT_FLOAT_EQ(one.y, -f.getAscenderHeight());

    ofRectangle at = f.getStringBoundingBox(second, 100, 50);
    EXPECT_FLOAT_EQ(at.x, 100);
    EXPECT_FLOAT_EQ(at.y, 50 - f.getAscenderHeight());
    EXPECT_EQ(f.getStringBoundingBox("", 7, 8), ofRectangle(7, 8, 0, 0));
}

TEST(Font, DrawStringRecordsTheRunTranslatedWithGlyphQuads) {
    ofHeadlessRunner runner;
    auto capture = std::make_shared<RunCapture>();
    ofSetCurrentRenderer(capture);
    ofTrueTypeFont f = appFont();
    f.setLineHeight(34);

    capture->beginFrame(1024, 768);
    ofPushMatrix();
    ofTranslate(10, 20);
    ofSetColor(255, 0, 0);
    f.drawString("Ab\ncd", 100, 576);
    ofPopMatrix();
    capture->endFrame();

    const ofDrawCommand* t = capture->findText("Ab\ncd");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->fontName, "sans-serif");
    EXPECT_EQ(t->fontSize, 15);
    EXPECT_FLOAT_EQ(t->x, 110);
    EXPECT_FLOAT_EQ(t->y, 596);
    EXPECT_EQ(t->color, ofColor(255, 0, 0));

    // The atlas is a one-channel texture of the current renderer holding ink.
    const ofTextRun& run = capture->lastRun;
    ASSERT_GT(run.atlasTexture, 0);
    const ofPixels* atlas = capture->texturePixels(run.atlasTexture);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getNumChannels(), 1);
    ASSERT_EQ(run.quads.size(), 4u);
    // "A" starts at the pen and sits on the first baseline; "c" is one line height lower, back at x.
    EXPECT_NEAR(run.quads[0].x0, 110, 1);
    EXPECT_NEAR(run.quads[0].y1, 596, 1);
    EXPECT_NEAR(run.quads[2].x0, 110, 2);
    EXPECT_NEAR(run.quads[2].y1, 596 + 34, 1);
    EXPECT_GT(run.quads[1].x0, run.quads[0].x0);
    // Every quad maps to a region of the atlas that has ink.
    for (const auto& q : run.quads) {
        ASSERT_LT(q.u0, q.u1);
        ASSERT_LT(q.v0, q.v1);
        int ink = 0;
        for (int y = int(q.v0 * atlas->getHeight()); y < int(q.v1 * atlas->getHeight()); ++y)
            for (int x = int(q.u0 * atlas->getWidth()); x < int(q.u1 * atlas->getWidth()); ++x)
                ink += (*atlas)[size_t(y) * atlas->getWidth() + x] > 128;
        EXPECT_GT(ink, 3);
    }
    // The atlas is made once per renderer.
    int uploads = capture->uploads();
    capture->beginFrame(1024, 768);
    f.drawString("Ab", 0, 20);
    capture->endFrame();
    EXPECT_EQ(capture->uploads(), uploads);
}

TEST(Font, CopiesAreIndependentAndShareGlyphs) {
    ofTrueTypeFont a = appFont();
    ofTrueTypeFont b = a;
    b.setLineHeight(50);
    b.setLetterSpacing(2);
    EXPECT_NE(a.getLineHeight(), 50);
    EXPECT_FLOAT_EQ(a.getLetterSpacing(), 1);
    EXPECT_TRUE(b.isLoaded());
    EXPECT_GT(b.stringWidth("abc"), a.stringWidth("abc"));
}

TEST(Font, UnknownCharactersAreLeftOutAndLatin1NeedsTheFullSet) {
    ofTrueTypeFont full = appFont();
    ofTrueTypeFont ascii;
    ASSERT_TRUE(ascii.loadFont("sans-serif", 15, true, false));
    const std::string e = "\xC3\xA9";  // U+00E9 in UTF-8
    EXPECT_GT(full.stringWidth("a" + e), full.stringWidth("a"));
    EXPECT_FLOAT_EQ(ascii.stringWidth("a" + e), ascii.stringWidth("a"));
    // Broken UTF-8 is read as Latin-1 bytes rather than running past the end.
    EXPECT_GT(full.stringWidth("a\xC3"), full.stringWidth("a"));
    EXPECT_FLOAT_EQ(full.stringWidth("a\xE2\x82"), full.stringWidth("a\xC3\xA2"));
}
