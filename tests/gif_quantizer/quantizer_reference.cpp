#include "quantizer_reference.h"

#include <FreeImage.h>

#include <cstdio>
#include <memory>

bool freeImageQuantize(const ofxGifFrame& frame, int colors, ofxGifPalettedFrame& out) {
    const int w = frame.width, h = frame.height;
    FIBITMAP* rgb = FreeImage_Allocate(w, h, 24);
    if (!rgb) return false;
    for (int y = 0; y < h; ++y) {
        BYTE* row = FreeImage_GetScanLine(rgb, h - 1 - y);  // FreeImage's rows run bottom-up
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = &frame.pixels[(static_cast<size_t>(y) * w + x) * 3];
            row[x * 3 + FI_RGBA_RED] = p[0];
            row[x * 3 + FI_RGBA_GREEN] = p[1];
            row[x * 3 + FI_RGBA_BLUE] = p[2];
        }
    }
    FIBITMAP* q = FreeImage_ColorQuantizeEx(rgb, FIQ_NNQUANT, colors, 0, nullptr);
    FreeImage_Unload(rgb);
    if (!q) return false;
    out.width = w;
    out.height = h;
    out.paletteSize = static_cast<int>(FreeImage_GetColorsUsed(q));
    const RGBQUAD* pal = FreeImage_GetPalette(q);
    for (int k = 0; k < out.paletteSize && k < 256; ++k) {
        out.palette[k][0] = pal[k].rgbRed;
        out.palette[k][1] = pal[k].rgbGreen;
        out.palette[k][2] = pal[k].rgbBlue;
    }
    out.indices.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const BYTE* row = FreeImage_GetScanLine(q, h - 1 - y);
        std::copy(row, row + w, out.indices.begin() + static_cast<ptrdiff_t>(y) * w);
    }
    FreeImage_Unload(q);
    return true;
}

ofxGifFrame ffmpegFrame(const std::string& graph, int width, int height, int index) {
    ofxGifFrame f;
    std::string cmd = "ffmpeg -nostdin -v error -f lavfi -i '" + graph + ",scale=" + std::to_string(width) + ":" +
                      std::to_string(height) + ",select=gte(n\\," + std::to_string(index) +
                      ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 - 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    if (!pipe) return f;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    if (std::fread(pixels.data(), 1, pixels.size(), pipe.get()) != pixels.size()) return f;
    f.pixels = std::move(pixels);
    f.width = width;
    f.height = height;
    return f;
}

ofxGifFrame makeFrame(int w, int h, const std::function<unsigned(int, int)>& f) {
    ofxGifFrame frame;
    frame.width = w;
    frame.height = h;
    frame.pixels.resize(static_cast<size_t>(w) * h * 3);
    unsigned char* p = frame.pixels.data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += 3) {
            unsigned c = f(x, y);
            p[0] = static_cast<unsigned char>(c >> 16);
            p[1] = static_cast<unsigned char>(c >> 8);
            p[2] = static_cast<unsigned char>(c);
        }
    return frame;
}
