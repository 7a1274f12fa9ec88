// One frame of an animated GIF before colour reduction: its own copy of the RGB pixels and its duration.
// Supports: 24-bit RGB, rows top to bottom, no row padding.
#pragma once

#include <vector>

struct ofxGifFrame {
    std::vector<unsigned char> pixels;  // width x height x 3 bytes: red, green, blue
    int width = 0;
    int height = 0;
    float duration = 0.f;  // seconds
};
