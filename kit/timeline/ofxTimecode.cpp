#include "ofxTimecode.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

void ofxTimecode::setFPS(float fps) {
    if (fps > 0) fps_ = fps;
}

std::string ofxTimecode::timecodeForFrame(int frame, std::string delimiter) const {
    // The product is taken in 64 bits so that long videos do not overflow; for every frame whose product
    // fits 32 bits the result is the same.
    const float millisExact = static_cast<float>(static_cast<int64_t>(frame) * 1000) / fps_;
    const int64_t millis = static_cast<int64_t>(millisExact);
    char hms[64], ms[16];
    std::snprintf(hms, sizeof hms, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, millis / 3600000, (millis / 60000) % 60,
                  (millis / 1000) % 60);
    std::snprintf(ms, sizeof ms, "%03" PRId64, millis % 1000);
    return hms + delimiter + ms;
}
