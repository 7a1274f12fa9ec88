// ofPixels: an owned buffer of 8-bit pixels, rows top to bottom, channels interleaved (RGB order for colour).
#pragma once

#include <cstddef>
#include <vector>

enum ofImageType { OF_IMAGE_GRAYSCALE = 0, OF_IMAGE_COLOR = 1, OF_IMAGE_COLOR_ALPHA = 2, OF_IMAGE_UNDEFINED = 3 };

template <typename T>
class ofPixels_;

template <>
class ofPixels_<unsigned char> {
public:
    ofPixels_() = default;

    void allocate(int width, int height, int channels);
    void allocate(int width, int height, ofImageType type) { allocate(width, height, channelsFor(type)); }
    // Copies width x height x channels bytes.
    void setFromPixels(const unsigned char* src, int width, int height, int channels);
    void setFromPixels(const unsigned char* src, int width, int height, ofImageType type) {
        setFromPixels(src, width, height, channelsFor(type));
    }
    void set(unsigned char value);
    void clear();

    unsigned char* getPixels() { return data_.empty() ? nullptr : data_.data(); }
    const unsigned char* getPixels() const { return data_.empty() ? nullptr : data_.data(); }
    unsigned char* getData() { return getPixels(); }
    const unsigned char* getData() const { return getPixels(); }
    unsigned char& operator[](size_t i) { return data_[i]; }
    const unsigned char& operator[](size_t i) const { return data_[i]; }

    bool isAllocated() const { return !data_.empty(); }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    int getNumChannels() const { return channels_; }
    int getBytesPerPixel() const { return channels_; }
    size_t size() const { return data_.size(); }
    ofImageType getImageType() const;
    // Swaps the first and third channel of every pixel (RGB <-> BGR).
    void swapRgb();

    static int channelsFor(ofImageType type) {
        return type == OF_IMAGE_GRAYSCALE ? 1 : type == OF_IMAGE_COLOR_ALPHA ? 4 : 3;
    }

private:
    std::vector<unsigned char> data_;
    int width_ = 0, height_ = 0, channels_ = 0;
};
using ofPixels = ofPixels_<unsigned char>;

template <typename T>
class ofBaseHasPixels_;

// Anything that holds a current frame of pixels.
template <>
class ofBaseHasPixels_<unsigned char> {
public:
    virtual ~ofBaseHasPixels_() = default;
    virtual unsigned char* getPixels() = 0;
    virtual ofPixels& getPixelsRef() = 0;
};
using ofBaseHasPixels = ofBaseHasPixels_<unsigned char>;
