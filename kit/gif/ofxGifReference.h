// FreeImage's own NeuQuant reduction, kept as the reference that the colour reduction of ofxGifQuantizer.h
// must equal; for tests and benchmarks only (library kit_gif_reference), the program does not use it.
// Supports what ofxGifQuantize supports. Any thread.
#pragma once

#include "ofxGifQuantizer.h"

// FreeImage_ColorQuantizeEx(dib, FIQ_NNQUANT, colors, 0, NULL) on the 24-bit FreeImage bitmap of the frame
// (rows bottom-up, FreeImage's channel order), read back: the palette FreeImage's 8-bit bitmap holds (its
// size as FreeImage reports it) and every pixel's index, top row first. False where FreeImage returns
// NULL. With quantizeSeconds, the time FreeImage_ColorQuantizeEx alone took is stored there.
bool ofxGifFreeImageQuantize(const ofxGifFrame& frame, int colors, ofxGifPalettedFrame& out,
                             double* quantizeSeconds = nullptr);
