/*
 * Opens a GLFW window with its OpenGL context, collects its input and runs the frame loop. GLFW's
 * callbacks reach the object through the window's user pointer and only append to input_ and
 * update the pointer position and size. Once per frame runAppLoop polls GLFW, lets dispatchInput
 * empty that queue into the kit's handlers, then updates, draws, swaps and waits for the pacer.
 * Handlers may therefore resize the window or request an exit without being re-entered by new
 * input.
 */
#include "ofGLFWWindow.h"

#include <GL/glew.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <chrono>
#include <thread>

#include "ofEvents.h"
#include "ofGLFWKeys.h"
#include "ofGLRenderer.h"
#include "ofLog.h"

namespace {
void logGlfwError(int code, const char* text) { ofLogError("ofGLFWWindow") << "GLFW error " << code << ": " << text; }
}  // namespace

std::shared_ptr<ofGLFWWindow> ofGLFWWindow::open(int w, int h, int mode) {
    // Set before glfwInit, which GLFW allows, so that a failing start also logs its reason.
    glfwSetErrorCallback(logGlfwError);
    if (!glfwInit()) {
        ofLogFatalError("ofGLFWWindow") << "cannot open a window: GLFW could not start (no display?)";
        return nullptr;
    }
    // The renderer draws with glBegin and matrix-stack calls, which a 2.1 context provides.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    GLFWmonitor* monitor = mode == 0 ? nullptr : glfwGetPrimaryMonitor();
    const GLFWvidmode* vm = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (vm) {  // full screen at the monitor's own resolution
        w = vm->width;
        h = vm->height;
    }
    GLFWwindow* window = glfwCreateWindow(w, h, "", monitor, nullptr);
    if (!window) {
        ofLogFatalError("ofGLFWWindow") << "cannot open a window of " << w << " x " << h << " with OpenGL";
        return nullptr;
    }
    // glewInit looks up entry points through the current context, so this must come first.
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    // GLEW built for GLX reports "no GLX display" on Wayland-only setups even though the entry points load.
    if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY) {
        ofLogFatalError("ofGLFWWindow") << "cannot load OpenGL: " << glewGetErrorString(glew);
        glfwDestroyWindow(window);
        return nullptr;
    }
    ofLogVerbose("ofGLFWWindow") << "OpenGL " << reinterpret_cast<const char*>(glGetString(GL_VERSION)) << ", "
                                 << reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    glfwSwapInterval(0);  // the loop paces itself

    std::shared_ptr<ofGLFWWindow> self(new ofGLFWWindow());
    self->window_ = window;
    self->renderer_ = std::make_shared<ofGLRenderer>();
    // The size is read back because the desktop may not have granted the one asked for.
    glfwGetWindowSize(window, &self->width_, &self->height_);
    double mx = 0, my = 0;
    glfwGetCursorPos(window, &mx, &my);
    self->mouseX_ = float(mx);
    self->mouseY_ = float(my);
    // GLFW keeps a plain pointer, not a share of ownership. It stays valid because the destructor
    // destroys the window, and it is set before the callbacks that read it are installed.
    glfwSetWindowUserPointer(window, self.get());
    self->installCallbacks();
    return self;
}

ofGLFWWindow::~ofGLFWWindow() {
    // Others may still hold the renderer through its shared_ptr. Marking the context dead first
    // turns their later calls, such as deleting a texture, into bookkeeping without OpenGL.
    if (renderer_) renderer_->releaseContext();
    if (window_) glfwDestroyWindow(window_);
    // GLFW stays initialised until the process ends: terminating it unloads the OpenGL driver, whose own
    // allocations then show up in leak checks as unattributable leaks; a later open reuses it.
}

ofGLFWWindow* ofGLFWWindow::self(GLFWwindow* w) { return static_cast<ofGLFWWindow*>(glfwGetWindowUserPointer(w)); }

