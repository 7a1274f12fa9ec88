// ofTrueTypeFont: text in a font family or file, measured with FreeType and drawn through the renderer.
// A family name such as "sans-serif" is resolved with fontconfig as the desktop resolves it. Metrics are
// the same with every renderer (the recording renderer records the text instead of drawing it).
// drawString's y is the baseline of the first line; a newline moves down one line height and back to x.
// Main thread for drawing; measuring is safe anywhere.
#pragma once

#include <memory>
#include <string>

#include "ofTypes.h"

class ofTrueTypeFont {
public:
    ofTrueTypeFont();
    ~ofTrueTypeFont();
    ofTrueTypeFont(const ofTrueTypeFont&) = default;
    ofTrueTypeFont& operator=(const ofTrueTypeFont&) = default;

    bool loadFont(std::string filename, int fontsize, bool bAntiAliased = true, bool bFullCharacterSet = false,
                  bool makeContours = false, float simplifyAmt = 0.3f, int dpi = 0);
    bool isLoaded() const;
    std::string getFontName() const;  // the name it was loaded with
    int getSize() const;

    void setLineHeight(float height);
    float getLineHeight() const;
    void setLetterSpacing(float spacing);
    float getLetterSpacing() const;
    // Distance from the baseline to the top of the tallest glyph, and below it.
    float getAscenderHeight() const;
    float getDescenderHeight() const;

    float stringWidth(const std::string& s) const;
    float stringHeight(const std::string& s) const;
    // The box the text covers when drawn at (x, y); for several lines, the widest line's width.
    ofRectangle getStringBoundingBox(const std::string& s, float x, float y) const;
    void drawString(const std::string& s, float x, float y) const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};
