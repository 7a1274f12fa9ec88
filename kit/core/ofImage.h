// ofImage: pixels plus, while texture use is on (the default), a texture kept up to date with them.
// With texture use off no call touches the renderer, so such an image may be made and changed on any
// thread; with it on, main thread only. An image without a texture draws nothing.
// Supports 8-bit grey, RGB and RGBA; no file loading or saving.
#pragma once

#include "ofPixels.h"
#include "ofTexture.h"

template <typename T>
class ofImage_;

template <>
class ofImage_<unsigned char> : public ofBaseHasPixels_<unsigned char> {
public:
    ofImage_() = default;
    ofImage_(const ofImage_& other);
    ofImage_& operator=(const ofImage_& other);
    ~ofImage_() override = default;

    void setUseTexture(bool use);
    bool isUsingTexture() const { return useTexture_; }

    // Copies the pixels; type 1 is colour. isRGBOrder false means the source is BGR(A).
    void setFromPixels(const unsigned char* pixels, int w, int h, ofImageType type, bool isRGBOrder = true);
    void setFromPixels(const ofPixels& pixels);
    // Brings the texture up to date with the pixels (when texture use is on).
    void update();
    // Copies the pixels and the texture flag of another image.
    void clone(const ofImage_& other);
    // Rescales the pixels with a bicubic filter.
    void resize(int newWidth, int newHeight);
    // Creates the texture when needed and uploads the pixels (when texture use is on).
    void reloadTexture();
    void clear();

    unsigned char* getPixels() override { return pixels_.getPixels(); }
    ofPixels& getPixelsRef() override { return pixels_; }
    const ofPixels& getPixelsRef() const { return pixels_; }
    ofTexture& getTextureReference() { return texture_; }
    const ofTexture& getTextureReference() const { return texture_; }

    bool isAllocated() const { return pixels_.isAllocated(); }
    float getWidth() const { return static_cast<float>(pixels_.getWidth()); }
    float getHeight() const { return static_cast<float>(pixels_.getHeight()); }
    ofImageType getImageType() const { return pixels_.getImageType(); }

    void draw(float x, float y) const;
    void draw(float x, float y, float w, float h) const;

private:
    ofPixels pixels_;
    ofTexture texture_;
    bool useTexture_ = true;
};
using ofImage = ofImage_<unsigned char>;
