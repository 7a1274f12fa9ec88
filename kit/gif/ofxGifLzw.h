// The image data of a GIF frame: 8-bit palette indices compressed with LZW (minimum code size 8, codes of
// 9 to 12 bits, low bits first) and cut into data sub-blocks of 255 bytes, the last one shorter.
// The code stream begins with a clear code; the dictionary is cleared (with a clear code) as soon as its
// last code, 4095, has been assigned; the stream ends with the end-of-information code.
// Supports: indices of 8 bits. Not: smaller code sizes, interlacing, decompression.
#pragma once

#include <cstddef>
#include <vector>

// Appends the data sub-blocks of `count` indices (at least 1) and the block terminator to out.
// Any thread; calls on different data may run at the same time.
void ofxGifLzwEncode(const unsigned char* indices, size_t count, std::vector<unsigned char>& out);
