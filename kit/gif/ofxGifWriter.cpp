// GIF89a blocks in the order and with the fields listed in ofxGifWriter.h; numbers little-endian.
#include "ofxGifWriter.h"

#include "ofxGifLzw.h"

namespace {
void put16(std::vector<unsigned char>& out, int v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
}  // namespace

void ofxGifAppendHead(int width, int height, std::vector<unsigned char>& out) {
    const char signature[] = "GIF89a";
    out.insert(out.end(), signature, signature + 6);
    put16(out, width);
    put16(out, height);
    out.push_back(0x77);  // no global colour table, colour resolution 8 bits
    out.push_back(0);     // background colour index
    out.push_back(0);     // pixel aspect ratio
    const char netscape[] = "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
    out.insert(out.end(), netscape, netscape + 16);
    put16(out, 0);  // loop count: for ever
    out.push_back(0);
}

void ofxGifAppendFrame(const ofxGifPalettedFrame& frame, int delay, std::vector<unsigned char>& out) {
    const unsigned char control[] = {0x21, 0xF9, 0x04, 2 << 2};  // disposal 2, no user input, no transparency
    out.insert(out.end(), control, control + 4);
    put16(out, delay);
    out.push_back(0);  // transparent colour index (unused)
    out.push_back(0);

    out.push_back(0x2C);
    put16(out, 0);
    put16(out, 0);
    put16(out, frame.width);
    put16(out, frame.height);
    out.push_back(0x87);  // a local colour table of 256 entries, not interlaced
    for (const auto& rgb : frame.palette) out.insert(out.end(), rgb, rgb + 3);

    out.push_back(8);  // LZW minimum code size
    ofxGifLzwEncode(frame.indices.data(), frame.indices.size(), out);
}
