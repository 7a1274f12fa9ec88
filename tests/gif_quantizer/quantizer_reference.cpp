/*
 * Supplies RGB frames to try the colour reduction on, one kind by running ffmpeg and reading its
 * raw output, the other by calling a colour function pixel by pixel, row after row.
 */
#include "quantizer_reference.h"

#include <cstdio>
#include <memory>

ofxGifFrame ffmpegFrame(const std::string& graph, int width, int height, int index) {
    ofxGifFrame f;
    // The comma inside gte() is escaped for ffmpeg's filter parser, and the single quotes keep the
    // shell from taking the backslash.
    std::string cmd = "ffmpeg -nostdin -v error -f lavfi -i '" + graph + ",scale=" + std::to_string(width) + ":" +
                      std::to_string(height) + ",select=gte(n\\," + std::to_string(index) +
                      ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 - 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    if (!pipe) return f;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    // f is filled in after a full read, so a failed run returns it without pixels.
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
