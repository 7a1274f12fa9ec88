// ofImage: pixels plus, while texture use is on (the default), a texture kept up to date with them.
// Copies share their pixels and their texture until one of them changes its pixels (copy on write): a
// copy costs no pixel copy, and a texture uploaded through one copy is drawn by all, uploaded once.
// With texture use off no call touches the renderer, so such an image may be made, copied and changed on
// any thread (each image object by one thread at a time); with it on, main thread only. The last copy of
// an image whose texture exists should go on the main thread (elsewhere the texture is freed later, on
// the main thread). An image without texture use draws nothing.
// Supports 8-bit grey, RGB and RGBA; no file loading or saving.
#pragma once

#include <memory>

#include "ofPixels.h"
#include "ofTexture.h"

template <typename T>
class ofImage_;

template <>
class ofImage_<unsigned char> : public ofBaseHasPixels_<unsigned char> {
public:
    ofImage_();
    // Shares the other image's pixels and texture; takes its texture flag.
    ofImage_(const ofImage_& other);
    ofImage_& operator=(const ofImage_& other);
    ~ofImage_() override = default;

    // Off: this image stops using its texture (freed when no copy shares it). On: the next update()
    // or reloadTexture() gives it one.
    void setUseTexture(bool use);
    bool isUsingTexture() const { return useTexture_; }

    // Copies the pixels; type 1 is colour. isRGBOrder false means the source is BGR(A).
    void setFromPixels(const unsigned char* pixels, int w, int h, ofImageType type, bool isRGBOrder = true);
    void setFromPixels(const ofPixels& pixels);
    // Brings the texture up to date with the pixels (when texture use is on): uploads them unless the
    // texture already holds them.
    void update();
    // Takes the pixels and the texture flag of another image (shared, as a copy does).
    void clone(const ofImage_& other);
    // Rescales the pixels with a bicubic filter; nothing happens for the same size or a size below 1.
    void resize(int newWidth, int newHeight);
    // Creates the texture when needed and uploads the pixels unless it holds them already (when texture
    // use is on).
    void reloadTexture();
    void clear();

    // Writable access: this image stops sharing its pixels first, and its texture counts as out of date.
    unsigned char* getPixels() override;
    ofPixels& getPixelsRef() override;
    const ofPixels& getPixelsRef() const { return content_->pixels; }
    ofTexture& getTextureReference() { return content_->texture; }
    const ofTexture& getTextureReference() const { return content_->texture; }
    // True when this image and the other share their pixels (one is a copy of the other, unchanged since).
    bool sharesPixelsWith(const ofImage_& other) const { return content_ == other.content_; }

    bool isAllocated() const { return content_->pixels.isAllocated(); }
    float getWidth() const { return static_cast<float>(content_->pixels.getWidth()); }
    float getHeight() const { return static_cast<float>(content_->pixels.getHeight()); }
    ofImageType getImageType() const { return content_->pixels.getImageType(); }

    void draw(float x, float y) const;
    void draw(float x, float y, float w, float h) const;

private:
    struct Content {
        ofPixels pixels;
        ofTexture texture;
        bool textureCurrent = false;  // the texture holds these pixels
    };
    // This image's own content, ready for a change of its pixels: a fresh one (with a copy of the pixels
    // when keep is true) while another image shares it. Its texture counts as out of date.
    Content& own(bool keep);

    std::shared_ptr<Content> content_;
    bool useTexture_ = true;
};
using ofImage = ofImage_<unsigned char>;
