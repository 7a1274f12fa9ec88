// Starting the program: ofSetupOpenGL opens the real window (defined by kit/gl); ofRunApp hands the
// application to the installed window's frame loop and returns after the application's exit.
#pragma once

#include "ofBaseApp.h"
#include "ofWindow.h"

enum ofWindowMode { OF_WINDOW = 0, OF_FULLSCREEN = 1, OF_GAME_MODE = 2 };

// Opens a window of w x h pixels with an OpenGL context and installs it with its renderer and the system
// dialogs. Defined by kit/gl.
void ofSetupOpenGL(int w, int h, int screenMode);

// Registers the application's handlers on the core events at priority 100.
void ofRegisterAppHandlers(ofBaseApp* app);
void ofUnregisterAppHandlers(ofBaseApp* app);

// Takes the application over: registers its handlers, runs the window's frame loop (setup, frames, exit)
// and destroys the application when the loop has ended. Returns 0, or 1 when no window is installed.
int ofRunApp(ofBaseApp* app);
