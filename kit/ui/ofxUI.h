// The panel kit: panels (ofxUICanvas, ofxUISuperCanvas) with spacers, labels, buttons, toggles, sliders,
// a range slider and text areas, reporting through ofxUIEventArgs.
#pragma once

#include "ofxUICanvas.h"
#include "ofxUIFonts.h"
