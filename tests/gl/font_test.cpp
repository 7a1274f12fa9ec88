#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

TEST(Font, LoadsFamilyAndFileWithPointsAt96Dpi) {
    ofTrueTypeFont f = appFont();
    ASSERT_TRUE(f.isLoaded());
    EXPECT_EQ(f.getFontName(), "sans-serif");
    EXPECT_EQ(f.getSize(), 15);
    EXPECT_NE(f.getFontFile().find("DejaVuSans"), std::string::npos) << f.getFontFile();
    // 15 points at 96 dpi: an em of 20 pixels. DejaVu Sans: ascender 0.928 em, descender 0.236 em, line gap
    // 1.164 em (rounded by hinting).
    EXPECT_NEAR(f.getAscenderHeight(), 18.6, 1);
    EXPECT_NEAR(f.getDescenderHeight(), 4.7, 1);
    EXPECT_NEAR(f.getLineHeight(), 23.3, 1);
    // A capital is about 0.73 em high.
    EXPECT_NEAR(f.getStringInkBox("H", 0, 0).height, 14.6, 1);

    ofTrueTypeFont byFile;
    ASSERT_TRUE(byFile.loadFont(f.getFontFile(), 15));
    EXPECT_FLOAT_EQ(byFile.stringWidth("Load Video"), f.stringWidth("Load Video"));

    // An explicit resolution scales from the same points: 144 dpi is 1.5 times 96, 72 dpi three quarters.
    for (const auto& [dpi, scale] : {std::pair{144, 1.5f}, std::pair{72, 0.75f}}) {
        ofTrueTypeFont at;
        ASSERT_TRUE(at.loadFont("sans-serif", 15, true, false, false, 0.3f, dpi));
        EXPECT_NEAR(at.stringWidth("Load Video"), scale * f.stringWidth("Load Video"), 3) << dpi;
    }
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

TEST(Font, EveryCharacterIsLoadedWhenFirstNeededAndMissingOnesShowTheBox) {
    ofHeadlessRunner runner;
    auto capture = std::make_shared<RunCapture>();
    ofSetCurrentRenderer(capture);
    // A font without the full character set has no Latin-1 glyph up front; it draws them all the same.
    ofTrueTypeFont f;
    ASSERT_TRUE(f.loadFont("sans-serif", 9));
    auto draw = [&](const std::string& s) {
        capture->beginFrame(1024, 768);
        f.drawString(s, 10, 50);
        capture->endFrame();
        return capture->lastRun;
    };
    auto atlasRegion = [&](const ofTextRun& run, size_t i) {
        const ofPixels* atlas = capture->texturePixels(run.atlasTexture);
        const ofGlyphQuad& q = run.quads[i];
        std::vector<unsigned char> out;
        for (int y = int(std::lround(q.v0 * atlas->getHeight())); y < int(std::lround(q.v1 * atlas->getHeight())); ++y)
            for (int x = int(std::lround(q.u0 * atlas->getWidth())); x < int(std::lround(q.u1 * atlas->getWidth())); ++x)
                out.push_back((*atlas)[size_t(y) * atlas->getWidth() + x]);
        return out;
    };

    const ofTextRun plain = draw("wide clip uni.mp4");
    const int uploads = capture->uploads();
    const ofTextRun accented = draw("wide clip \xC3\xBCn\xC3\xAF.mp4");  // "wide clip ünï.mp4"
    EXPECT_EQ(capture->uploads(), uploads + 1);  // the atlas grew by two glyphs
    ASSERT_EQ(accented.quads.size(), plain.quads.size());  // every letter has its glyph
    EXPECT_NE(atlasRegion(accented, 8), atlasRegion(plain, 8));  // ü is not u
    EXPECT_NE(atlasRegion(accented, 10), atlasRegion(plain, 10));
    EXPECT_LT(accented.quads[8].y0, plain.quads[8].y0);  // the dots stand above the u
    EXPECT_FLOAT_EQ(f.stringWidth("\xC3\xBC"), f.stringWidth("u"));
    draw("wide clip \xC3\xBCn\xC3\xAF.mp4");
    EXPECT_EQ(capture->uploads(), uploads + 1);  // nothing new: no upload

    // Characters the font lacks (CJK, a private-use code point) draw the font's missing-glyph box: one
    // glyph with ink, the same for each of them.
    const ofTextRun missing = draw("a\xE4\xB8\xAD\xEE\x80\x80" "b");  // a U+4E2D U+E000 b
    ASSERT_EQ(missing.quads.size(), 4u);
    const std::vector<unsigned char> box = atlasRegion(missing, 1);
    EXPECT_EQ(atlasRegion(missing, 2), box);
    EXPECT_GT(std::count_if(box.begin(), box.end(), [](unsigned char v) { return v > 128; }), 10);
    EXPECT_GT(f.stringWidth("a\xE4\xB8\xAD"), f.stringWidth("a"));

    // Many new characters grow the atlas; glyphs already there keep their place and their pixels.
    const ofTextRun before = draw("Ab");
    const std::vector<unsigned char> a0 = atlasRegion(before, 0);
    const int heightBefore = capture->texturePixels(before.atlasTexture)->getHeight();
    std::string many;
    for (char32_t c = 0x400; c < 0x500; ++c)  // Cyrillic, UTF-8 in two bytes
        many += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    draw(many);
    const ofTextRun after = draw("Ab");
    EXPECT_GT(capture->texturePixels(after.atlasTexture)->getHeight(), heightBefore);
    EXPECT_EQ(atlasRegion(after, 0), a0);

    // Control characters draw nothing and take no room; broken UTF-8 is read as Latin-1 bytes rather than
    // running past the end.
    EXPECT_FLOAT_EQ(f.stringWidth("a\tb\r"), f.stringWidth("ab"));
    EXPECT_EQ(draw("a\tb").quads.size(), 2u);
    EXPECT_GT(f.stringWidth("a\xC3"), f.stringWidth("a"));
    EXPECT_FLOAT_EQ(f.stringWidth("a\xE2\x82"), f.stringWidth("a\xC3\xA2"));
}

TEST(Font, InkBoxIsWhereTheGlyphsArePainted) {
    ofHeadlessRunner runner;
    auto capture = std::make_shared<RunCapture>();
    ofSetCurrentRenderer(capture);
    ofTrueTypeFont f = appFont();
    for (const std::string s : {"Loop Info", "   Frame In: 0", "gjpqy|", "two\nlines"}) {
        capture->beginFrame(1024, 768);
        f.drawString(s, 100.4f, 200.6f);
        capture->endFrame();
        const ofTextRun& run = capture->lastRun;
        const ofRectangle ink = f.getStringInkBox(s, 100.4f, 200.6f);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const ofGlyphQuad& q : run.quads) {
            x0 = std::min(x0, q.x0), y0 = std::min(y0, q.y0), x1 = std::max(x1, q.x1), y1 = std::max(y1, q.y1);
        }
        EXPECT_EQ(ink, ofRectangle(x0, y0, x1 - x0, y1 - y0)) << s;
        EXPECT_EQ(capture->findText(s)->ink, ink) << s;  // the recorder keeps the same box
        // Within the layout box, which reaches from the ascender to the descender over the advances.
        const ofRectangle box = f.getStringBoundingBox(s, 100.4f, 200.6f);
        EXPECT_GE(ink.x, box.x - 1) << s;
        EXPECT_LE(ink.y + ink.height, box.y + box.height + 1) << s;
        EXPECT_GE(ink.y, box.y - 1) << s;
    }
    EXPECT_EQ(f.getStringInkBox("   ", 5, 6), ofRectangle(5, 6, 0, 0));
    EXPECT_EQ(f.getStringInkBox("", 5, 6), ofRectangle(5, 6, 0, 0));
}

// Measuring is safe on any thread, also while characters are loaded for the first time.
TEST(Font, MeasuringNewCharactersOnTwoThreadsGivesTheSameWidths) {
    ofTrueTypeFont f;
    ASSERT_TRUE(f.loadFont("sans-serif", 9));
    ofTrueTypeFont reference;
    ASSERT_TRUE(reference.loadFont("sans-serif", 9));
    auto text = [](char32_t first) {
        std::string s;
        for (char32_t c = first; c < first + 0x60; ++c) s += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        return s;
    };
    float widths[2] = {};
    std::thread other([&] { widths[1] = f.stringWidth(text(0x370)); });
    widths[0] = f.stringWidth(text(0x410));
    other.join();
    EXPECT_FLOAT_EQ(widths[0], reference.stringWidth(text(0x410)));
    EXPECT_FLOAT_EQ(widths[1], reference.stringWidth(text(0x370)));
}
