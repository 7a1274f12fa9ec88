// ofxUICanvas: a panel that owns a column of widgets, draws them after the application's draw and routes
// the mouse and the arrow keys to them; ofxUISuperCanvas: a panel with a title label on top.
// The panel listens to the kit's draw, mouse and key-press events at priority 200 (after the application)
// and reports its widgets' events on newGUIEvent, synchronously, on the main thread.
// Layout: each widget is placed below the one added before it, as wide as the panel less a margin on each
// side at the moment it is added; update() closes the gaps of removed widgets and follows height changes.
// Safe rebuilding: a widget removed, or the widgets of a panel destroyed, while a panel is delivering an
// event are released only after that delivery has returned; the panel object itself goes at once, and its
// input handlers touch nothing of it after raising the event.
// Every entry is for the main thread only; the kit calls the panel's listeners there, between frames for
// input and after the application's draw for drawing.
// Not supported: scrolling, clipping to the panel, automatic sizing, typed-text widgets.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ofEvents.h"
#include "ofxUIButton.h"
#include "ofxUIEventArgs.h"
#include "ofxUILabel.h"
#include "ofxUISlider.h"
#include "ofxUISpacer.h"
#include "ofxUITextArea.h"
#include "ofxUIWidget.h"

class ofxUICanvas : public ofxUIWidget {
public:
    // A visible panel of OFX_UI_GLOBAL_CANVAS_WIDTH x OFX_UI_GLOBAL_CANVAS_WIDTH pixels at (0, 0).
    ofxUICanvas();
    ~ofxUICanvas() override;

    // Each add appends one widget below the others and returns it; the panel owns it. Called by the
    // application while it builds or refreshes the panel.
    ofxUISpacer* addSpacer(float h);
    ofxUISpacer* addSpacer(std::string name, float h);
    // A label showing its name, or the given text, in a font size code.
    ofxUILabel* addLabel(std::string name, int size);
    ofxUILabel* addLabel(std::string name, std::string text, int size);
    // A label button with its own value, or bound to *value.
    ofxUILabelButton* addLabelButton(std::string name, bool value, bool justifyLeft);
    ofxUILabelButton* addLabelButton(std::string name, bool* value, bool justifyLeft);
    ofxUIRangeSlider* addRangeSlider(std::string name, float min, float max, float* low, float* high);
    ofxUISlider* addSlider(std::string name, float min, float max, float* value);
    ofxUIToggle* addToggle(std::string name, bool* flag);
    ofxUITextArea* addTextArea(std::string name, std::string text, int size);

    // Takes the widget out of the panel and destroys it (after the delivery under way, if any). A widget
    // of another panel, or null, is ignored.
    void removeWidget(ofxUIWidget* widget);
    // The widgets in their order, top to bottom.
    const std::vector<ofxUIWidget*>& getWidgets() const { return widgets_; }

    // Place and size in window pixels; the application may set them every frame. The widgets keep the
    // width they were given when added (but for the title of an ofxUISuperCanvas).
    void setPosition(int x, int y);
    virtual void setWidth(float w);
    void setHeight(float h);
    float getGlobalCanvasWidth() const { return rect_.width; }
    float getGlobalCanvasHeight() const { return rect_.height; }

    // Lets every widget update itself, then lays the column out again; called by the application after it
    // has changed texts or widgets.
    void update() override;
    // The backing, the outline when asked, and the visible widgets; called by the panel's draw listener.
    void draw() override;

    // True while a widget of the panel takes typed keys, which the application should then ignore. No
    // widget of this kit takes typed text, so this is false: the arrow keys a slider takes under the
    // pointer are not held back from the application.
    bool hasKeyboardFocus() const { return false; }

    // The widgets' events, raised from the panel's input listeners; the args name the widget. A listener
    // may remove widgets or destroy the panel.
    ofEvent<ofxUIEventArgs> newGUIEvent;

protected:
    // Appends a widget the panel takes over; for panels that add widgets of their own.
    template <class W>
    W* addWidget(std::unique_ptr<W> widget) {
        W* w = widget.get();
        place(std::move(widget));
        return w;
    }
    float innerWidth() const;
    // Gives one of the panel's widgets another width.
    static void setWidgetWidth(ofxUIWidget* widget, float w) { widget->rect_.width = w; }

private:
    void place(std::unique_ptr<ofxUIWidget> widget);
    void layout();
    ofxUIWidget* widgetAt(float x, float y) const;
    // The widget under the pointer is over, the others at rest; the pressed one keeps its state.
    void hover(const ofxUIWidget* over);
    void raise(ofxUIWidget* widget);
    // Destroys a widget taken out of the panel, or keeps it until the delivery under way has returned.
    static void release(ofxUIWidget* widget);

    void onDraw(ofEventArgs&);
    void onMouseMoved(ofMouseEventArgs& a);
    void onMousePressed(ofMouseEventArgs& a);
    void onMouseDragged(ofMouseEventArgs& a);
    void onMouseReleased(ofMouseEventArgs& a);
    void onKeyPressed(ofKeyEventArgs& a);

    std::vector<ofxUIWidget*> widgets_;  // owned
    ofxUIWidget* pressed_ = nullptr;     // the widget a press landed on, until its release
};

class ofxUISuperCanvas : public ofxUICanvas {
public:
    // A panel whose first widget is a label of the title in the font size code size. The title spans the
    // panel whatever its width, so that a longer title written later still lies on it.
    ofxUISuperCanvas(std::string title, int size);
    ofxUILabel* getCanvasTitle() const { return title_; }
    void setWidth(float w) override;

private:
    ofxUILabel* title_;
};
