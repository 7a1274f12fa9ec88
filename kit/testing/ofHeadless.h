// The headless backend: a window that opens nothing, the recording renderer and scripted dialogs, and a
// runner with which a test drives an application frame by frame and injects input through the same
// dispatch as a real window (the application's handlers at priority 100, then listeners at 200).
// Supports: window size and title, frame stepping, keys with modifiers, mouse move/press/drag/release.
// Not: real timing (setFrameRate is recorded only) or a real picture.
#pragma once

#include <memory>
#include <string>

#include "ofAppRunner.h"
#include "ofRecordingRenderer.h"
#include "ofScriptedDialogs.h"

class ofHeadlessWindow : public ofBaseWindow {
public:
    ofHeadlessWindow(int w, int h) : width_(w), height_(h) {}
    void setWindowTitle(const std::string& title) override { title_ = title; }
    std::string getWindowTitle() const override { return title_; }
    void setWindowShape(int w, int h) override;
    int getWidth() const override { return width_; }
    int getHeight() const override { return height_; }
    void setFrameRate(float fps) override { fps_ = fps; }
    float getTargetFrameRate() const override { return fps_; }
    // Runs setup, then frames until requestExit (at most maxFrames), then exit.
    void runAppLoop() override;
    void requestExit() override { exitRequested_ = true; }
    bool exitRequested() const { return exitRequested_; }
    void resetExitRequest() { exitRequested_ = false; }
    int maxFrames = 100000;

private:
    int width_, height_;
    std::string title_;
    float fps_ = 60;
    bool exitRequested_ = false;
};

class ofHeadlessRunner {
public:
    // Installs a headless window of w x h pixels, the recording renderer and scripted dialogs.
    explicit ofHeadlessRunner(int w = 1024, int h = 768);
    // Finishes the application if it was started and not finished, then uninstalls everything.
    ~ofHeadlessRunner();
    ofHeadlessRunner(const ofHeadlessRunner&) = delete;
    ofHeadlessRunner& operator=(const ofHeadlessRunner&) = delete;

    // Registers the application's handlers (as ofRunApp does) and runs setup. The test keeps ownership.
    void start(ofBaseApp* app);
    // Runs n frames: update, then draw.
    void step(int n = 1);
    // Runs exit and unregisters the application's handlers.
    void finish();

    void keyPress(int key, int modifiers = 0);
    void keyRelease(int key, int modifiers = 0);
    // Press and release.
    void key(int key, int modifiers = 0);
    void mouseMove(float x, float y);
    void mousePress(float x, float y, int button = 0);
    void mouseDrag(float x, float y, int button = 0);
    void mouseRelease(float x, float y, int button = 0);
    // Press and release at one point.
    void click(float x, float y, int button = 0);

    ofHeadlessWindow& window() { return *window_; }
    ofRecordingRenderer& renderer() { return *renderer_; }
    ofScriptedDialogs& dialogs() { return *dialogs_; }

private:
    std::shared_ptr<ofHeadlessWindow> window_;
    std::shared_ptr<ofRecordingRenderer> renderer_;
    std::shared_ptr<ofScriptedDialogs> dialogs_;
    ofBaseApp* app_ = nullptr;
};
