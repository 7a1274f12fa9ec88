// The bytes of an animated GIF89a file, laid out block by block: the head (signature, logical screen
// descriptor without a global colour table, the NETSCAPE2.0 extension repeating for ever), then per frame
// a graphic control extension (disposal 2 "restore to background", no transparency), an image descriptor
// at 0,0 with a local colour table of 256 entries, not interlaced, and its LZW image data; the trailer
// ends the file.
// Supports: 8-bit paletted frames up to 65535 pixels wide and high. Not: transparency, a global colour
// table, frame offsets, interlacing, comments.
#pragma once

#include <vector>

#include "ofxGifQuantizer.h"

// The last byte of every GIF file.
constexpr unsigned char ofxGifTrailer = 0x3B;

// Appends the signature, the logical screen descriptor of width x height and the looping extension.
void ofxGifAppendHead(int width, int height, std::vector<unsigned char>& out);

// Appends the blocks of one frame shown for delay hundredths of a second (0 to 65535).
// Any thread; calls for different frames may run at the same time.
void ofxGifAppendFrame(const ofxGifPalettedFrame& frame, int delay, std::vector<unsigned char>& out);
