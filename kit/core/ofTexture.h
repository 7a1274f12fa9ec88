// ofTexture: a handle to a texture of the current renderer. Copies share the texture; the last copy frees it.
// Main thread only, but for the last copy going: on another thread it leaves the texture to be freed on
// the main thread, at its next texture upload. Without a renderer, loading does nothing and the texture
// stays unallocated.
#pragma once

#include <memory>

#include "ofPixels.h"

class ofTexture {
public:
    ofTexture() = default;
    // Creates the texture when needed and uploads the pixels.
    void loadData(const ofPixels& pixels);
    void clear();
    bool isAllocated() const;
    float getWidth() const;
    float getHeight() const;
    int getId() const;
    void draw(float x, float y) const;
    void draw(float x, float y, float w, float h) const;

private:
    struct Handle;
    std::shared_ptr<Handle> handle_;
};
