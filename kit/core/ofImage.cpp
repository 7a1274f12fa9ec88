#include "ofImage.h"

#include <opencv2/imgproc.hpp>

ofImage_<unsigned char>::ofImage_(const ofImage_& other) { clone(other); }

ofImage_<unsigned char>& ofImage_<unsigned char>::operator=(const ofImage_& other) {
    if (this != &other) clone(other);
    return *this;
}

void ofImage_<unsigned char>::setUseTexture(bool use) {
    useTexture_ = use;
    if (!use) texture_.clear();
}

void ofImage_<unsigned char>::setFromPixels(const unsigned char* pixels, int w, int h, ofImageType type,
                                            bool isRGBOrder) {
    pixels_.setFromPixels(pixels, w, h, type);
    if (!isRGBOrder) pixels_.swapRgb();
    update();
}

void ofImage_<unsigned char>::setFromPixels(const ofPixels& pixels) {
    pixels_ = pixels;
    update();
}

void ofImage_<unsigned char>::update() {
    if (useTexture_ && pixels_.isAllocated()) texture_.loadData(pixels_);
}

void ofImage_<unsigned char>::clone(const ofImage_& other) {
    pixels_ = other.pixels_;
    useTexture_ = other.useTexture_;
    texture_.clear();
    update();
}

void ofImage_<unsigned char>::resize(int newWidth, int newHeight) {
    if (!pixels_.isAllocated() || newWidth <= 0 || newHeight <= 0) return;
    if (newWidth == pixels_.getWidth() && newHeight == pixels_.getHeight()) return;
    const int ch = pixels_.getNumChannels();
    cv::Mat src(pixels_.getHeight(), pixels_.getWidth(), CV_8UC(ch), pixels_.getPixels());
    ofPixels out;
    out.allocate(newWidth, newHeight, ch);
    cv::Mat dst(newHeight, newWidth, CV_8UC(ch), out.getPixels());
    cv::resize(src, dst, dst.size(), 0, 0, cv::INTER_CUBIC);
    pixels_ = std::move(out);
    update();
}

void ofImage_<unsigned char>::reloadTexture() { update(); }

void ofImage_<unsigned char>::clear() {
    pixels_.clear();
    texture_.clear();
}

void ofImage_<unsigned char>::draw(float x, float y) const { texture_.draw(x, y); }

void ofImage_<unsigned char>::draw(float x, float y, float w, float h) const { texture_.draw(x, y, w, h); }
