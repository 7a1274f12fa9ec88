/*
 * Turns the presses and releases a panel passes on into changes of one bool, then draws that bool.
 * Both kinds reach it through value_, which points at the caller's variable or at the button's
 * own. A handler returns true to have the panel raise an event, so the value is written before
 * returning.
 */
#include "ofxUIButton.h"

#include "ofGraphics.h"
#include "ofxUIDraw.h"
#include "ofxUIFonts.h"

namespace {
// Room around the text of a button, in pixels: beside it, and above and below its line.
constexpr float kInset = 3;
constexpr float kInsetY = 1;

float buttonHeight() { return ofxUIGetLineHeight(OFX_UI_FONT_SMALL) + 2 * kInsetY; }
}  // namespace

ofxUIButton::ofxUIButton(std::string name, bool* bound, bool initial, float w, float h)
    : ofxUIWidget(std::move(name)), value_(bound ? bound : &own_) {
    // With a bound variable, initial is ignored and the caller's present value stands.
    if (!bound) own_ = initial;
    setSize(w, h);
}

bool ofxUIButton::mousePressed(float, float) {
    *value_ = true;
    return true;
}

// A release outside the button clears the value too, so dragging off it does not leave it true.
bool ofxUIButton::mouseReleased(float, float, bool) {
    *value_ = false;
    return true;
}

ofxUILabelButton::ofxUILabelButton(std::string name, bool* bound, bool initial, bool justifyLeft, float w)
    : ofxUIButton(std::move(name), bound, initial, w, buttonHeight()), justifyLeft_(justifyLeft) {}

void ofxUILabelButton::draw() {
    ofSetColor(getValue() ? ofColor(185, 185, 185, 235) : fillColor_);
    ofRect(rect_);
    float textW = ofxUITextWidth(getName(), OFX_UI_FONT_SMALL);
    // Centred, a 53 pixel text in a 203 pixel button starts 75 pixels in; a text wider than the
    // button starts left of it.
    float x = justifyLeft_ ? rect_.x + kInset : rect_.x + (rect_.width - textW) / 2;
    ofSetColor(textColor_);
    ofxUIDrawText(getName(), OFX_UI_FONT_SMALL, x, rect_.y + kInsetY);
}

ofxUIToggle::ofxUIToggle(std::string name, bool* flag, float w)
    : ofxUIButton(std::move(name), flag, false, w, buttonHeight()) {}

bool ofxUIToggle::mousePressed(float, float) { return false; }

bool ofxUIToggle::mouseReleased(float, float, bool inside) {
    // Letting go off the toggle cancels the click: no flip and no event.
    if (!inside) return false;
    *value_ = !*value_;
    return true;
}

void ofxUIToggle::draw() {
    // The box is as wide as the row is high, so a height of 16 gives a mark of 10.
    float box = rect_.height;
    ofSetColor(fillColor_);
    ofRect(rect_.x, rect_.y, box, box);
    if (getValue()) {
        ofSetColor(230, 230, 230, 255);
        ofRect(rect_.x + kInset, rect_.y + kInset, box - 2 * kInset, box - 2 * kInset);
    }
    ofSetColor(textColor_);
    ofxUIDrawText(getName(), OFX_UI_FONT_SMALL, rect_.x + box + kInset, rect_.y + kInsetY);
}
