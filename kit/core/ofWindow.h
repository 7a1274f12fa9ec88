// The window backend interface and the window functions of the kit.
// One backend is installed at a time (ofSetWindow): the GLFW window (kit/gl) or the headless window
// (kit/testing). Every entry runs on the main thread.
#pragma once

#include <memory>
#include <string>

class ofBaseApp;

class ofBaseWindow {
public:
    virtual ~ofBaseWindow() = default;
    virtual void setWindowTitle(const std::string& title) = 0;
    virtual std::string getWindowTitle() const = 0;
    // Resizes at once: getWidth/getHeight give the new size when it returns (or what the window really
    // became, when the desktop refused).
    virtual void setWindowShape(int w, int h) = 0;
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    virtual void setFrameRate(float fps) = 0;
    virtual float getTargetFrameRate() const = 0;
    // Runs setup, then frames until requestExit or the window is closed, then exit; returns after exit.
    virtual void runAppLoop() = 0;
    // Ends the frame loop after the current frame.
    virtual void requestExit() = 0;
};

void ofSetWindow(std::shared_ptr<ofBaseWindow> window);
ofBaseWindow* ofGetWindow();

void ofSetWindowTitle(const std::string& title);
void ofSetWindowShape(int w, int h);
void ofSetFrameRate(int fps);
float ofGetTargetFrameRate();
int ofGetWidth();
int ofGetHeight();
void ofExit(int status = 0);
