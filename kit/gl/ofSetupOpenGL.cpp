// ofSetupOpenGL: the real window, its OpenGL renderer and the GTK dialogs, installed for the program.
#include "ofAppRunner.h"
#include "ofGLFWWindow.h"
#include "ofGLRenderer.h"
#include "ofGraphics.h"
#include "ofGtkDialogs.h"

void ofSetupOpenGL(int w, int h, int screenMode) {
    auto window = ofGLFWWindow::open(w, h, screenMode);
    if (!window) return;  // logged; ofRunApp then reports that there is no window
    ofSetCurrentRenderer(window->renderer());
    ofSetWindow(window);
    ofSetDialogs(std::make_shared<ofGtkDialogs>());
}
