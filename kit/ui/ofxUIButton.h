// Buttons: ofxUIButton (a bool value, optionally bound to a member of the caller), ofxUILabelButton (a
// button showing its name) and ofxUIToggle (a box that flips its value on a click).
// A button raises its event on press (value true) and on release (value false); a toggle raises one when a
// click on it is released, its value then the new state. The value, and a bound member, are written
// before the event is raised. Not supported: images, keyboard activation, button groups.
#pragma once

#include "ofxUIWidget.h"

class ofxUIButton : public ofxUIWidget {
public:
    // bound: the member the value lives in, or null to keep it in the button; initial: the value when not
    // bound.
    ofxUIButton(std::string name, bool* bound, bool initial, float w, float h);
    bool getValue() const { return *value_; }
    void setValue(bool v) { *value_ = v; }

    bool takesInput() const override { return true; }
    bool mousePressed(float x, float y) override;
    bool mouseReleased(float x, float y, bool inside) override;

protected:
    bool* value_;

private:
    bool own_ = false;
};

class ofxUILabelButton : public ofxUIButton {
public:
    // Shows the name in the small font, centred unless justifyLeft.
    ofxUILabelButton(std::string name, bool* bound, bool initial, bool justifyLeft, float w);
    void draw() override;

private:
    bool justifyLeft_;
};

class ofxUIToggle : public ofxUIButton {
public:
    // Bound to flag (null: the toggle keeps its own value, false at start).
    ofxUIToggle(std::string name, bool* flag, float w);
    bool mousePressed(float x, float y) override;
    bool mouseReleased(float x, float y, bool inside) override;
    void draw() override;
};
