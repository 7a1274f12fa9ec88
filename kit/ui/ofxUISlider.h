// Sliders: ofxUISlider_<T> (ofxUISlider for float; only float is provided) and ofxUIRangeSlider (a low and
// a high value). Each is bound to members of the caller and writes them before it raises its event.
// With the trigger type's bits they report on press (BEGIN), on every drag step (CHANGE) and on release
// (END). While the pointer rests on one (state OFX_UI_STATE_OVER), the arrow keys move it by a hundredth of
// its range (right and up increase) and it reports (trigger type not NONE).
// Values outside the range are clamped on display and on input; a range given high to low is swapped.
// Not supported: vertical sliders, typed values, slider types other than float.
#pragma once

#include "ofxUIWidget.h"

template <typename T>
class ofxUISlider_ : public ofxUIWidget {
public:
    // bound: the member the value lives in (null: the slider keeps its own, starting at min).
    ofxUISlider_(std::string name, T min, T max, T* bound, float w);
    // The value, clamped to the range.
    T getValue() const;
    // Writes the value, clamped to the range, to the bound member.
    void setValue(T v);
    T getMin() const { return min_; }
    T getMax() const { return max_; }

    bool takesInput() const override { return true; }
    bool mousePressed(float x, float y) override;
    bool mouseDragged(float x, float y) override;
    bool mouseReleased(float x, float y, bool inside) override;
    bool keyPressed(int key) override;
    void draw() override;

private:
    T fromX(float x) const;
    T min_, max_;
    T* value_;
    T own_{};
};
using ofxUISlider = ofxUISlider_<float>;

class ofxUIRangeSlider : public ofxUIWidget {
public:
    // low and high: the bound members (null: kept in the slider, starting at min and max).
    ofxUIRangeSlider(std::string name, float min, float max, float* low, float* high, float w);
    // The values, clamped to the range; the high value is never below the low one.
    float getValueLow() const;
    float getValueHigh() const;
    // Write the bound members: low clamped to [min, high], high clamped to [low, max].
    void setValueLow(float v);
    void setValueHigh(float v);

    bool takesInput() const override { return true; }
    // A press takes the nearer handle and moves it to the pointer (on a tie: the high one for a press at
    // or above it while it can still move up, else the low one); a drag moves it; the arrow keys shift
    // both values, keeping their distance, as far as the range allows.
    bool mousePressed(float x, float y) override;
    bool mouseDragged(float x, float y) override;
    bool mouseReleased(float x, float y, bool inside) override;
    bool keyPressed(int key) override;
    void draw() override;

private:
    float fromX(float x) const;
    void moveHandle(float x);
    float min_, max_;
    float* low_;
    float* high_;
    float ownLow_, ownHigh_;
    bool draggingHigh_ = false;
};
