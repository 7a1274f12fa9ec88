#include "ofxUIFonts.h"

#include <algorithm>
#include <string>

#include "ofLog.h"
#include "ofxUIDefines.h"

namespace {
constexpr int kPoints[3] = {10, 8, 6};

int codeIndex(int sizeCode) { return sizeCode >= 0 && sizeCode <= 2 ? sizeCode : OFX_UI_FONT_SMALL; }

struct LineMetrics {
    float height, baseline;
};

// Measured once per size code from the font's own glyphs.
const LineMetrics& metrics(int sizeCode) {
    static LineMetrics lines[3];
    static bool measured[3] = {};
    const int i = codeIndex(sizeCode);
    if (!measured[i]) {
        const ofTrueTypeFont& font = ofxUIGetFont(i);
        if (font.isLoaded()) {
            std::string ascii;
            for (char c = 0x21; c < 0x7F; ++c) ascii += c;
            const ofRectangle ink = font.getStringInkBox(ascii, 0, 0);
            lines[i].height = std::max(1.0f, ink.height);
            lines[i].baseline = -ink.y;
        } else {
            // Without a font the layout still needs a line to stack widgets by.
            lines[i].height = kPoints[i] * OFX_UI_FONT_DPI / 72.0f;
            lines[i].baseline = lines[i].height;
        }
        measured[i] = true;
    }
    return lines[i];
}
}  // namespace

const ofTrueTypeFont& ofxUIGetFont(int sizeCode) {
    // Kept for the whole run and never destroyed, so no panel outlives its fonts at exit.
    static ofTrueTypeFont* fonts[3] = {};
    int i = codeIndex(sizeCode);
    if (!fonts[i]) {
        fonts[i] = new ofTrueTypeFont();
        if (!fonts[i]->loadFont("sans-serif", kPoints[i], true, false, false, 0.3f, OFX_UI_FONT_DPI))
            ofLogError("ofxUI") << "could not load the font sans-serif at " << kPoints[i] << " points";
    }
    return *fonts[i];
}

float ofxUIGetLineHeight(int sizeCode) { return metrics(sizeCode).height; }
float ofxUIGetBaseline(int sizeCode) { return metrics(sizeCode).baseline; }
float ofxUIGetLinePitch(int sizeCode) { return metrics(sizeCode).height + OFX_UI_GLOBAL_SPACING; }
