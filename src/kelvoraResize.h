// The bicubic rescale behind every thumbnail, fast enough to make one for each frame that enters the
// comparison window: the very bytes of OpenCV's cv::resize with INTER_CUBIC on 8-bit RGB pixels (which
// is what the kit's image resize does), computed only for the source rows the result needs and with SIMD
// where the machine has SSE4.1. The arithmetic follows OpenCV 4.6 built without IPP and with the SSE2
// baseline (fixed-point coefficients, the float pass over whole groups of 8 values and the integer pass
// over the rest); with any other OpenCV build it calls cv::resize itself. Any thread.
#pragma once

#include "ofPixels.h"

// Sets to the RGB pixels from rescaled to width x height (both at least 1, another size than from's).
void resizeBicubic(const ofPixels& from, int width, int height, ofPixels& to);
// True when this process's OpenCV is the build whose arithmetic resizeBicubic reproduces (with another,
// it calls cv::resize, which is slower).
bool resizeBicubicIsOwn();
