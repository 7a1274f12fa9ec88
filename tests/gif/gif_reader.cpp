/*
 * Reads GIF files back for the tests in two independent ways. parseGif walks the raw bytes with a
 * Cursor and records header, extension and image fields without decompressing pixels, so layout
 * can be checked byte by byte. decodedColour has FreeImage open the file and looks up one pixel's
 * palette colour. Failures are reported in the result, as an error text or as -1 components, not
 * thrown.
 */
#include "gif_reader.h"

#include <FreeImage.h>

#include <fstream>
#include <iterator>

std::vector<uint8_t> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {
// Bounds-checked reader over bytes it only refers to, so the vector must outlive it. A read past
// the end returns 0 or an empty vector and clears ok, which nothing sets again; callers can
// therefore read several fields before checking.
struct Cursor {
    const std::vector<uint8_t>& b;
    size_t pos = 0;
    bool ok = true;
    int u8() {
        if (pos >= b.size()) { ok = false; return 0; }
        return b[pos++];
    }
    // The low byte is read in its own statement because operands of | have no fixed evaluation
    // order. Bytes 2C 01 give 300.
    int u16() { int lo = u8(); return lo | (u8() << 8); }
    std::vector<uint8_t> take(size_t n) {
        if (pos + n > b.size()) { ok = false; pos = b.size(); return {}; }
        std::vector<uint8_t> v(b.begin() + pos, b.begin() + pos + n);
        pos += n;
        return v;
    }
    // Sub-blocks up to the terminator; their sizes.
    std::vector<int> subBlocks(std::vector<uint8_t>* data = nullptr) {
        std::vector<int> sizes;
        // Testing ok first stops the loop after a block cut short, whose announced size is still
        // listed.
        for (int n; ok && (n = u8()) != 0;) {
            sizes.push_back(n);
            auto d = take(n);
            if (data) data->insert(data->end(), d.begin(), d.end());
        }
        return sizes;
    }
};
}  // namespace

GifInfo parseGif(const std::vector<uint8_t>& bytes) {
    GifInfo g;
    Cursor c{bytes};
    auto sig = c.take(6);
    g.signature.assign(sig.begin(), sig.end());
    g.width = c.u16();
    g.height = c.u16();
    g.packed = c.u8();
    g.background = c.u8();
    g.aspect = c.u8();
    // The low three bits give the table size: 7 means 3 << 8 = 768 bytes, or 256 colours. The
    // global table is skipped, not kept.
    if (g.packed & 0x80) c.take(3u << ((g.packed & 7) + 1));
    // Control fields precede their image, so they wait here until the next descriptor takes them
    // and resets this.
    GifImageInfo pending;
    while (c.ok) {
        int intro = c.u8();
        if (intro == 0x3B) {
            g.trailer = true;
            g.bytesAfterTrailer = bytes.size() - c.pos;
            break;
        }
        if (intro == 0x21) {
            int label = c.u8();
            if (label == 0xF9) {
                pending.hasControl = true;
                pending.controlSize = c.u8();
                int p = c.u8();
                pending.disposal = (p >> 2) & 7;
                pending.userInput = (p & 2) != 0;
                pending.transparent = (p & 1) != 0;
                pending.delayOffset = c.pos;
                pending.delay = c.u16();
                pending.transparentIndex = c.u8();
                if (c.u8() != 0) g.error = "graphic control extension without terminator";
            } else if (label == 0xFF) {
                int size = c.u8();
                auto id = c.take(size);
                std::vector<uint8_t> data;
                c.subBlocks(&data);
                // Size bytes are already stripped from data: 1, 0, 0 gives loop count 0.
                if (std::string(id.begin(), id.end()) == "NETSCAPE2.0" && data.size() == 3 && data[0] == 1) {
                    g.netscape = true;
                    g.loopCount = data[1] | (data[2] << 8);
                }
            } else {
                c.subBlocks();
            }
        } else if (intro == 0x2C) {
            GifImageInfo img = pending;
            pending = GifImageInfo();
            img.left = c.u16();
            img.top = c.u16();
            img.width = c.u16();
            img.height = c.u16();
            img.packed = c.u8();
            if (img.packed & 0x80) img.palette = c.take(3u << ((img.packed & 7) + 1));
            img.lzwMinCodeSize = c.u8();
            img.subBlockSizes = c.subBlocks();
            g.images.push_back(img);
        } else {
            g.error = "unknown block " + std::to_string(intro);
            return g;
        }
    }
    if (!c.ok && g.error.empty()) g.error = "file ends early";
    if (!g.trailer && g.error.empty()) g.error = "no trailer";
    return g;
}

std::array<int, 3> decodedColour(const std::string& path, int page, int x, int y) {
    std::array<int, 3> rgb{-1, -1, -1};
    FIMULTIBITMAP* gif = FreeImage_OpenMultiBitmap(FIF_GIF, path.c_str(), FALSE, TRUE, TRUE);
    if (!gif) return rgb;
    FIBITMAP* dib = FreeImage_LockPage(gif, page);
    if (dib) {
        // FreeImage counts rows from the bottom: with height 16, y = 2 becomes row 13.
        unsigned fy = FreeImage_GetHeight(dib) - 1 - y;
        BYTE index;
        RGBQUAD* palette = FreeImage_GetPalette(dib);
        if (FreeImage_GetBPP(dib) == 8 && palette && FreeImage_GetPixelIndex(dib, x, fy, &index))
            rgb = {palette[index].rgbRed, palette[index].rgbGreen, palette[index].rgbBlue};
        FreeImage_UnlockPage(gif, dib, FALSE);
    }
    FreeImage_CloseMultiBitmap(gif, 0);
    return rgb;
}
