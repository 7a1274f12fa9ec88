// Writing an animated GIF89a file with FreeImage: each frame reduced on its own by NeuQuant (no dithering,
// no reserved colours) to an 8-bit image with its own palette, "FrameTime" the whole milliseconds of its
// duration, the pages written in order. The file appears at the path only once it is complete.
// Supports: frames of one size, 24-bit RGB. Not: transparency, a global colour table, frame offsets.
#pragma once

#include <string>
#include <vector>

#include "ofxGifFrame.h"

// Whole milliseconds of a frame duration in seconds: the float product duration x 1000, truncated.
long ofxGifFrameTimeMs(float duration);

// Writes frames to path, quantising up to `threads` frames at a time (at least 1). Releases each frame's
// pixels once it has been reduced, so the caller's copies go as the write proceeds. The result is the same
// file for any number of threads. The file is first written to a temporary file in path's folder and then
// renamed over path; on failure the temporary file is removed and an earlier file at path is untouched.
// Returns true when path holds the new file; otherwise false with a short reason in `error`.
// Called on any thread; calls for different paths may run at the same time.
bool ofxGifWriteFile(std::vector<ofxGifFrame>& frames, const std::string& path, int colors, int threads,
                     std::string& error);
