// ofxUIEventArgs: what a panel's event tells its listeners: the widget that raised it. The widget stays
// valid for the whole delivery, also when a listener removes it or destroys its panel.
#pragma once

#include <string>

#include "ofxUIButton.h"
#include "ofxUISlider.h"

class ofxUIEventArgs {
public:
    explicit ofxUIEventArgs(ofxUIWidget* w) : widget(w) {}
    ofxUIWidget* widget;

    std::string getName() const { return widget ? widget->getName() : std::string(); }
    // The widget as a button (label buttons and toggles included), toggle or float slider; null when it
    // is not one.
    ofxUIButton* getButton() const { return dynamic_cast<ofxUIButton*>(widget); }
    ofxUIToggle* getToggle() const { return dynamic_cast<ofxUIToggle*>(widget); }
    ofxUISlider* getSlider() const { return dynamic_cast<ofxUISlider*>(widget); }
};
