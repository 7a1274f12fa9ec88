/*
 * Keeps the installed window backend and forwards the free functions to it. With none installed,
 * the setters and ofExit do nothing and the size and frame rate read as 0.
 */
#include "ofWindow.h"

namespace {
std::shared_ptr<ofBaseWindow> gWindow;
}

void ofSetWindow(std::shared_ptr<ofBaseWindow> window) { gWindow = std::move(window); }
// The pointer is non-owning: gWindow's share ends when another window is installed.
ofBaseWindow* ofGetWindow() { return gWindow.get(); }

void ofSetWindowTitle(const std::string& title) {
    if (gWindow) gWindow->setWindowTitle(title);
}
void ofSetWindowShape(int w, int h) {
    if (gWindow) gWindow->setWindowShape(w, h);
}
void ofSetFrameRate(int fps) {
    if (gWindow) gWindow->setFrameRate(static_cast<float>(fps));
}
float ofGetTargetFrameRate() { return gWindow ? gWindow->getTargetFrameRate() : 0.0f; }
int ofGetWidth() { return gWindow ? gWindow->getWidth() : 0; }
int ofGetHeight() { return gWindow ? gWindow->getHeight() : 0; }
void ofExit(int) {
    if (gWindow) gWindow->requestExit();
}
