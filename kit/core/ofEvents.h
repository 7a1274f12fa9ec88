// The kit's core events and the frame dispatch shared by every window backend.
// A backend (real window or headless) calls the ofNotify* functions on the main thread; they raise the
// core events, whose listeners run in priority order: the application's handlers at 100 (registered by
// ofRunApp), then panels, timeline and other listeners at 200.
#pragma once

#include <cstdint>

#include "ofEvent.h"

enum ofKeyCode {
    OF_KEY_BACKSPACE = 8,
    OF_KEY_TAB = 9,
    OF_KEY_RETURN = 13,
    OF_KEY_ESC = 27,
    OF_KEY_DEL = 127,
    OF_KEY_LEFT = 0x1000,
    OF_KEY_UP,
    OF_KEY_RIGHT,
    OF_KEY_DOWN,
    OF_KEY_PAGE_UP,
    OF_KEY_PAGE_DOWN,
    OF_KEY_HOME,
    OF_KEY_END,
    OF_KEY_INSERT,
};

enum ofKeyModifier { OF_MOD_SHIFT = 1, OF_MOD_CONTROL = 2, OF_MOD_ALT = 4, OF_MOD_SUPER = 8 };

enum ofMouseButton { OF_MOUSE_BUTTON_LEFT = 0, OF_MOUSE_BUTTON_RIGHT = 1, OF_MOUSE_BUTTON_MIDDLE = 2 };

class ofEventArgs {};

class ofKeyEventArgs : public ofEventArgs {
public:
    int key = 0;
    int modifiers = 0;  // ofKeyModifier bits held with the key
};

class ofMouseEventArgs : public ofEventArgs {
public:
    float x = 0, y = 0;
    int button = 0;
};

class ofResizeEventArgs : public ofEventArgs {
public:
    int width = 0, height = 0;
};

class ofCoreEvents {
public:
    ofEvent<ofEventArgs> setup, update, draw, exit;
    ofEvent<ofKeyEventArgs> keyPressed, keyReleased;
    ofEvent<ofMouseEventArgs> mouseMoved, mouseDragged, mousePressed, mouseReleased;
    ofEvent<ofResizeEventArgs> windowResized;
};

ofCoreEvents& ofEvents();

void ofNotifySetup();
void ofNotifyUpdate();
// Begins the renderer's frame, clears to the background colour when automatic, resets style and matrix,
// raises draw, ends the frame and counts it.
void ofNotifyDraw();
void ofNotifyExit();
// Esc, while it quits the program, asks the window to close instead of being dispatched.
void ofNotifyKeyPressed(int key, int modifiers = 0);
void ofNotifyKeyReleased(int key, int modifiers = 0);
void ofNotifyMouseMoved(float x, float y);
void ofNotifyMouseDragged(float x, float y, int button);
void ofNotifyMousePressed(float x, float y, int button);
void ofNotifyMouseReleased(float x, float y, int button);
void ofNotifyWindowResized(int w, int h);

uint64_t ofGetFrameNum();
int ofGetMouseX();
int ofGetMouseY();
bool ofGetMousePressed(int button = -1);
// True while the key is held; OF_MOD_* values ask for a modifier.
bool ofGetKeyPressed(int key = -1);
int ofGetKeyModifiers();
void ofSetEscapeQuitsApp(bool quits);
