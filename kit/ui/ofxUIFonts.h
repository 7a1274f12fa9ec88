// The panel kit's fonts: the "sans-serif" family at 10, 8 and 6 points for the size codes
// OFX_UI_FONT_LARGE, OFX_UI_FONT_MEDIUM and OFX_UI_FONT_SMALL, rendered at OFX_UI_FONT_DPI. Loaded on
// first use, shared by all panels. Main thread only.
#pragma once

#include "ofTrueTypeFont.h"

// The resolution of the panels' fonts, in dots per inch: the highest at which the studio's panels hold
// their contents with the kit's geometry (see ofxUIDefines.h).
constexpr int OFX_UI_FONT_DPI = 139;

// The font of a size code; a code outside 0..2 gives the small font.
const ofTrueTypeFont& ofxUIGetFont(int sizeCode);
// The height of one line of text in that font, in pixels (at least 1): from the top of the highest to the
// bottom of the lowest printable ASCII glyph, so that any such text drawn on the line stays inside it.
float ofxUIGetLineHeight(int sizeCode);
// How far below the top of a line its baseline lies, in pixels.
float ofxUIGetBaseline(int sizeCode);
// The distance between the tops of two lines of a paragraph: a line and the gap between two widgets, so
// that the lines of a text area lie as far apart as two labels.
float ofxUIGetLinePitch(int sizeCode);
