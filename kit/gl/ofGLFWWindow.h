// The real window on GLFW 3, with an OpenGL context drawn by ofGLRenderer, and the frame loop.
// Input that GLFW reports is queued and handed to the kit's dispatch (ofNotify*) at the start of the next
// frame, so no handler ever runs inside another (not even while setWindowShape waits for the desktop).
// Supports: windowed and full-screen mode, title, resizing, frame pacing, keys with modifiers and key
// repeat, mouse move/drag/press/release for the left, right and middle buttons, Esc and the close button.
// Not: several windows, scroll wheel, text input, file drops, window position.
// Every entry runs on the main thread.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "ofFramePacer.h"
#include "ofWindow.h"

struct GLFWwindow;
class ofGLRenderer;

class ofGLFWWindow : public ofBaseWindow {
public:
    // Opens a window of w x h window pixels (mode 0 windowed, otherwise full screen on the primary
    // monitor) with its OpenGL context current. Null, with an error logged, when there is no display or no
    // usable OpenGL.
    static std::shared_ptr<ofGLFWWindow> open(int w, int h, int mode);
    ~ofGLFWWindow() override;
    ofGLFWWindow(const ofGLFWWindow&) = delete;
    ofGLFWWindow& operator=(const ofGLFWWindow&) = delete;

    // The renderer drawing into this window's context.
    std::shared_ptr<ofGLRenderer> renderer() const { return renderer_; }

    void setWindowTitle(const std::string& title) override;
    std::string getWindowTitle() const override { return title_; }
    // Asks for the size and waits (up to half a second) until the window has it; the kit's size is then
    // what the window really is.
    void setWindowShape(int w, int h) override;
    int getWidth() const override { return width_; }
    int getHeight() const override { return height_; }
    void setFrameRate(float fps) override { pacer_.setFrameRate(fps); }
    float getTargetFrameRate() const override { return pacer_.getFrameRate(); }
    // setup; then per frame: queued input, update, draw, swap, sleep to the frame rate; until Esc, the close
    // button or requestExit; then exit. Returns after exit; the window stays open until destroyed.
    void runAppLoop() override;
    void requestExit() override { exitRequested_ = true; }

private:
    struct Input {
        enum Kind { KeyDown, KeyUp, Move, Press, Release, Resize } kind;
        int code = 0, mods = 0;  // key and modifiers, or mouse button
        float x = 0, y = 0;      // mouse position, or the new size
    };
    ofGLFWWindow() = default;
    void installCallbacks();
    void dispatchInput();
    static ofGLFWWindow* self(GLFWwindow* w);

    GLFWwindow* window_ = nullptr;
    std::shared_ptr<ofGLRenderer> renderer_;
    std::string title_;
    int width_ = 0, height_ = 0;
    ofFramePacer pacer_;
    bool exitRequested_ = false;
    std::deque<Input> input_;
    int buttonsHeld_ = 0;  // bit per kit button, as GLFW reported them
    // Where the pointer was at the last motion GLFW reported: a press or release happens there (asking GLFW
    // for the pointer gives where it is now, possibly some events later).
    float mouseX_ = 0, mouseY_ = 0;
};
