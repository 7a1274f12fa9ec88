/*
 * Produces GIF bytes for one list of paletted frames by two routes, FreeImage's multi-page writer
 * and our own append calls, and cuts RGB frames from ffmpeg's output. The FreeImage route writes a
 * file and reads it back, while ours builds a buffer in memory. A FreeImage or ffmpeg failure
 * comes back as an empty vector.
 */
#include "gif_reference.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "gif_reader.h"

std::vector<uint8_t> freeImageGif(const std::vector<ofxGifPalettedFrame>& frames,
                                  const std::vector<long>& frameTimesMs, const std::string& path) {
    std::remove(path.c_str());
    FIMULTIBITMAP* gif = FreeImage_OpenMultiBitmap(FIF_GIF, path.c_str(), TRUE, FALSE, TRUE, 0);
    if (!gif) return {};
    bool ok = true;
    for (size_t i = 0; i < frames.size() && ok; ++i) {
        const ofxGifPalettedFrame& f = frames[i];
        FIBITMAP* dib = FreeImage_Allocate(f.width, f.height, 8);
        ok = dib != nullptr;
        if (!ok) break;
        RGBQUAD* pal = FreeImage_GetPalette(dib);
        // Copies 256 entries whatever the frame's paletteSize.
        for (int c = 0; c < 256; ++c) {
            pal[c].rgbRed = f.palette[c][0];
            pal[c].rgbGreen = f.palette[c][1];
            pal[c].rgbBlue = f.palette[c][2];
        }
        // FreeImage keeps the bottom row first: in a 54-row frame, row 0 goes to scanline 53. Rows
        // are copied singly because scanlines are padded to 4 bytes.
        for (int y = 0; y < f.height; ++y)
            std::copy_n(&f.indices[static_cast<size_t>(y) * f.width], f.width, FreeImage_GetScanLine(dib, f.height - 1 - y));
        FITAG* tag = FreeImage_CreateTag();
        LONG ms = static_cast<LONG>(frameTimesMs[i]);
        // Type, count and length come before the value, as they tell FreeImage how many bytes to
        // copy.
        ok = tag && FreeImage_SetTagKey(tag, "FrameTime") && FreeImage_SetTagType(tag, FIDT_LONG) &&
             FreeImage_SetTagCount(tag, 1) && FreeImage_SetTagLength(tag, 4) && FreeImage_SetTagValue(tag, &ms) &&
             FreeImage_SetMetadata(FIMD_ANIMATION, dib, "FrameTime", tag);
        if (tag) FreeImage_DeleteTag(tag);
        if (ok) FreeImage_AppendPage(gif, dib);
        FreeImage_Unload(dib);
        // FreeImage_AppendPage returns nothing, so the page count tells whether it worked.
        ok = ok && FreeImage_GetPageCount(gif) == static_cast<int>(i + 1);
    }
    // Closing stands left of && so that it also runs after a failure.
    ok = FreeImage_CloseMultiBitmap(gif, 0) && ok;
    return ok ? readFileBytes(path) : std::vector<uint8_t>();
}

std::vector<uint8_t> ourGif(const std::vector<ofxGifPalettedFrame>& frames, const std::vector<int>& delays) {
    std::vector<unsigned char> bytes;
    // Needs at least one frame, whose size becomes the whole GIF's, and a delay for every frame.
    ofxGifAppendHead(frames[0].width, frames[0].height, bytes);
    for (size_t i = 0; i < frames.size(); ++i) ofxGifAppendFrame(frames[i], delays[i], bytes);
    bytes.push_back(ofxGifTrailer);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<ofxGifFrame> lavfiFrames(const std::string& graph, int w, int h, int count, float duration) {
    // The last scale holds the size to w x h whatever the sources round it to (it passes frames of that
    // size through unchanged).
    const std::string cmd = "ffmpeg -v error -f lavfi -i \"" + graph + ",scale=" + std::to_string(w) + ":" +
                            std::to_string(h) + "\" -frames:v " + std::to_string(count) +
                            " -f rawvideo -pix_fmt rgb24 - 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::vector<ofxGifFrame> frames;
    if (!pipe) return frames;
    for (int i = 0; i < count; ++i) {
        ofxGifFrame f;
        f.width = w;
        f.height = h;
        f.duration = duration;
        f.pixels.resize(static_cast<size_t>(w) * h * 3);
        // A short read drops the frames already read: the caller gets all count frames or none.
        if (std::fread(f.pixels.data(), 1, f.pixels.size(), pipe.get()) != f.pixels.size()) return {};
        frames.push_back(std::move(f));
    }
    return frames;
}
