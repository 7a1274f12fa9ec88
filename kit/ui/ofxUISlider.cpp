/*
 * Turns pointer positions and arrow keys into values within a range and draws them as a partly
 * filled bar with a caption below. An input hook writes the new value through a setter to the
 * bound member, then returns whether the trigger type asks for an event. Getters clamp on each
 * read, so a member set out of range from elsewhere keeps its content until the next write. The
 * range slider also remembers, from press to release, which of its two handles moves.
 */
#include "ofxUISlider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ofEvents.h"
#include "ofGraphics.h"
#include "ofUtils.h"
#include "ofxUIDraw.h"
#include "ofxUIFonts.h"

namespace {
constexpr float kBarHeight = 12;
constexpr float kInset = 2;

// v within [lo, hi]; a value that is not a number counts as lo.
template <typename T>
T clampTo(T v, T lo, T hi) {
    // The negated comparison is also true for NaN, which a plain v < lo would let through to be
    // returned.
    if (!(v >= lo)) return lo;
    return v > hi ? hi : v;
}

// +1 for the keys that increase a slider, -1 for those that decrease it, 0 for any other key.
int arrowDirection(int key) {
    if (key == OF_KEY_RIGHT || key == OF_KEY_UP) return 1;
    if (key == OF_KEY_LEFT || key == OF_KEY_DOWN) return -1;
    return 0;
}

float sliderHeight() { return kBarHeight + kInset + ofxUIGetLineHeight(OFX_UI_FONT_SMALL); }

// The name at the left and the value text at the right, under the bar.
void drawCaption(const ofRectangle& r, const std::string& name, const std::string& value, const ofColor& c) {
    ofSetColor(c);
    float y = r.y + kBarHeight + kInset;
    ofxUIDrawText(name, OFX_UI_FONT_SMALL, r.x, y);
    ofxUIDrawText(value, OFX_UI_FONT_SMALL, r.x + r.width - ofxUITextWidth(value, OFX_UI_FONT_SMALL), y);
}
}  // namespace

// A bound member is not written here: with a range of 0 to 10 and a member at 15, it stays 15
// while getValue gives 10.
template <typename T>
ofxUISlider_<T>::ofxUISlider_(std::string name, T min, T max, T* bound, float w)
    : ofxUIWidget(std::move(name)), min_(std::min(min, max)), max_(std::max(min, max)),
      value_(bound ? bound : &own_), own_(min_) {
    setSize(w, sliderHeight());
}

template <typename T>
T ofxUISlider_<T>::getValue() const {
    return clampTo(*value_, min_, max_);
}

template <typename T>
void ofxUISlider_<T>::setValue(T v) {
    *value_ = clampTo(v, min_, max_);
}

// 50 pixels into a bar 200 wide gives t 0.25, which is 2.5 in a range of 0 to 10. Positions beyond
// an end give that end; a zero width gives min.
template <typename T>
T ofxUISlider_<T>::fromX(float x) const {
    float t = rect_.width > 0 ? clampTo((x - rect_.x) / rect_.width, 0.0f, 1.0f) : 0.0f;
    return static_cast<T>(min_ + (max_ - min_) * t);
}

template <typename T>
bool ofxUISlider_<T>::mousePressed(float x, float) {
    setValue(fromX(x));
    return getTriggerType() & OFX_UI_TRIGGER_BEGIN;
}

template <typename T>
bool ofxUISlider_<T>::mouseDragged(float x, float) {
    setValue(fromX(x));
    return getTriggerType() & OFX_UI_TRIGGER_CHANGE;
}

template <typename T>
bool ofxUISlider_<T>::mouseReleased(float x, float, bool) {
    setValue(fromX(x));
    return getTriggerType() & OFX_UI_TRIGGER_END;
}

template <typename T>
bool ofxUISlider_<T>::keyPressed(int key) {
    int dir = arrowDirection(key);
    if (dir == 0 || getState() != OFX_UI_STATE_OVER) return false;
    // setValue stops the step at the ends; the event is reported even when the value was already
    // there.
    setValue(static_cast<T>(getValue() + dir * (max_ - min_) / 100));
    return getTriggerType() != OFX_UI_TRIGGER_NONE;
}

