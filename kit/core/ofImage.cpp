/*
 * Implements an image as a shared pointer to a content of pixels plus texture, copied only on
 * write. Changes to the pixels go through own(), which separates this image from its copies and
 * marks the texture stale. The setters and resize then call update(), which uploads again. Code
 * that writes through getPixels() or getPixelsRef() has to call update() itself before drawing.
 */
#include "ofImage.h"

#include <opencv2/imgproc.hpp>

// content_ is never null: the constructors and clear() each give it a content, so the other
// methods use it without a test.
ofImage_<unsigned char>::ofImage_() : content_(std::make_shared<Content>()) {}

ofImage_<unsigned char>::ofImage_(const ofImage_& other) : content_(other.content_), useTexture_(other.useTexture_) {}

ofImage_<unsigned char>& ofImage_<unsigned char>::operator=(const ofImage_& other) {
    // Unlike the copy constructor, assignment goes through clone() and so may upload the texture
    // at once.
    if (this != &other) clone(other);
    return *this;
}

ofImage_<unsigned char>::Content& ofImage_<unsigned char>::own(bool keep) {
    // Only the owners of a content can copy it, so a content with one owner is nobody else's.
    if (content_.use_count() > 1) {
        auto fresh = std::make_shared<Content>();
        // The texture is not taken along: it stays with the old content, whose pixels it still
        // matches.
        if (keep) fresh->pixels = content_->pixels;
        content_ = std::move(fresh);
    }
    content_->textureCurrent = false;
    return *content_;
}

void ofImage_<unsigned char>::setUseTexture(bool use) {
    useTexture_ = use;
    // While copies share the content the texture must stay, since they may still draw it.
    if (!use && content_.use_count() == 1) {
        content_->texture.clear();
        content_->textureCurrent = false;
    }
}

void ofImage_<unsigned char>::setFromPixels(const unsigned char* pixels, int w, int h, ofImageType type,
                                            bool isRGBOrder) {
    // The old pixels are about to be replaced, so they are not copied when the content is shared.
    Content& c = own(false);
    c.pixels.setFromPixels(pixels, w, h, type);
    if (!isRGBOrder) c.pixels.swapRgb();
    update();
}

void ofImage_<unsigned char>::setFromPixels(const ofPixels& pixels) {
    own(false).pixels = pixels;
    update();
}

void ofImage_<unsigned char>::update() {
    Content& c = *content_;
    if (!useTexture_ || !c.pixels.isAllocated()) return;
    // The allocation test matters after a renderer change: the flag is still true, but the old
    // texture no longer counts and the pixels are uploaded again.
    if (c.textureCurrent && c.texture.isAllocated()) return;
    c.texture.loadData(c.pixels);
    // Without a renderer nothing was loaded, so the flag stays false and a later update() tries
    // again.
    c.textureCurrent = c.texture.isAllocated();
}

void ofImage_<unsigned char>::clone(const ofImage_& other) {
    content_ = other.content_;
    useTexture_ = other.useTexture_;
    update();
}

void ofImage_<unsigned char>::resize(int newWidth, int newHeight) {
    const ofPixels& from = content_->pixels;
    if (!from.isAllocated() || newWidth <= 0 || newHeight <= 0) return;
    // Returning before own() keeps the image shared when there is nothing to do.
    if (newWidth == from.getWidth() && newHeight == from.getHeight()) return;
    const int ch = from.getNumChannels();
    // The source is only read: it may stay shared with other images.
    cv::Mat src(from.getHeight(), from.getWidth(), CV_8UC(ch), const_cast<unsigned char*>(from.getPixels()));
    ofPixels out;
    out.allocate(newWidth, newHeight, ch);
    cv::Mat dst(newHeight, newWidth, CV_8UC(ch), out.getPixels());
    cv::resize(src, dst, dst.size(), 0, 0, cv::INTER_CUBIC);
    // own() comes only after the scaling, because it may replace or drop the content that the
    // source points into.
    own(false).pixels = std::move(out);
    update();
}

void ofImage_<unsigned char>::reloadTexture() { update(); }

// A new content instead of emptying the old one, so that copies keep their pixels and texture.
void ofImage_<unsigned char>::clear() { content_ = std::make_shared<Content>(); }

// Even a call that only reads ends the sharing and marks the texture stale; the const
// getPixelsRef() does neither.
unsigned char* ofImage_<unsigned char>::getPixels() { return own(true).pixels.getPixels(); }

ofPixels& ofImage_<unsigned char>::getPixelsRef() { return own(true).pixels; }

void ofImage_<unsigned char>::draw(float x, float y) const {
    // Draws what was last uploaded. Just after own() has split off a fresh content there is no
    // texture, so nothing appears until update().
    if (useTexture_) content_->texture.draw(x, y);
}

void ofImage_<unsigned char>::draw(float x, float y, float w, float h) const {
    if (useTexture_) content_->texture.draw(x, y, w, h);
}
