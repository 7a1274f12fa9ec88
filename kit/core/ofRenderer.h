// The renderer interface: everything the kit draws goes through the one renderer installed with
// ofSetCurrentRenderer. Every entry is called on the main thread only, between beginFrame and endFrame
// for the drawing entries; the texture entries may also be called outside a frame. Coordinates are
// window pixels (origin top left, y down) with the current translation already applied by the kit.
// Implementations: the OpenGL renderer (kit/gl) and the recording renderer for tests (kit/testing).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ofPixels.h"
#include "ofTypes.h"

struct ofStyle {
    ofColor color{255, 255, 255, 255};
    bool fill = true;
    float lineWidth = 1.0f;
};

// One glyph of a text run: a screen quad and its place in the font's atlas (texture coordinates 0..1).
struct ofGlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

// A string drawn with a font: what was asked (for recording) and the glyph quads (for drawing).
struct ofTextRun {
    std::string fontName;
    int fontSize = 0;
    std::string text;
    float x = 0, y = 0;  // the baseline origin of the first line, translated
    int atlasTexture = 0;
    std::vector<ofGlyphQuad> quads;
};

class ofBaseRenderer {
public:
    virtual ~ofBaseRenderer() = default;

    // Start and end of one frame's drawing; width and height are the window's size.
    virtual void beginFrame(int width, int height) = 0;
    virtual void endFrame() = 0;

    // Fills the whole window.
    virtual void clear(const ofColor& color) = 0;
    // A filled or outlined rectangle (style.fill), in style.color with its alpha.
    virtual void drawRect(float x, float y, float w, float h, const ofStyle& style) = 0;
    virtual void drawLine(float x1, float y1, float x2, float y2, const ofStyle& style) = 0;

    // Textures: ids are positive; 0 is "no texture". Upload copies the pixels (1, 3 or 4 channels).
    virtual int createTexture() = 0;
    virtual void uploadTexture(int id, const ofPixels& pixels) = 0;
    virtual void deleteTexture(int id) = 0;
    // Draws a texture stretched over the rectangle, modulated by style.color.
    virtual void drawTexture(int id, float x, float y, float w, float h, const ofStyle& style) = 0;
    // Draws a text run (its atlas is a one-channel coverage texture) in style.color.
    virtual void drawText(const ofTextRun& run, const ofStyle& style) = 0;

    // Limits drawing to a rectangle until popClip; clips nest by intersection.
    virtual void pushClip(float x, float y, float w, float h) = 0;
    virtual void popClip() = 0;
};

// The renderer in use, or null when none is installed (then drawing does nothing).
ofBaseRenderer* ofGetCurrentRenderer();
void ofSetCurrentRenderer(std::shared_ptr<ofBaseRenderer> renderer);
// Changes whenever the renderer is replaced, so that textures of an old renderer are not freed in a new one.
unsigned ofGetRendererGeneration();
