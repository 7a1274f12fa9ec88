#include "ofxUIFonts.h"

#include <algorithm>

#include "ofLog.h"
#include "ofxUIDefines.h"

namespace {
constexpr int kPoints[3] = {10, 8, 6};

int codeIndex(int sizeCode) { return sizeCode >= 0 && sizeCode <= 2 ? sizeCode : OFX_UI_FONT_SMALL; }
}  // namespace

const ofTrueTypeFont& ofxUIGetFont(int sizeCode) {
    // Kept for the whole run and never destroyed, so no panel outlives its fonts at exit.
    static ofTrueTypeFont* fonts[3] = {};
    int i = codeIndex(sizeCode);
    if (!fonts[i]) {
        fonts[i] = new ofTrueTypeFont();
        if (!fonts[i]->loadFont("sans-serif", kPoints[i]))
            ofLogError("ofxUI") << "could not load the font sans-serif at " << kPoints[i] << " points";
    }
    return *fonts[i];
}

float ofxUIGetLineHeight(int sizeCode) {
    const ofTrueTypeFont& font = ofxUIGetFont(sizeCode);
    // Without a font the layout still needs a line to stack widgets by.
    float h = font.isLoaded() ? font.getLineHeight() : kPoints[codeIndex(sizeCode)] * 1.5f;
    return std::max(1.0f, h);
}
