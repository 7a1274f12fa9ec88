/*
 * Raises the core events and keeps the input state that the getters report. The key and mouse
 * functions update the globals before they notify, so a listener that asks a getter already sees
 * the new state. Drawing wraps its event in the renderer's frame and then counts the frame.
 */
#include "ofEvents.h"

#include <set>

#include "ofGraphics.h"
#include "ofWindow.h"

namespace {
uint64_t gFrameNum = 0;
float gMouseX = 0, gMouseY = 0;
std::set<int> gButtons;
std::set<int> gKeys;
int gModifiers = 0;
bool gEscQuits = true;
}  // namespace

// Built on first use, so code that registers listeners during static initialisation finds the
// events constructed.
ofCoreEvents& ofEvents() {
    static ofCoreEvents events;
    return events;
}

void ofNotifySetup() {
    ofEventArgs a;
    ofNotifyEvent(ofEvents().setup, a);
}

void ofNotifyUpdate() {
    ofEventArgs a;
    ofNotifyEvent(ofEvents().update, a);
}

void ofNotifyDraw() {
    // Fetched once, so beginFrame and endFrame reach the same renderer even if a listener changes
    // the current one. Without a renderer the listeners still run and the frame still counts.
    ofBaseRenderer* r = ofGetCurrentRenderer();
    if (r) {
        r->beginFrame(ofGetWidth(), ofGetHeight());
        if (ofGetBackgroundAuto()) r->clear(ofGetBackgroundColor());
    }
    ofResetGraphicsState();
    ofEventArgs a;
    ofNotifyEvent(ofEvents().draw, a);
    if (r) r->endFrame();
    // Counted after drawing, so listeners of the first draw read frame number 0.
    ++gFrameNum;
}

void ofNotifyExit() {
    ofEventArgs a;
    ofNotifyEvent(ofEvents().exit, a);
}

void ofNotifyKeyPressed(int key, int modifiers) {
    gModifiers = modifiers;
    // While Esc quits, its press neither enters gKeys nor reaches the listeners.
    if (key == OF_KEY_ESC && gEscQuits) {
        if (ofGetWindow()) ofGetWindow()->requestExit();
        return;
    }
    gKeys.insert(key);
    ofKeyEventArgs a;
    a.key = key;
    a.modifiers = modifiers;
    ofNotifyEvent(ofEvents().keyPressed, a);
}

void ofNotifyKeyReleased(int key, int modifiers) {
    gModifiers = modifiers;
    // Erased before the Esc test, so an Esc pressed while quitting was off does not stay held if
    // quitting is switched on before its release.
    gKeys.erase(key);
    if (key == OF_KEY_ESC && gEscQuits) return;
    ofKeyEventArgs a;
    a.key = key;
    a.modifiers = modifiers;
    ofNotifyEvent(ofEvents().keyReleased, a);
}

static void notifyMouse(ofEvent<ofMouseEventArgs>& ev, float x, float y, int button) {
    gMouseX = x;
    gMouseY = y;
    ofMouseEventArgs a;
    a.x = x;
    a.y = y;
    a.button = button;
    ofNotifyEvent(ev, a);
}

void ofNotifyMouseMoved(float x, float y) { notifyMouse(ofEvents().mouseMoved, x, y, 0); }
void ofNotifyMouseDragged(float x, float y, int button) { notifyMouse(ofEvents().mouseDragged, x, y, button); }
void ofNotifyMousePressed(float x, float y, int button) {
    gButtons.insert(button);
    notifyMouse(ofEvents().mousePressed, x, y, button);
}
void ofNotifyMouseReleased(float x, float y, int button) {
    gButtons.erase(button);
    notifyMouse(ofEvents().mouseReleased, x, y, button);
}

void ofNotifyWindowResized(int w, int h) {
    ofResizeEventArgs a;
    a.width = w;
    a.height = h;
    ofNotifyEvent(ofEvents().windowResized, a);
}

uint64_t ofGetFrameNum() { return gFrameNum; }
int ofGetMouseX() { return static_cast<int>(gMouseX); }
int ofGetMouseY() { return static_cast<int>(gMouseY); }
// A negative button asks for any: with 0 and 2 held, -1 and 2 give true, 1 gives false.
bool ofGetMousePressed(int button) { return button < 0 ? !gButtons.empty() : gButtons.count(button) > 0; }
bool ofGetKeyPressed(int key) {
    if (key < 0) return !gKeys.empty();
    // Modifiers are read from the mask of the last key event, not from gKeys.
    if (key == OF_MOD_SHIFT || key == OF_MOD_CONTROL || key == OF_MOD_ALT || key == OF_MOD_SUPER)
        return (gModifiers & key) != 0;
    return gKeys.count(key) > 0;
}
int ofGetKeyModifiers() { return gModifiers; }
void ofSetEscapeQuitsApp(bool quits) { gEscQuits = quits; }