template <typename T>
void ofxUISlider_<T>::draw() {
    T v = getValue();
    float t = max_ > min_ ? static_cast<float>(v - min_) / static_cast<float>(max_ - min_) : 0.0f;
    ofSetColor(40, 40, 40, 200);
    ofRect(rect_.x, rect_.y, rect_.width, kBarHeight);
    ofSetColor(fillColor_);
    ofRect(rect_.x, rect_.y, rect_.width * t, kBarHeight);
    drawCaption(rect_, getName(), ofToString(v, 2), textColor_);
}

// The member functions are defined in this source file, so other files can link only against the
// types instantiated here.
template class ofxUISlider_<float>;

ofxUIRangeSlider::ofxUIRangeSlider(std::string name, float min, float max, float* low, float* high, float w)
    : ofxUIWidget(std::move(name)), min_(std::min(min, max)), max_(std::max(min, max)),
      low_(low ? low : &ownLow_), high_(high ? high : &ownHigh_), ownLow_(min_), ownHigh_(max_) {
    setSize(w, sliderHeight());
}

float ofxUIRangeSlider::getValueLow() const { return clampTo(*low_, min_, max_); }

// The low value wins a conflict: in a range of 0 to 10, bound members low 8 and high 3 read as 8
// and 8.
float ofxUIRangeSlider::getValueHigh() const { return clampTo(*high_, getValueLow(), max_); }

void ofxUIRangeSlider::setValueLow(float v) { *low_ = clampTo(v, min_, getValueHigh()); }

void ofxUIRangeSlider::setValueHigh(float v) { *high_ = clampTo(v, getValueLow(), max_); }

float ofxUIRangeSlider::fromX(float x) const {
    float t = rect_.width > 0 ? clampTo((x - rect_.x) / rect_.width, 0.0f, 1.0f) : 0.0f;
    return min_ + (max_ - min_) * t;
}

// The handle chosen at the press stays chosen for the drag; the setters stop it at the other one,
// so the two cannot cross.
void ofxUIRangeSlider::moveHandle(float x) {
    if (draggingHigh_)
        setValueHigh(fromX(x));
    else
        setValueLow(fromX(x));
}

bool ofxUIRangeSlider::mousePressed(float x, float) {
    float v = fromX(x), lo = getValueLow(), hi = getValueHigh();
    float dl = std::abs(v - lo), dh = std::abs(v - hi);
    // The nearer handle; on a tie the one that can move towards the press.
    draggingHigh_ = dh < dl || (dh == dl && v >= hi && hi < max_);
    moveHandle(x);
    return getTriggerType() & OFX_UI_TRIGGER_BEGIN;
}

bool ofxUIRangeSlider::mouseDragged(float x, float) {
    moveHandle(x);
    return getTriggerType() & OFX_UI_TRIGGER_CHANGE;
}

bool ofxUIRangeSlider::mouseReleased(float x, float, bool) {
    moveHandle(x);
    return getTriggerType() & OFX_UI_TRIGGER_END;
}

bool ofxUIRangeSlider::keyPressed(int key) {
    int dir = arrowDirection(key);
    if (dir == 0 || getState() != OFX_UI_STATE_OVER) return false;
    float lo = getValueLow(), hi = getValueHigh();
    // Both values move by one step, the span kept, as far as the range allows.
    float delta = dir * (max_ - min_) / 100;
    // With 20 and 99.5 in a range of 0 to 100, the step of 1 shrinks to 0.5 and gives 20.5 and
    // 100.
    delta = dir > 0 ? std::min(delta, max_ - hi) : std::max(delta, min_ - lo);
    // The leading value goes first, because each setter stops at the other value: with both at 5,
    // raising low first would leave it at 5.
    if (dir > 0) {
        setValueHigh(hi + delta);
        setValueLow(lo + delta);
    } else {
        setValueLow(lo + delta);
        setValueHigh(hi + delta);
    }
    return getTriggerType() != OFX_UI_TRIGGER_NONE;
}

void ofxUIRangeSlider::draw() {
    float lo = getValueLow(), hi = getValueHigh();
    float span = max_ - min_;
    float x0 = span > 0 ? (lo - min_) / span * rect_.width : 0.0f;
    float x1 = span > 0 ? (hi - min_) / span * rect_.width : 0.0f;
    ofSetColor(40, 40, 40, 200);
    ofRect(rect_.x, rect_.y, rect_.width, kBarHeight);
    ofSetColor(fillColor_);
    ofRect(rect_.x + x0, rect_.y, x1 - x0, kBarHeight);
    drawCaption(rect_, getName(), ofToString(lo, 2) + " - " + ofToString(hi, 2), textColor_);
}
