// ofTrueTypeFont: text in a font family or file, measured with FreeType and drawn through the renderer.
// A family name such as "sans-serif" is resolved with fontconfig as the desktop resolves it. Metrics are
// the same with every renderer (the recording renderer records the text instead of drawing it).
// drawString's y is the baseline of the first line; a newline moves down one line height and back to x.
// Sizes are points at 96 dpi unless a dpi is given (a 15-point font has an em of 20 pixels).
// Letter spacing multiplies every advance (1 = the font's own); the line height starts as the font's own.
// Text is UTF-8 (a byte that starts no valid sequence is read as the Latin-1 character of its value). Every
// character's glyph is loaded when a text first needs it; a character the font lacks is drawn as the
// font's missing-glyph box, and control characters draw nothing. Copies are independent; they share the
// rendered glyphs.
// Main thread for loading and drawing (drawing creates and updates the atlas texture in the current
// renderer); measuring a loaded font is safe on any thread.
#pragma once

#include <memory>
#include <string>

#include "ofTypes.h"

class ofTrueTypeFont {
public:
    ofTrueTypeFont();
    ~ofTrueTypeFont();
    ofTrueTypeFont(const ofTrueTypeFont& other);
    ofTrueTypeFont& operator=(const ofTrueTypeFont& other);

    // Loads a family (resolved with fontconfig) or a font file at fontsize points; dpi 0 means 96.
    // Printable ASCII is rendered at once, with the full character set Latin-1 too; other characters when
    // first used. Contours are not made (makeContours and simplifyAmt are accepted and ignored). Returns
    // false, logs an error and leaves the font unloaded when no font can be read.
    bool loadFont(std::string filename, int fontsize, bool bAntiAliased = true, bool bFullCharacterSet = false,
                  bool makeContours = false, float simplifyAmt = 0.3f, int dpi = 0);
    // The font file in use ("" when not loaded).
    std::string getFontFile() const;
    bool isLoaded() const;
    std::string getFontName() const;  // the name it was loaded with
    int getSize() const;

    void setLineHeight(float height);
    float getLineHeight() const;
    void setLetterSpacing(float spacing);
    float getLetterSpacing() const;
    // The font's ascender (above the baseline) and descender (below it, positive), in pixels.
    float getAscenderHeight() const;
    float getDescenderHeight() const;

    float stringWidth(const std::string& s) const;
    float stringHeight(const std::string& s) const;
    // The box the text covers when drawn at (x, y): from x over the widest line's advance (blanks count),
    // from the first line's ascender to the last line's descender. Empty text: (x, y, 0, 0).
    ofRectangle getStringBoundingBox(const std::string& s, float x, float y) const;
    // The box the glyphs' pixels cover when drawn at (x, y), in whole pixels as drawString places them.
    // No ink (empty text, blanks only): (x, y, 0, 0).
    ofRectangle getStringInkBox(const std::string& s, float x, float y) const;
    // Hands the text to the current renderer as one ofTextRun at (x, y) plus the current translation.
    void drawString(const std::string& s, float x, float y) const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};
