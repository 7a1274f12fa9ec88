// The FreeImage reference reduction; see ofxGifReference.h.
#include "ofxGifReference.h"

#include <FreeImage.h>

#include <algorithm>
#include <chrono>

// Leaves out untouched on every false return, since it is filled only once the quantized bitmap
// exists. The time is stored even when the quantizer returns null, but not when the first
// allocation fails.
bool ofxGifFreeImageQuantize(const ofxGifFrame& frame, int colors, ofxGifPalettedFrame& out, double* quantizeSeconds) {
    const int w = frame.width, h = frame.height;
    FIBITMAP* rgb = FreeImage_Allocate(w, h, 24);
    if (!rgb) return false;
    for (int y = 0; y < h; ++y) {
        BYTE* row = FreeImage_GetScanLine(rgb, h - 1 - y);  // FreeImage's rows run bottom-up
        const unsigned char* p = &frame.pixels[static_cast<size_t>(y) * w * 3];
        for (int x = 0; x < w; ++x, p += 3) {
            // The FI_RGBA constants give each channel's byte offset in FreeImage's own order,
            // which depends on the platform.
            row[x * 3 + FI_RGBA_RED] = p[0];
            row[x * 3 + FI_RGBA_GREEN] = p[1];
            row[x * 3 + FI_RGBA_BLUE] = p[2];
        }
    }
    const auto start = std::chrono::steady_clock::now();
    FIBITMAP* q = FreeImage_ColorQuantizeEx(rgb, FIQ_NNQUANT, colors, 0, nullptr);
    if (quantizeSeconds)
        *quantizeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The source is released before the null check, so both exits free it.
    FreeImage_Unload(rgb);
    if (!q) return false;
    out = ofxGifPalettedFrame();
    out.width = w;
    out.height = h;
    // The cap keeps the loop below within the 256 palette entries.
    out.paletteSize = std::min(static_cast<int>(FreeImage_GetColorsUsed(q)), 256);
    const RGBQUAD* pal = FreeImage_GetPalette(q);
    for (int k = 0; k < out.paletteSize; ++k) {
        out.palette[k][0] = pal[k].rgbRed;
        out.palette[k][1] = pal[k].rgbGreen;
        out.palette[k][2] = pal[k].rgbBlue;
    }
    out.indices.resize(static_cast<size_t>(w) * h);
    // Copied row by row because FreeImage pads scan lines to 4 bytes: a width of 5 takes 8 bytes
    // there, 5 in indices.
    for (int y = 0; y < h; ++y) {
        const BYTE* row = FreeImage_GetScanLine(q, h - 1 - y);
        std::copy(row, row + w, out.indices.begin() + static_cast<ptrdiff_t>(y) * w);
    }
    FreeImage_Unload(q);
    return true;
}
