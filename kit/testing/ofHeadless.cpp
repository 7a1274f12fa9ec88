/*
 * Passes a test's calls straight on to the ofNotify functions, so a test drives an application
 * without a real window. The runner's constructor installs the window, renderer and dialogs
 * globally. After that, start runs setup, step runs frames and finish runs exit. The input methods
 * only forward their arguments.
 */
#include "ofHeadless.h"

#include "ofEvents.h"
#include "ofGraphics.h"

void ofHeadlessWindow::setWindowShape(int w, int h) {
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    ofNotifyWindowResized(w, h);
}

void ofHeadlessWindow::runAppLoop() {
    ofNotifySetup();
    // The exit request is read between frames, so a frame whose update asks to exit is still
    // drawn.
    for (int i = 0; i < maxFrames && !exitRequested_; ++i) {
        ofNotifyUpdate();
        ofNotifyDraw();
    }
    ofNotifyExit();
}

ofHeadlessRunner::ofHeadlessRunner(int w, int h)
    : window_(std::make_shared<ofHeadlessWindow>(w, h)),
      renderer_(std::make_shared<ofRecordingRenderer>()),
      dialogs_(std::make_shared<ofScriptedDialogs>()) {
    ofSetWindow(window_);
    ofSetCurrentRenderer(renderer_);
    ofSetDialogs(dialogs_);
    ofResetGraphicsState();
}

ofHeadlessRunner::~ofHeadlessRunner() {
    // Exit has to run first, while the application's exit handler can still reach the dialogs,
    // renderer and window removed below.
    finish();
    ofSetDialogs(nullptr);
    ofSetCurrentRenderer(nullptr);
    ofSetWindow(nullptr);
}

void ofHeadlessRunner::start(ofBaseApp* app) {
    app_ = app;
    ofRegisterAppHandlers(app);
    ofNotifySetup();
}

void ofHeadlessRunner::step(int n) {
    for (int i = 0; i < n; ++i) {
        ofNotifyUpdate();
        ofNotifyDraw();
    }
}

void ofHeadlessRunner::finish() {
    // app_ is null before start and after finish, so the destructor does not run exit a second
    // time.
    if (!app_) return;
    ofNotifyExit();
    ofUnregisterAppHandlers(app_);
    app_ = nullptr;
}

void ofHeadlessRunner::keyPress(int key, int modifiers) { ofNotifyKeyPressed(key, modifiers); }
void ofHeadlessRunner::keyRelease(int key, int modifiers) { ofNotifyKeyReleased(key, modifiers); }
void ofHeadlessRunner::key(int key, int modifiers) {
    keyPress(key, modifiers);
    keyRelease(key, modifiers);
}
void ofHeadlessRunner::mouseMove(float x, float y) { ofNotifyMouseMoved(x, y); }
void ofHeadlessRunner::mousePress(float x, float y, int button) { ofNotifyMousePressed(x, y, button); }
void ofHeadlessRunner::mouseDrag(float x, float y, int button) { ofNotifyMouseDragged(x, y, button); }
void ofHeadlessRunner::mouseRelease(float x, float y, int button) { ofNotifyMouseReleased(x, y, button); }
void ofHeadlessRunner::click(float x, float y, int button) {
    mousePress(x, y, button);
    mouseRelease(x, y, button);
}
