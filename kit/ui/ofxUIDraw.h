// Drawing helpers shared by the widgets (internal to the panel kit).
#pragma once

#include <string>

// Draws one line of text with its top at y (the baseline lies ofxUIGetBaseline lower); empty text draws
// nothing.
void ofxUIDrawText(const std::string& text, int sizeCode, float x, float y);
float ofxUITextWidth(const std::string& text, int sizeCode);
