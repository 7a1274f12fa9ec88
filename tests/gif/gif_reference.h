// FreeImage kept as the reference for the GIF writer: the file its multi-page GIF writer makes of paletted
// frames, and the same file made by our writer. (Its reduction of an RGB frame: ofxGifReference.h.)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ofxGifFrame.h"
#include "ofxGifReference.h"
#include "ofxGifWriter.h"

// The bytes FreeImage 3.18's multi-page writer makes of these frames, frame i with "FrameTime"
// frameTimesMs[i]: each page appended to a new multi-bitmap at `path`, which it writes on closing.
// Empty when FreeImage fails.
std::vector<uint8_t> freeImageGif(const std::vector<ofxGifPalettedFrame>& frames,
                                  const std::vector<long>& frameTimesMs, const std::string& path);

// Our writer's bytes of the same frames with these delays (hundredths of a second).
std::vector<uint8_t> ourGif(const std::vector<ofxGifPalettedFrame>& frames, const std::vector<int>& delays);

// The frames of an ffmpeg filter graph (lavfi) of w x h pixels, RGB; empty when ffmpeg cannot make them.
std::vector<ofxGifFrame> lavfiFrames(const std::string& graph, int w, int h, int count, float duration);
