// The panel kit's fonts: the "sans-serif" family at 10, 8 and 6 points for the size codes
// OFX_UI_FONT_LARGE, OFX_UI_FONT_MEDIUM and OFX_UI_FONT_SMALL. Loaded on first use, shared by all panels.
// Main thread only.
#pragma once

#include "ofTrueTypeFont.h"

// The font of a size code; a code outside 0..2 gives the small font.
const ofTrueTypeFont& ofxUIGetFont(int sizeCode);
// The height of one line of text in that font, in pixels (at least 1).
float ofxUIGetLineHeight(int sizeCode);
