/*
 * Keeps a widget's state and the colours that follow from it, and supplies input hooks that
 * decline everything until a derived class overrides them.
 */
#include "ofxUIWidget.h"

// A virtual call in a constructor does not reach a derived override, so these are the base
// colours.
ofxUIWidget::ofxUIWidget(std::string name) : name_(std::move(name)) { ofxUIWidget::stateChange(); }

void ofxUIWidget::setVisible(bool visible) { visible_ = visible; }

void ofxUIWidget::setState(int state) {
    if (state == state_) return;
    state_ = state;
    stateChange();
}

void ofxUIWidget::stateChange() {
    switch (state_) {
        case OFX_UI_STATE_OVER: fillColor_ = ofColor(120, 120, 120, 220); break;
        case OFX_UI_STATE_DOWN: fillColor_ = ofColor(185, 185, 185, 235); break;
        default: fillColor_ = ofColor(80, 80, 80, 200); break;
    }
    textColor_ = ofColor(235, 235, 235, 255);
}

bool ofxUIWidget::mousePressed(float, float) { return false; }
bool ofxUIWidget::mouseDragged(float, float) { return false; }
bool ofxUIWidget::mouseReleased(float, float, bool) { return false; }
bool ofxUIWidget::keyPressed(int) { return false; }

void ofxUIWidget::setSize(float w, float h) {
    rect_.width = w;
    rect_.height = h;
}
