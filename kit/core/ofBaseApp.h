// ofBaseApp: the application base. The kit calls its handlers through the forwarders that take event
// records; an application overrides the handlers it needs.
#pragma once

#include <string>

#include "ofEvents.h"

// Gives an application handlers that do nothing until overridden, and translates event records
// into calls to them. A listener enters through the overload that takes a record by reference;
// that overload is not virtual and unpacks the record into the virtual with plain arguments, where
// the application's override runs. The sound bases add audio callbacks to the same object.
class ofBaseSoundInput {
public:
    virtual ~ofBaseSoundInput() = default;
    virtual void audioIn(float*, int, int, int, unsigned long long, unsigned long long) {}
    virtual void audioIn(float*, int, int) {}
    virtual void audioReceived(float*, int, int) {}
};

class ofBaseSoundOutput {
public:
    virtual ~ofBaseSoundOutput() = default;
    virtual void audioOut(float*, int, int) {}
};

class ofMessage {
public:
    std::string message;
};

class ofDragInfo {
public:
    std::string files;
    float x = 0, y = 0;
};

class ofEntryEventArgs : public ofEventArgs {
public:
    int state = 0;
};

class ofBaseApp : public ofBaseSoundInput, public ofBaseSoundOutput {
public:
    ofBaseApp() = default;
    // ofRunApp deletes the application through an ofBaseApp pointer, so this destructor has to
    // stay virtual.
    ~ofBaseApp() override = default;

    // An override in a derived class hides the forwarder of the same name there, but registration
    // through ofBaseApp still reaches it.
    virtual void setup() {}
    virtual void update() {}
    virtual void draw() {}
    virtual void exit() {}
    virtual void windowResized(int, int) {}
    virtual void keyPressed(int) {}
    virtual void keyReleased(int) {}
    virtual void mouseMoved(int, int) {}
    virtual void mouseDragged(int, int, int) {}
    virtual void mousePressed(int, int, int) {}
    virtual void mouseReleased(int, int, int) {}
    virtual void dragEvent(ofDragInfo) {}
    virtual void gotMessage(ofMessage) {}
    virtual void windowEntry(int) {}

    // Forwarders from the core events.
    void setup(ofEventArgs&) { setup(); }
    void update(ofEventArgs&) { update(); }
    void draw(ofEventArgs&) { draw(); }
    void exit(ofEventArgs&) { exit(); }
    void windowResized(ofResizeEventArgs& a) { windowResized(a.width, a.height); }
    void keyPressed(ofKeyEventArgs& a) { keyPressed(a.key); }
    void keyReleased(ofKeyEventArgs& a) { keyReleased(a.key); }
    // The casts drop the fraction toward zero: a position of (12.7, -0.5) reaches the handler as
    // (12, 0).
    void mouseMoved(ofMouseEventArgs& a) { mouseMoved(static_cast<int>(a.x), static_cast<int>(a.y)); }
    void mouseDragged(ofMouseEventArgs& a) { mouseDragged(static_cast<int>(a.x), static_cast<int>(a.y), a.button); }
    void mousePressed(ofMouseEventArgs& a) { mousePressed(static_cast<int>(a.x), static_cast<int>(a.y), a.button); }
    void mouseReleased(ofMouseEventArgs& a) {
        mouseReleased(static_cast<int>(a.x), static_cast<int>(a.y), a.button);
    }
    void windowEntry(ofEntryEventArgs& a) { windowEntry(a.state); }
    // dragEvent takes its argument by value, so changes made there do not reach the sender's
    // record.
    void dragged(ofDragInfo& d) { dragEvent(d); }
    void messageReceived(ofMessage& m) { gotMessage(m); }
};
