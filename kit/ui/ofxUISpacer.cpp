/*
 * Draws a spacer as a translucent grey rectangle that fills its whole place.
 */
#include "ofxUISpacer.h"

#include <algorithm>

#include "ofGraphics.h"

ofxUISpacer::ofxUISpacer(std::string name, float w, float h) : ofxUIWidget(std::move(name)) {
    setSize(w, std::max(0.0f, h));
}

void ofxUISpacer::draw() {
    ofSetColor(200, 200, 200, 150);
    ofRect(rect_);
}
