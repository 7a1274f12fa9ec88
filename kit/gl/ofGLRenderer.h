// The OpenGL renderer: draws the kit's shapes, textures and text with fixed-function OpenGL 2.1
// (which Mesa's software renderer has). Alpha blending is always on.
// Supports: filled and outlined rectangles, lines of any width (drawn as quads, so every driver draws them
// alike), textures of 1 (grey), 3 (RGB) and 4 (RGBA) channels, text from a one-channel coverage atlas in
// the style colour, nested clip rectangles (scissor). Not: rotation, scaling, shaders, anti-aliased shapes.
// Every entry runs on the main thread, with the window's OpenGL context current (see ofRenderer.h for what
// each entry means).
#pragma once

#include <map>
#include <vector>

#include "ofRenderer.h"

class ofGLRenderer : public ofBaseRenderer {
public:
    // Called by the window before each frame: the drawable's size in device pixels, which may differ from
    // the window's size in window pixels on scaled screens.
    void setFramebufferSize(int width, int height);
    // Called by the window before its context goes away: later calls no longer touch OpenGL.
    void releaseContext() { contextAlive_ = false; }

    void beginFrame(int width, int height) override;
    void endFrame() override;
    void clear(const ofColor& color) override;
    void drawRect(float x, float y, float w, float h, const ofStyle& style) override;
    void drawLine(float x1, float y1, float x2, float y2, const ofStyle& style) override;
    int createTexture() override;
    void uploadTexture(int id, const ofPixels& pixels) override;
    void deleteTexture(int id) override;
    void drawTexture(int id, float x, float y, float w, float h, const ofStyle& style) override;
    void drawText(const ofTextRun& run, const ofStyle& style) override;
    void pushClip(float x, float y, float w, float h) override;
    void popClip() override;

private:
    struct Clip {
        float x0, y0, x1, y1;
    };
    void applyClip();
    void bindTexture(int id, bool coverage);

    bool contextAlive_ = true;
    int windowWidth_ = 0, windowHeight_ = 0;
    int framebufferWidth_ = 0, framebufferHeight_ = 0;
    std::vector<Clip> clips_;
    std::map<int, int> channels_;  // texture id -> channels of its last upload (0: none yet)
};
