// The glyphs of one font file at one size, for ofTrueTypeFont: metrics, and a coverage atlas that grows as
// characters are first asked for.
// Supports: a family or pattern resolved with fontconfig ("sans-serif", "DejaVu Sans:bold"), or a path to a
// font file FreeType reads; any Unicode character: one the font lacks is drawn as the font's missing-glyph
// box. Control characters (U+0000..U+001F, U+007F..U+009F) have no glyph.
// Not: kerning, shaping, right-to-left text, colour glyphs, fallback to other fonts.
// Thread-safe: every entry may be called on any thread (the face is used under a lock).
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ofPixels.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

struct ofGlyphInfo {
    float advance = 0;          // pen advance in pixels, before letter spacing
    int left = 0, top = 0;      // bitmap offset from the pen position (top: above the baseline)
    int width = 0, height = 0;  // bitmap size in pixels (0 for blanks)
    int atlasX = 0, atlasY = 0; // bitmap position in the atlas; a glyph never moves once placed
};

class ofFontGlyphs {
public:
    ofFontGlyphs() = default;
    ~ofFontGlyphs();
    ofFontGlyphs(const ofFontGlyphs&) = delete;
    ofFontGlyphs& operator=(const ofFontGlyphs&) = delete;

    // Opens file at sizePx pixels per em, anti-aliased or one bit per pixel. Returns false (with an error
    // logged) when the file cannot be read as a font. Called once, before any other entry.
    bool open(const std::string& file, float sizePx, bool antialiased);

    const std::string& file() const { return file_; }
    float ascender() const { return ascender_; }    // above the baseline, pixels
    float descender() const { return descender_; }  // below the baseline, positive, pixels
    float lineHeight() const { return lineHeight_; } // the font's own baseline-to-baseline distance

    // The glyph of a character, rendered into the atlas when it is first asked for; none for a control
    // character (it draws nothing and takes no room).
    std::optional<ofGlyphInfo> glyph(char32_t c);

    // A counter that changes whenever a glyph is added to the atlas, and a copy of the atlas (one channel:
    // 0 no ink, 255 full coverage; 512 pixels wide, growing downwards).
    unsigned atlasVersion() const;
    ofPixels atlas() const;

private:
    std::optional<ofGlyphInfo> render(unsigned glyphIndex);
    void place(ofGlyphInfo& info, const std::vector<unsigned char>& coverage);

    mutable std::mutex mutex_;
    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
    int loadFlags_ = 0;
    std::string file_;
    float ascender_ = 0, descender_ = 0, lineHeight_ = 0;
    std::map<char32_t, ofGlyphInfo> glyphs_;
    std::optional<ofGlyphInfo> missing_;  // the missing-glyph box, rendered once
    ofPixels atlas_;
    int penX_ = 0, penY_ = 0, rowHeight_ = 0;  // where the next glyph goes in the atlas
    unsigned version_ = 0;
};

// The file fontconfig picks for a family or pattern; a name that is an existing file is returned as it is.
// "" when nothing matches.
std::string ofResolveFontFile(const std::string& name);
