// ofxUISpacer: a thin bar that separates groups of widgets. Raises no events, takes no input.
#pragma once

#include "ofxUIWidget.h"

class ofxUISpacer : public ofxUIWidget {
public:
    // w x h pixels; a negative height is taken as 0.
    ofxUISpacer(std::string name, float w, float h);
    void draw() override;
};
