// ofxUIWidget: the base of every widget of a panel (and of the panel itself): name, place inside the
// panel, visibility, outline, state and trigger type, and the input hooks the panel calls.
// Supports mouse and arrow-key input routed by the panel; widgets never raise events themselves: an input
// hook returns true when the panel is to raise the widget's event. Main thread only.
#pragma once

#include <string>

#include "ofTypes.h"
#include "ofxUIDefines.h"

class ofxUICanvas;

class ofxUIWidget {
public:
    explicit ofxUIWidget(std::string name);
    virtual ~ofxUIWidget() = default;
    ofxUIWidget(const ofxUIWidget&) = delete;
    ofxUIWidget& operator=(const ofxUIWidget&) = delete;

    const std::string& getName() const { return name_; }

    // A hidden widget neither draws nor takes input; it keeps its place in the panel.
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    void setDrawOutline(bool outline) { drawOutline_ = outline; }
    bool getDrawOutline() const { return drawOutline_; }

    // OFX_UI_STATE_*: follows the pointer (over, pressed); a change calls stateChange.
    int getState() const { return state_; }
    void setState(int state);
    // OFX_UI_TRIGGER_* bits; only the sliders look at it.
    void setTriggerType(int type) { triggerType_ = type; }
    int getTriggerType() const { return triggerType_; }

    // Place and size in pixels; for a widget relative to its panel's top-left corner, for a panel in the
    // window.
    const ofRectangle& getRect() const { return rect_; }
    // The panel the widget belongs to; null for a panel.
    ofxUICanvas* getCanvasParent() const { return parent_; }

    // Picks the colours of the current state; called on every state change.
    virtual void stateChange();
    // Brings the widget up to date before it is laid out; called by ofxUICanvas::update.
    virtual void update() {}
    // Draws the widget with its panel's translation in force; called by the panel while both are visible.
    virtual void draw() {}

    // Input hooks, called by the panel on the main thread with points relative to the panel. Each returns
    // true when the panel is to raise the widget's event now (after the widget has written its value).
    virtual bool takesInput() const { return false; }
    virtual bool mousePressed(float x, float y);
    virtual bool mouseDragged(float x, float y);
    // inside: the release point lies on the widget.
    virtual bool mouseReleased(float x, float y, bool inside);
    virtual bool keyPressed(int key);

protected:
    void setSize(float w, float h);
    // Colours the widget draws with, chosen by stateChange.
    ofColor fillColor_, textColor_;
    ofRectangle rect_;

private:
    friend class ofxUICanvas;
    std::string name_;
    ofxUICanvas* parent_ = nullptr;
    bool visible_ = true;
    bool drawOutline_ = false;
    int state_ = OFX_UI_STATE_NORMAL;
    int triggerType_ = OFX_UI_TRIGGER_ALL;
};
