// LZW compression of GIF image data with a small open-addressing dictionary that stays in the cache:
// at most 3838 strings are defined between two clear codes, so 8192 slots keep it under half full.
// Supports what ofxGifLzw.h lists.
#include "ofxGifLzw.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int kClear = 256;
constexpr int kEnd = 257;
constexpr int kFirstCode = 258;
constexpr int kMaxCode = 4096;  // codes are 12 bits at most
constexpr int kSlotBits = 13;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;

// A string is its prefix code and its last index, the key (prefix << 8) | index of 20 bits. A slot holds
// key << 12 | code; 0 is an empty slot (no code below 258 is ever stored).
class Dictionary {
public:
    Dictionary() { clear(); }
    void clear() { std::memset(slots_, 0, sizeof slots_); }
    // The code of the string, or -1; slot is where it is or would go.
    int find(uint32_t key, uint32_t& slot) const {
        slot = (key * 2654435761u) >> (32 - kSlotBits);
        for (;; slot = (slot + 1) & kSlotMask) {
            uint32_t e = slots_[slot];
            if (e == 0) return -1;
            if ((e >> 12) == key) return static_cast<int>(e & 0xFFF);
        }
    }
    void insert(uint32_t slot, uint32_t key, int code) { slots_[slot] = key << 12 | static_cast<uint32_t>(code); }

private:
    uint32_t slots_[1u << kSlotBits];
};

// Packs codes low bits first into bytes, and the bytes into sub-blocks.
class BlockWriter {
public:
    explicit BlockWriter(std::vector<unsigned char>& out) : out_(out) {}
    void put(int code, int bits) {
        acc_ |= static_cast<uint64_t>(code) << nbits_;
        nbits_ += bits;
        while (nbits_ >= 8) {
            byte(static_cast<unsigned char>(acc_));
            acc_ >>= 8;
            nbits_ -= 8;
        }
    }
    // Writes the last partial byte, closes the last sub-block and adds the terminator.
    void finish() {
        if (nbits_ > 0) byte(static_cast<unsigned char>(acc_));
        if (blockLen_ > 0) out_[blockStart_] = static_cast<unsigned char>(blockLen_);
        out_.push_back(0);
    }

private:
    void byte(unsigned char b) {
        if (blockLen_ == 0 || blockLen_ == 255) {
            if (blockLen_ == 255) out_[blockStart_] = 255;
            blockStart_ = out_.size();
            out_.push_back(0);
            blockLen_ = 0;
        }
        out_.push_back(b);
        ++blockLen_;
    }

    std::vector<unsigned char>& out_;
    uint64_t acc_ = 0;
    int nbits_ = 0;
    size_t blockStart_ = 0;
    int blockLen_ = 0;
};

}  // namespace

void ofxGifLzwEncode(const unsigned char* indices, size_t count, std::vector<unsigned char>& out) {
    Dictionary dict;
    BlockWriter w(out);
    int codeSize = 9;
    int nextCode = kFirstCode;
    w.put(kClear, codeSize);
    int prefix = indices[0];
    for (size_t i = 1; i < count; ++i) {
        const int c = indices[i];
        const uint32_t key = static_cast<uint32_t>(prefix) << 8 | static_cast<uint32_t>(c);
        uint32_t slot;
        const int code = dict.find(key, slot);
        if (code >= 0) {
            prefix = code;
            continue;
        }
        w.put(prefix, codeSize);
        dict.insert(slot, key, nextCode);
        // The code size grows once the code just assigned no longer fits the current size.
        if (nextCode == 1 << codeSize) ++codeSize;
        if (++nextCode == kMaxCode) {
            w.put(kClear, codeSize);
            dict.clear();
            nextCode = kFirstCode;
            codeSize = 9;
        }
        prefix = c;
    }
    w.put(prefix, codeSize);
    w.put(kEnd, codeSize);
    w.finish();
}
