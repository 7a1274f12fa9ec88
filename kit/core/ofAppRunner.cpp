/*
 * Connects an application object to eleven core events and drives it through the current window's
 * frame loop. ofRunApp looks up the window, registers the handlers, hands control to the loop,
 * then unregisters and deletes the application. The window must therefore be installed before
 * ofRunApp is called, and the application must have been created with new.
 */
#include "ofAppRunner.h"

#include "ofLog.h"

// The casts pick the forwarders that take an event record, not the virtuals with plain arguments.
// Registering the same application twice adds nothing, because an event ignores a key it already
// holds.
void ofRegisterAppHandlers(ofBaseApp* app) {
    auto& e = ofEvents();
    const int p = OF_EVENT_ORDER_APP;
    ofAddListener(e.setup, app, static_cast<void (ofBaseApp::*)(ofEventArgs&)>(&ofBaseApp::setup), p);
    ofAddListener(e.update, app, static_cast<void (ofBaseApp::*)(ofEventArgs&)>(&ofBaseApp::update), p);
    ofAddListener(e.draw, app, static_cast<void (ofBaseApp::*)(ofEventArgs&)>(&ofBaseApp::draw), p);
    ofAddListener(e.exit, app, static_cast<void (ofBaseApp::*)(ofEventArgs&)>(&ofBaseApp::exit), p);
    ofAddListener(e.keyPressed, app, static_cast<void (ofBaseApp::*)(ofKeyEventArgs&)>(&ofBaseApp::keyPressed), p);
    ofAddListener(e.keyReleased, app, static_cast<void (ofBaseApp::*)(ofKeyEventArgs&)>(&ofBaseApp::keyReleased), p);
    ofAddListener(e.mouseMoved, app, static_cast<void (ofBaseApp::*)(ofMouseEventArgs&)>(&ofBaseApp::mouseMoved), p);
    ofAddListener(e.mouseDragged, app, static_cast<void (ofBaseApp::*)(ofMouseEventArgs&)>(&ofBaseApp::mouseDragged), p);
    ofAddListener(e.mousePressed, app, static_cast<void (ofBaseApp::*)(ofMouseEventArgs&)>(&ofBaseApp::mousePressed), p);
    ofAddListener(e.mouseReleased, app,
                  static_cast<void (ofBaseApp::*)(ofMouseEventArgs&)>(&ofBaseApp::mouseReleased), p);
    ofAddListener(e.windowResized, app,
                  static_cast<void (ofBaseApp::*)(ofResizeEventArgs&)>(&ofBaseApp::windowResized), p);
}

// Removal matches on object, method and form, so each listener added above needs its counterpart
// here with the same method.
void ofUnregisterAppHandlers(ofBaseApp* app) {
    auto& e = ofEvents();
    ofRemoveListener(e.setup, app, static_cast<void (ofBaseApp::*)(ofEventArgs&)>(&ofBaseApp::setup));
    ofRemoveListener(e.update, app, static_cast<void (ofBaseApp::*)(ofEventArgs&)>(&ofBaseApp::update));
    ofRemoveListener(e.draw, app, static_cast<void (ofBaseApp::*)(ofEventArgs&)>(&ofBaseApp::draw));
    ofRemoveListener(e.exit, app, static_cast<void (ofBaseApp::*)(ofEventArgs&)>(&ofBaseApp::exit));
    ofRemoveListener(e.keyPressed, app, static_cast<void (ofBaseApp::*)(ofKeyEventArgs&)>(&ofBaseApp::keyPressed));
    ofRemoveListener(e.keyReleased, app, static_cast<void (ofBaseApp::*)(ofKeyEventArgs&)>(&ofBaseApp::keyReleased));
    ofRemoveListener(e.mouseMoved, app, static_cast<void (ofBaseApp::*)(ofMouseEventArgs&)>(&ofBaseApp::mouseMoved));
    ofRemoveListener(e.mouseDragged, app,
                     static_cast<void (ofBaseApp::*)(ofMouseEventArgs&)>(&ofBaseApp::mouseDragged));
    ofRemoveListener(e.mousePressed, app,
                     static_cast<void (ofBaseApp::*)(ofMouseEventArgs&)>(&ofBaseApp::mousePressed));
    ofRemoveListener(e.mouseReleased, app,
                     static_cast<void (ofBaseApp::*)(ofMouseEventArgs&)>(&ofBaseApp::mouseReleased));
    ofRemoveListener(e.windowResized, app,
                     static_cast<void (ofBaseApp::*)(ofResizeEventArgs&)>(&ofBaseApp::windowResized));
}

int ofRunApp(ofBaseApp* app) {
    ofBaseWindow* window = ofGetWindow();
    if (!window) {
        ofLogFatalError("ofAppRunner") << "no window: call ofSetupOpenGL before ofRunApp";
        // The application is deleted on this path too, so the caller must not touch app after
        // ofRunApp, whatever it returns.
        delete app;
        return 1;
    }
    ofRegisterAppHandlers(app);
    window->runAppLoop();
    // The listeners hold the raw pointer, so they must go before the delete; an event raised later
    // would otherwise call into freed memory.
    ofUnregisterAppHandlers(app);
    delete app;
    return 0;
}
