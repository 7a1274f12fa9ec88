/*
 * Draws and measures single lines of text in the font of a size code; while that font is not
 * loaded, nothing is drawn and widths are 0.
 */
#include "ofxUIDraw.h"

#include "ofxUIFonts.h"

void ofxUIDrawText(const std::string& text, int sizeCode, float x, float y) {
    if (text.empty()) return;
    const ofTrueTypeFont& font = ofxUIGetFont(sizeCode);
    if (!font.isLoaded()) return;
    font.drawString(text, x, y + ofxUIGetBaseline(sizeCode));
}

float ofxUITextWidth(const std::string& text, int sizeCode) {
    const ofTrueTypeFont& font = ofxUIGetFont(sizeCode);
    return font.isLoaded() ? font.stringWidth(text) : 0.0f;
}