void ofGLFWWindow::installCallbacks() {
    glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int scancode, int action, int mods) {
        const int code = ofKeyFromGLFW(key, glfwGetKeyName(key, scancode), mods);
        if (code == 0) return;
        // GLFW's repeat action is not a release, so a held key queues further KeyDown entries.
        self(w)->input_.push_back({action == GLFW_RELEASE ? Input::KeyUp : Input::KeyDown, code,
                                   ofModifiersFromGLFW(mods), 0, 0});
    });
    glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double x, double y) {
        ofGLFWWindow* s = self(w);
        s->mouseX_ = float(x);
        s->mouseY_ = float(y);
        s->input_.push_back({Input::Move, 0, 0, s->mouseX_, s->mouseY_});
    });
    glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int mods) {
        const int b = ofMouseButtonFromGLFW(button);
        if (b < 0) return;
        ofGLFWWindow* s = self(w);
        s->input_.push_back({action == GLFW_PRESS ? Input::Press : Input::Release, b, ofModifiersFromGLFW(mods),
                             s->mouseX_, s->mouseY_});
    });
    glfwSetWindowSizeCallback(window_, [](GLFWwindow* w, int width, int height) {
        ofGLFWWindow* s = self(w);
        s->width_ = width;
        s->height_ = height;
        s->input_.push_back({Input::Resize, 0, 0, float(width), float(height)});
    });
}

void ofGLFWWindow::dispatchInput() {
    // The exit flag is checked before each event, so once a handler asks to exit, the events
    // behind it are not delivered; runAppLoop discards them.
    while (!input_.empty() && !exitRequested_) {
        // Copied and removed before the handler runs, because a handler that calls setWindowShape
        // polls GLFW and appends to this same queue.
        const Input in = input_.front();
        input_.pop_front();
        switch (in.kind) {
            case Input::KeyDown: ofNotifyKeyPressed(in.code, in.mods); break;
            case Input::KeyUp: ofNotifyKeyReleased(in.code, in.mods); break;
            case Input::Press:
                // The bits change here, in queue order, not in the callback, so a Move queued
                // before a press is still reported as a plain move.
                buttonsHeld_ |= 1 << in.code;
                ofNotifyMousePressed(in.x, in.y, in.code);
                break;
            case Input::Release:
                buttonsHeld_ &= ~(1 << in.code);
                ofNotifyMouseReleased(in.x, in.y, in.code);
                break;
            case Input::Move:
                if (buttonsHeld_ == 0) {
                    ofNotifyMouseMoved(in.x, in.y);
                } else {
                    // With left and right held the mask is 3 and b stays 0; with right alone it is
                    // 2 and b becomes 1. The mask is not zero here, so the search ends.
                    int b = 0;  // the lowest button held drags
                    while (!(buttonsHeld_ & (1 << b))) ++b;
                    ofNotifyMouseDragged(in.x, in.y, b);
                }
                break;
            case Input::Resize: ofNotifyWindowResized(int(in.x), int(in.y)); break;
        }
    }
}

void ofGLFWWindow::setWindowTitle(const std::string& title) {
    title_ = title;
    glfwSetWindowTitle(window_, title.c_str());
}

void ofGLFWWindow::setWindowShape(int w, int h) {
    if (w <= 0 || h <= 0) return;
    glfwSetWindowSize(window_, w, h);
    // The desktop applies the size asynchronously; wait for it (input meanwhile only queues up).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    int rw = 0, rh = 0;
    for (;;) {
        // Polling lets GLFW process the desktop's answer. Its size callback queues a Resize, which
        // handlers see at the next dispatchInput, not during this wait.
        glfwPollEvents();
        glfwGetWindowSize(window_, &rw, &rh);
        if ((rw == w && rh == h) || std::chrono::steady_clock::now() > giveUp) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    width_ = rw;
    height_ = rh;
    if (rw != w || rh != h)
        ofLogWarning("ofGLFWWindow") << "asked for " << w << " x " << h << ", the window is " << rw << " x " << rh;
}

void ofGLFWWindow::runAppLoop() {
    // Cleared before setup, so that an exit requested in setup skips the loop and goes straight to
    // the exit notification.
    exitRequested_ = false;
    ofNotifySetup();
    while (!exitRequested_ && !glfwWindowShouldClose(window_)) {
        glfwPollEvents();
        dispatchInput();
        // An exit requested by an input handler ends the loop before another update and draw.
        if (exitRequested_ || glfwWindowShouldClose(window_)) break;
        ofNotifyUpdate();
        int fw = 0, fh = 0;
        // Read every frame, before drawing, because the framebuffer may change size or scale
        // independently of the window pixels.
        glfwGetFramebufferSize(window_, &fw, &fh);
        renderer_->setFramebufferSize(fw, fh);
        ofNotifyDraw();
        glfwSwapBuffers(window_);
        pacer_.wait();
    }
    input_.clear();
    ofNotifyExit();
}
