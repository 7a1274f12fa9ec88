// NeuQuant reduction through FreeImage: the frame as a 24-bit bitmap, FreeImage_ColorQuantizeEx, and the
// 8-bit result read back as palette and indices. Supports what ofxGifFreeImageQuantize.h lists.
#include "ofxGifFreeImageQuantize.h"

#include <FreeImage.h>

#include <algorithm>

bool ofxGifFreeImageQuantize(const ofxGifFrame& frame, int colors, ofxGifPalettedFrame& out) {
    // FreeImage's 24-bit layout is bottom-up with its own channel order (BGR on little-endian machines).
    FIBITMAP* rgb = FreeImage_Allocate(frame.width, frame.height, 24);
    if (!rgb) return false;
    const unsigned char* src = frame.pixels.data();
    for (int y = 0; y < frame.height; ++y) {
        BYTE* dst = FreeImage_GetScanLine(rgb, frame.height - 1 - y);
        for (int x = 0; x < frame.width; ++x, src += 3, dst += 3) {
            dst[FI_RGBA_RED] = src[0];
            dst[FI_RGBA_GREEN] = src[1];
            dst[FI_RGBA_BLUE] = src[2];
        }
    }
    FIBITMAP* paletted = FreeImage_ColorQuantizeEx(rgb, FIQ_NNQUANT, colors, 0, nullptr);
    FreeImage_Unload(rgb);
    if (!paletted) return false;

    out.width = frame.width;
    out.height = frame.height;
    out.paletteSize = std::clamp(colors, 2, 256);
    const RGBQUAD* pal = FreeImage_GetPalette(paletted);
    for (int i = 0; i < 256; ++i) {
        out.palette[i][0] = pal[i].rgbRed;
        out.palette[i][1] = pal[i].rgbGreen;
        out.palette[i][2] = pal[i].rgbBlue;
    }
    out.indices.resize(static_cast<size_t>(frame.width) * frame.height);
    for (int y = 0; y < frame.height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(paletted, frame.height - 1 - y);
        std::copy(row, row + frame.width, out.indices.begin() + static_cast<long>(y) * frame.width);
    }
    FreeImage_Unload(paletted);
    return true;
}
