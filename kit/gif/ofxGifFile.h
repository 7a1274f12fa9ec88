// Writing an animated GIF89a file: each frame reduced on its own to a palette (NeuQuant, no dithering,
// no reserved colours), compressed on the thread that reduced it, the frames written in order as
// ofxGifWriter.h lays them out. The file appears at the path only once it is complete.
// Supports: frames of one size up to 65535 x 65535, 24-bit RGB; a path that is a symbolic link (the file
// it leads to is replaced, the link stays). Not: transparency, a global colour table, frame offsets.
#pragma once

#include <string>
#include <vector>

#include "ofxGifFrame.h"

// Whole milliseconds of a frame duration in seconds: the float product duration x 1000, truncated;
// 0 for a duration that is not a number, the nearest long for one beyond the range of long.
long ofxGifFrameTimeMs(float duration);

// The delay written for a frame, in hundredths of a second: its whole milliseconds divided by 10,
// truncated, but at least 2 (viewers show 0 and 1 as a tenth of a second) and at most 65535.
int ofxGifDelayHundredths(float duration);

// Writes frames to path, reducing up to `threads` frames at a time (at least 1). Releases each frame's
// pixels once it has been reduced, so the caller's copies go as the write proceeds. The result is the same
// file for any number of threads. The file is first written to a temporary file in the folder of the file
// it replaces, then given that file's mode (a new file gets 0666 less the umask) and renamed over it; on
// failure the temporary file is removed and an earlier file is untouched. Returns true when the file is
// written; otherwise false with a short reason in `error`.
// Called on any thread; calls for different paths may run at the same time.
bool ofxGifWriteFile(std::vector<ofxGifFrame>& frames, const std::string& path, int colors, int threads,
                     std::string& error);
