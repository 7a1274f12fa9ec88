/*
 * Keeps a column of widgets in panel coordinates and passes the window's mouse and key events to
 * them. A press picks the target, which then receives the drags and the release wherever the
 * pointer goes; hovering decides who gets keys. When a widget's handler returns true, the panel
 * raises newGUIEvent, whose listener may remove widgets or delete the panel. For that reason each
 * press, drag, release and key handler opens a DeliveryScope first, and widgets taken out
 * meanwhile wait in a list shared by all panels.
 */
#include "ofxUICanvas.h"

#include <algorithm>

#include "ofGraphics.h"

namespace {
// Widgets removed, and widgets of panels destroyed, while any panel delivers an event. They are released
// when the outermost delivery has returned, so the widget that raised the event and the stack frames
// still running inside its panel's input handler never touch freed memory. Main thread only.
int deliveryDepth = 0;

std::vector<std::unique_ptr<ofxUIWidget>>& graveyard() {
    static std::vector<std::unique_ptr<ofxUIWidget>> dead;
    return dead;
}

struct DeliveryScope {
    DeliveryScope() { ++deliveryDepth; }
    ~DeliveryScope() {
        // In nested deliveries only the outermost one, bringing the depth back to 0, goes on to
        // free the widgets.
        if (--deliveryDepth > 0) return;
        // The list is emptied into a local first, so the widgets are destroyed when this
        // destructor ends and not while the shared list is in use.
        auto dead = std::move(graveyard());
        graveyard().clear();
    }
};

// Half-open test, so that neighbouring widgets never share a point.
bool hits(const ofRectangle& r, float x, float y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}
}  // namespace

ofxUICanvas::ofxUICanvas() : ofxUIWidget("") {
    rect_.set(0, 0, OFX_UI_GLOBAL_CANVAS_WIDTH, OFX_UI_GLOBAL_CANVAS_WIDTH);
    ofAddListener(ofEvents().draw, this, &ofxUICanvas::onDraw, OF_EVENT_ORDER_AFTER_APP);
    ofAddListener(ofEvents().mouseMoved, this, &ofxUICanvas::onMouseMoved, OF_EVENT_ORDER_AFTER_APP);
    ofAddListener(ofEvents().mousePressed, this, &ofxUICanvas::onMousePressed, OF_EVENT_ORDER_AFTER_APP);
    ofAddListener(ofEvents().mouseDragged, this, &ofxUICanvas::onMouseDragged, OF_EVENT_ORDER_AFTER_APP);
    ofAddListener(ofEvents().mouseReleased, this, &ofxUICanvas::onMouseReleased, OF_EVENT_ORDER_AFTER_APP);
    ofAddListener(ofEvents().keyPressed, this, &ofxUICanvas::onKeyPressed, OF_EVENT_ORDER_AFTER_APP);
}

// The listeners go first, so that no event can reach a panel whose widgets are being released.
ofxUICanvas::~ofxUICanvas() {
    ofRemoveListener(ofEvents().draw, this, &ofxUICanvas::onDraw);
    ofRemoveListener(ofEvents().mouseMoved, this, &ofxUICanvas::onMouseMoved);
    ofRemoveListener(ofEvents().mousePressed, this, &ofxUICanvas::onMousePressed);
    ofRemoveListener(ofEvents().mouseDragged, this, &ofxUICanvas::onMouseDragged);
    ofRemoveListener(ofEvents().mouseReleased, this, &ofxUICanvas::onMouseReleased);
    ofRemoveListener(ofEvents().keyPressed, this, &ofxUICanvas::onKeyPressed);
    for (ofxUIWidget* w : widgets_) release(w);
}

// The default width of 211 leaves 203; a panel narrower than both margins gives 0 instead of a
// negative width.
float ofxUICanvas::innerWidth() const { return std::max(0.0f, rect_.width - 2 * OFX_UI_GLOBAL_PADDING); }

// Takes ownership: widgets_ holds raw pointers that release() must free later. The new widget goes
// under the last one, so after one at y 2 with height 14 it lands at 18.
void ofxUICanvas::place(std::unique_ptr<ofxUIWidget> widget) {
    float y = OFX_UI_GLOBAL_SPACING;
    if (!widgets_.empty()) y = widgets_.back()->rect_.y + widgets_.back()->rect_.height + OFX_UI_GLOBAL_SPACING;
    widget->rect_.x = OFX_UI_GLOBAL_PADDING;
    widget->rect_.y = y;
    widget->parent_ = this;
    widgets_.push_back(widget.release());
}

