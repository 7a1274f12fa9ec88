/*
 * Manages the pixel buffer so that its length equals width x height x channels, or all are zero
 * when it is empty.
 */
#include "ofPixels.h"

#include <algorithm>
#include <cstring>
#include <utility>

void ofPixels_<unsigned char>::allocate(int width, int height, int channels) {
    if (width <= 0 || height <= 0 || channels <= 0) {
        // A size below 1 empties the buffer instead of keeping the old pixels.
        clear();
        return;
    }
    width_ = width;
    height_ = height;
    channels_ = channels;
    // The cast makes the product size_t from the start: 50000 x 50000 would already overflow an
    // int. Earlier contents are overwritten with zeros.
    data_.assign(static_cast<size_t>(width) * height * channels, 0);
}

void ofPixels_<unsigned char>::setFromPixels(const unsigned char* src, int width, int height, int channels) {
    allocate(width, height, channels);
    // With a null source the buffer keeps its new size, filled with zeros.
    if (src && !data_.empty()) std::memcpy(data_.data(), src, data_.size());
}

void ofPixels_<unsigned char>::set(unsigned char value) { std::fill(data_.begin(), data_.end(), value); }

void ofPixels_<unsigned char>::clear() {
    data_.clear();
    data_.shrink_to_fit();
    width_ = height_ = channels_ = 0;
}

ofImageType ofPixels_<unsigned char>::getImageType() const {
    switch (channels_) {
        case 1: return OF_IMAGE_GRAYSCALE;
        case 3: return OF_IMAGE_COLOR;
        case 4: return OF_IMAGE_COLOR_ALPHA;
        default: return OF_IMAGE_UNDEFINED;
    }
}

void ofPixels_<unsigned char>::swapRgb() {
    if (channels_ < 3) return;
    // Steps by whole pixels: with 4 channels it swaps bytes 0 and 2, then 4 and 6, leaving alpha
    // at 3 and 7.
    for (size_t i = 0; i + 2 < data_.size(); i += channels_) std::swap(data_[i], data_[i + 2]);
}
