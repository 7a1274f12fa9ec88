// Turning a font name into glyph metrics and a coverage atlas, for ofTrueTypeFont.
// Supports: a family or pattern resolved with fontconfig ("sans-serif", "DejaVu Sans:bold"), or a path to a
// font file FreeType reads; the printable ASCII range, plus Latin-1 (U+00A0..U+00FF) when asked for.
// Not: kerning, shaping, right-to-left text, colour glyphs, code points outside the loaded range.
// Everything here runs on the calling thread and keeps no FreeType state after it returns.
#pragma once

#include <map>
#include <string>

#include "ofPixels.h"

struct ofGlyphInfo {
    float advance = 0;          // pen advance in pixels, before letter spacing
    int left = 0, top = 0;      // bitmap offset from the pen position (top: above the baseline)
    int width = 0, height = 0;  // bitmap size in pixels (0 for blanks)
    int atlasX = 0, atlasY = 0; // bitmap position in the atlas
};

struct ofFontGlyphs {
    std::string file;     // the font file that was opened
    float ascender = 0;   // font's ascender and descender in pixels (descender positive, below baseline)
    float descender = 0;
    float lineHeight = 0; // the font's own baseline-to-baseline distance
    std::map<char32_t, ofGlyphInfo> glyphs;
    ofPixels atlas;       // one channel: 0 no ink, 255 full coverage
};

// The file fontconfig picks for a family or pattern; a name that is an existing file is returned as it is.
// "" when nothing matches.
std::string ofResolveFontFile(const std::string& name);

// Renders the glyphs of file at sizePx pixels per em. Returns false (with an error logged) when the file
// cannot be read as a font.
bool ofLoadFontGlyphs(const std::string& file, float sizePx, bool antialiased, bool latin1, ofFontGlyphs& out);
