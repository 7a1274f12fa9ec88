// ofxCv: views of the kit's pixels as OpenCV matrices, without copying.
// The returned cv::Mat points into the pixels' own memory and is valid while they are neither
// reallocated nor freed.
#pragma once

#include <opencv2/core.hpp>

#include "ofPixels.h"

namespace ofxCv {

inline cv::Mat toCv(ofPixels& pixels) {
    if (!pixels.isAllocated()) return cv::Mat();
    return cv::Mat(pixels.getHeight(), pixels.getWidth(), CV_8UC(pixels.getNumChannels()), pixels.getPixels());
}

inline cv::Mat toCv(ofBaseHasPixels_<unsigned char>& source) { return toCv(source.getPixelsRef()); }

}  // namespace ofxCv
