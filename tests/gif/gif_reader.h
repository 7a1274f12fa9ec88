// Test helpers: a field-by-field reader of GIF89a files and read-back of decoded colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct GifImageInfo {
    bool hasControl = false;   // a graphic control extension came before the image
    int controlSize = 0;       // its block size (4)
    int disposal = -1;
    bool userInput = false;
    bool transparent = false;
    int transparentIndex = -1;
    int delay = -1;            // hundredths of a second
    size_t delayOffset = 0;    // where the delay stands in the file
    int left = -1, top = -1, width = 0, height = 0;
    int packed = 0;            // image descriptor's packed byte
    std::vector<uint8_t> palette;  // local colour table, 3 bytes per entry
    int lzwMinCodeSize = -1;
    std::vector<int> subBlockSizes;  // data sub-blocks, without the terminator
};

struct GifInfo {
    std::string error;  // empty when the file was read to its trailer
    std::string signature;
    int width = 0, height = 0, packed = 0, background = -1, aspect = -1;
    bool netscape = false;
    int loopCount = -1;
    std::vector<GifImageInfo> images;
    bool trailer = false;
    size_t bytesAfterTrailer = 0;
};

std::vector<uint8_t> readFileBytes(const std::string& path);
GifInfo parseGif(const std::vector<uint8_t>& bytes);
inline GifInfo parseGifFile(const std::string& path) { return parseGif(readFileBytes(path)); }

// The colour (red, green, blue) of pixel (x, y), y from the top, of frame `page`, decoded by FreeImage.
std::array<int, 3> decodedColour(const std::string& path, int page, int x, int y);
