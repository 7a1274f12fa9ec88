// A frame reduced to a palette, and the reduction of an RGB frame by FreeImage's NeuQuant quantiser
// (FreeImage_ColorQuantizeEx, quantizer FIQ_NNQUANT, no reserved colours, no dithering).
// Supports: 24-bit RGB frames, 2 to 256 colours. Not: other quantisers, reserved palette entries.
#pragma once

#include <vector>

#include "ofxGifFrame.h"

struct ofxGifPalettedFrame {
    int width = 0, height = 0;
    int paletteSize = 0;                      // entries of palette that the frame's colour table holds
    unsigned char palette[256][3] = {};       // red, green, blue
    std::vector<unsigned char> indices;       // width x height palette indices, top row first
};

// Reduces one frame with FreeImage_ColorQuantizeEx(dib, FIQ_NNQUANT, colors, 0, NULL) on the 24-bit
// FreeImage bitmap of its pixels. False where FreeImage returns no image. Any thread.
bool ofxGifFreeImageQuantize(const ofxGifFrame& frame, int colors, ofxGifPalettedFrame& out);