// Hidden widgets keep their space, since visibility is not looked at. Heights of 14 and 20 give y
// 2 and 18.
void ofxUICanvas::layout() {
    float y = OFX_UI_GLOBAL_SPACING;
    for (ofxUIWidget* w : widgets_) {
        w->rect_.y = y;
        y += w->rect_.height + OFX_UI_GLOBAL_SPACING;
    }
}

ofxUISpacer* ofxUICanvas::addSpacer(float h) { return addSpacer("SPACER", h); }

ofxUISpacer* ofxUICanvas::addSpacer(std::string name, float h) {
    return addWidget(std::make_unique<ofxUISpacer>(std::move(name), innerWidth(), h));
}

ofxUILabel* ofxUICanvas::addLabel(std::string name, int size) {
    // The copy comes first because the name is moved away in the call below, where the order of
    // evaluating arguments is not fixed.
    std::string text = name;
    return addLabel(std::move(name), std::move(text), size);
}

ofxUILabel* ofxUICanvas::addLabel(std::string name, std::string text, int size) {
    return addWidget(std::make_unique<ofxUILabel>(std::move(name), std::move(text), innerWidth(), size));
}

ofxUILabelButton* ofxUICanvas::addLabelButton(std::string name, bool value, bool justifyLeft) {
    return addWidget(std::make_unique<ofxUILabelButton>(std::move(name), nullptr, value, justifyLeft, innerWidth()));
}

ofxUILabelButton* ofxUICanvas::addLabelButton(std::string name, bool* value, bool justifyLeft) {
    // The false counts only when value is null and the button falls back on its own bool.
    return addWidget(std::make_unique<ofxUILabelButton>(std::move(name), value, false, justifyLeft, innerWidth()));
}

ofxUIRangeSlider* ofxUICanvas::addRangeSlider(std::string name, float min, float max, float* low, float* high) {
    return addWidget(std::make_unique<ofxUIRangeSlider>(std::move(name), min, max, low, high, innerWidth()));
}

ofxUISlider* ofxUICanvas::addSlider(std::string name, float min, float max, float* value) {
    return addWidget(std::make_unique<ofxUISlider>(std::move(name), min, max, value, innerWidth()));
}

ofxUIToggle* ofxUICanvas::addToggle(std::string name, bool* flag) {
    return addWidget(std::make_unique<ofxUIToggle>(std::move(name), flag, innerWidth()));
}

ofxUITextArea* ofxUICanvas::addTextArea(std::string name, std::string text, int size) {
    return addWidget(std::make_unique<ofxUITextArea>(std::move(name), std::move(text), innerWidth(), size));
}

void ofxUICanvas::release(ofxUIWidget* widget) {
    // A widget may outlive its panel in the waiting list, so its link to the panel is cut at once.
    widget->parent_ = nullptr;
    if (deliveryDepth > 0)
        graveyard().emplace_back(widget);
    else
        delete widget;
}

void ofxUICanvas::removeWidget(ofxUIWidget* widget) {
    auto it = std::find(widgets_.begin(), widgets_.end(), widget);
    if (it == widgets_.end()) return;
    widgets_.erase(it);
    // Without this, the next drag or release would be sent to the removed widget.
    if (pressed_ == widget) pressed_ = nullptr;
    release(widget);
}

// Widget rectangles are relative to the panel, so moving it needs no new layout: draw() translates
// and the mouse handlers subtract this corner.
void ofxUICanvas::setPosition(int x, int y) {
    rect_.x = static_cast<float>(x);
    rect_.y = static_cast<float>(y);
}

void ofxUICanvas::setWidth(float w) { rect_.width = w; }
void ofxUICanvas::setHeight(float h) { rect_.height = h; }

void ofxUICanvas::update() {
    // Widgets update before the layout so that heights changed here count in the same pass.
    for (ofxUIWidget* w : widgets_) w->update();
    layout();
}

void ofxUICanvas::draw() {
    ofPushStyle();
    ofPushMatrix();
    ofTranslate(rect_.x, rect_.y);
    ofFill();
    ofSetColor(25, 25, 25, 170);
    ofRect(0, 0, rect_.width, rect_.height);
    if (getDrawOutline()) {
        ofNoFill();
        ofSetColor(230, 230, 230, 200);
        ofRect(0, 0, rect_.width, rect_.height);
    }
    for (ofxUIWidget* w : widgets_) {
        if (!w->isVisible()) continue;
        // An outline drawn for the panel or the previous widget leaves fill mode off, so it is set
        // again for each widget.
        ofFill();
        w->draw();
        if (w->getDrawOutline()) {
            ofNoFill();
            ofSetColor(230, 230, 230, 200);
            ofRect(w->getRect());
        }
    }
    ofPopMatrix();
    ofPopStyle();
}

