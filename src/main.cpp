// The program: one window of 1024 x 768 pixels and the one loop studio in it.
#include "ofApp.h"
#include "ofMain.h"

int main() {
    ofSetupOpenGL(ofApp::startWindowWidth, ofApp::startWindowHeight, OF_WINDOW);
    // The kit takes the application over and destroys it when its frame loop has ended. Its result is 0,
    // or 1 when no window could be opened (no display), which the program passes on.
    return ofRunApp(new ofApp());
}
