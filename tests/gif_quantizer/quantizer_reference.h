// The reference for the colour reduction, FreeImage's own NeuQuant, and frames to test it on: clips of
// ffmpeg's generated sources and pictures made here.
#pragma once

#include <functional>
#include <string>

#include "ofxGifReference.h"

// One frame of an ffmpeg filter graph (e.g. "testsrc2=size=96x54,noise=alls=20:allf=t"), frame `index`
// of its output, as RGB; an empty frame when ffmpeg fails.
ofxGifFrame ffmpegFrame(const std::string& graph, int width, int height, int index = 0);

// A w x h frame coloured by f(x, y) -> 0xRRGGBB.
ofxGifFrame makeFrame(int w, int h, const std::function<unsigned(int, int)>& f);