// Takes panel coordinates. Widgets that take no input are passed over, so a press on one counts as
// a press on nothing.
ofxUIWidget* ofxUICanvas::widgetAt(float x, float y) const {
    for (ofxUIWidget* w : widgets_)
        if (w->isVisible() && w->takesInput() && hits(w->rect_, x, y)) return w;
    return nullptr;
}

void ofxUICanvas::raise(ofxUIWidget* widget) {
    ofxUIEventArgs args(widget);
    ofNotifyEvent(newGUIEvent, args, this);
}

void ofxUICanvas::onDraw(ofEventArgs&) {
    if (isVisible()) draw();
}

void ofxUICanvas::hover(const ofxUIWidget* over) {
    for (ofxUIWidget* w : widgets_)
        if (w != pressed_) w->setState(w == over ? OFX_UI_STATE_OVER : OFX_UI_STATE_NORMAL);
}

void ofxUICanvas::onMouseMoved(ofMouseEventArgs& a) {
    if (isVisible()) hover(widgetAt(a.x - rect_.x, a.y - rect_.y));
}

// The input handlers below raise at most one event, as their last act: a listener may destroy the panel,
// so nothing of it is touched once raise() has returned.
void ofxUICanvas::onMousePressed(ofMouseEventArgs& a) {
    // Declared first, it is destroyed last, after raise() has returned. It uses only file-level
    // data, so it still works when the listener has deleted the panel.
    DeliveryScope scope;
    if (!isVisible()) return;
    float x = a.x - rect_.x, y = a.y - rect_.y;
    ofxUIWidget* w = widgetAt(x, y);
    // Stored even when null, so a drag begun on an empty spot does not act on widgets it crosses.
    // It must also precede hover(), which leaves the pressed widget alone.
    pressed_ = w;
    hover(nullptr);
    if (!w) return;
    w->setState(OFX_UI_STATE_DOWN);
    if (w->mousePressed(x, y)) raise(w);
}

void ofxUICanvas::onMouseDragged(ofMouseEventArgs& a) {
    DeliveryScope scope;
    ofxUIWidget* w = pressed_;
    if (!isVisible() || !w || !w->isVisible()) return;
    // The pointer may be far outside the widget: with the panel at x 100, a mouse at 350 arrives
    // as 250.
    if (w->mouseDragged(a.x - rect_.x, a.y - rect_.y)) raise(w);
}

void ofxUICanvas::onMouseReleased(ofMouseEventArgs& a) {
    DeliveryScope scope;
    ofxUIWidget* w = pressed_;
    // Cleared before anything else, so the press ends even on a hidden panel and a listener finds
    // none under way.
    pressed_ = nullptr;
    if (!w) return;
    float x = a.x - rect_.x, y = a.y - rect_.y;
    bool inside = hits(w->rect_, x, y);
    hover(isVisible() ? widgetAt(x, y) : nullptr);  // the released widget too, now that nothing is pressed
    if (!isVisible() || !w->isVisible()) return;
    if (w->mouseReleased(x, y, inside)) raise(w);
}

void ofxUICanvas::onKeyPressed(ofKeyEventArgs& a) {
    DeliveryScope scope;
    if (!isVisible()) return;
    for (ofxUIWidget* w : widgets_) {
        // A widget held down is in the down state, not over, so it gets no keys.
        if (!w->isVisible() || w->getState() != OFX_UI_STATE_OVER) continue;
        if (w->keyPressed(a.key)) raise(w);
        // Only the first widget under the pointer is asked. Returning here also keeps the loop
        // from going on over a list the listener may have changed or destroyed.
        return;
    }
}

// The base panel is complete before title_ is initialised, so addLabel can be used here and the
// title becomes the first widget.
ofxUISuperCanvas::ofxUISuperCanvas(std::string title, int size) : title_(addLabel(std::move(title), size)) {}

void ofxUISuperCanvas::setWidth(float w) {
    // The base width is set first because innerWidth() reads it: a panel of 300 gives a title of
    // 292.
    ofxUICanvas::setWidth(w);
    setWidgetWidth(title_, innerWidth());
}
