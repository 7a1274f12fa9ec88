// Mapping pixels to a sorted palette on AVX2. The colour cube is cut into cells of 8 x 8 x 8 colours; the
// first time a pixel falls into a cell, the cell gets the list of places that can be the nearest to some
// colour in it (those no farther from the cell than the least farthest distance of any place), and a pixel
// then compares only its cell's list, 16 places per instruction. Ties are decided by the visiting order.
// Built with -mavx2; called only where the processor has AVX2. Gives exactly nearestEntry's index for
// every pixel.
// Supports what ofxGifQuantizer.h lists.
#include <immintrin.h>

#include <algorithm>
#include <vector>

#include "ofxGifQuantizer.h"

using namespace ofxGifQuantizerDetail;

namespace {

constexpr int kLanes = 16;
constexpr int kCellShift = 3;  // cells of 8 levels per channel
constexpr int kCellSide = 1 << kCellShift;
constexpr int kCellsPerSide = 256 >> kCellShift;
constexpr int kCountBits = 5;  // a cell's word: first chunk << kCountBits | chunks (0: no list yet)
constexpr int kRecentBits = 16;

// 16 places of a cell's list, one cache line: their colours and places. Unused lanes repeat lane 0.
struct alignas(64) Chunk {
    uint8_t r[kLanes], g[kLanes], b[kLanes], place[kLanes];
};

__m256i widen(const uint8_t* p) { return _mm256_cvtepu8_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(p))); }
__m256i load(const int16_t* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }

unsigned horizontalMin(__m256i v) {
    __m128i m = _mm_min_epu16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    return static_cast<unsigned>(_mm_cvtsi128_si32(_mm_minpos_epu16(m))) & 0xffff;
}

class CellMapper {
public:
    explicit CellMapper(const SortedPalette& p) : p_(p), chunks_((p.n + kLanes - 1) / kLanes),
          cells_(kCellsPerSide * kCellsPerSide * kCellsPerSide, 0) {
        pool_.reserve(4096);
    }

    // Colours met before are looked up in a table of recent colours (one slot per hash of the colour).
    void map(const unsigned char* rgb, size_t count, unsigned char* out) {
        std::vector<uint32_t> recent(1u << kRecentBits, 0);  // (colour + 1) << 8 | index, 0 when empty
        for (size_t k = 0; k < count; ++k, rgb += 3) {
            const int r = rgb[0], g = rgb[1], b = rgb[2];
            const uint32_t colour = static_cast<uint32_t>(r << 16 | g << 8 | b) + 1;
            uint32_t& slot = recent[(colour * 0x9e3779b1u) >> (32 - kRecentBits)];
            if (slot >> 8 != colour) slot = colour << 8 | p_.entry[place(r, g, b)];
            out[k] = static_cast<unsigned char>(slot);
        }
    }

private:
    // The place nearest (r, g, b); of several, the one visited first from start[g].
    int place(int r, int g, int b) {
        const int cell = (r >> kCellShift) << (2 * (8 - kCellShift)) | (g >> kCellShift) << (8 - kCellShift) |
                         b >> kCellShift;
        uint32_t word = cells_[cell];
        if (word == 0) word = build(cell, r & -kCellSide, g & -kCellSide, b & -kCellSide);
        const Chunk* list = pool_.data() + (word >> kCountBits);
        const int count = static_cast<int>(word & ((1u << kCountBits) - 1));
        const __m256i vr = _mm256_set1_epi16(static_cast<int16_t>(r));
        const __m256i vg = _mm256_set1_epi16(static_cast<int16_t>(g));
        const __m256i vb = _mm256_set1_epi16(static_cast<int16_t>(b));
        // Each lane's key: its distance above its rank in the visiting order, |4 place - (4 start - 1)|,
        // which is 4k + 1 for start + k and 4k - 1 for start - k. The least key is the nearest place, and
        // of several the first visited.
        const int start = p_.start[g];
        const __m256i vstart = _mm256_set1_epi16(static_cast<int16_t>(4 * start - 1));
        __m256i least = _mm256_set1_epi32(-1);
        for (int c = 0; c < count; ++c) {
            const __m256i d = _mm256_add_epi16(
                _mm256_add_epi16(_mm256_abs_epi16(_mm256_sub_epi16(widen(list[c].r), vr)),
                                 _mm256_abs_epi16(_mm256_sub_epi16(widen(list[c].g), vg))),
                _mm256_abs_epi16(_mm256_sub_epi16(widen(list[c].b), vb)));
            const __m256i rank = _mm256_abs_epi16(_mm256_sub_epi16(_mm256_slli_epi16(widen(list[c].place), 2), vstart));
            least = _mm256_min_epu32(least, _mm256_min_epu32(_mm256_unpacklo_epi16(rank, d),
                                                             _mm256_unpackhi_epi16(rank, d)));
        }
        __m128i m = _mm_min_epu32(_mm256_castsi256_si128(least), _mm256_extracti128_si256(least, 1));
        m = _mm_min_epu32(m, _mm_shuffle_epi32(m, 0x4e));
        m = _mm_min_epu32(m, _mm_shuffle_epi32(m, 0xb1));
        const int rank = _mm_cvtsi128_si32(m) & 0xffff;
        const int k = (rank + 1) >> 2;
        return rank & 2 ? start - k : start + k;
    }

    // Makes the list of the cell with corner (r0, g0, b0): every place whose nearest point in the cell is
    // no farther than the smallest farthest point of any place. A place nearest to some colour of the
    // cell (or tied there) is within that distance, so the list misses none. Returns the cell's word.
    __attribute__((noinline)) uint32_t build(int cell, int r0, int g0, int b0) {
        alignas(32) int16_t nearDist[256];
        __m256i leastFar = _mm256_set1_epi16(0x7fff);
        const __m256i zero = _mm256_setzero_si256();
        auto channel = [&](const int16_t* v, int lo, __m256i& nearSum, __m256i& farSum) {
            const __m256i x = load(v), vlo = _mm256_set1_epi16(static_cast<int16_t>(lo));
            const __m256i vhi = _mm256_set1_epi16(static_cast<int16_t>(lo + kCellSide - 1));
            const __m256i below = _mm256_sub_epi16(vlo, x), above = _mm256_sub_epi16(x, vhi);
            nearSum = _mm256_add_epi16(nearSum, _mm256_max_epi16(_mm256_max_epi16(below, above), zero));
            farSum = _mm256_add_epi16(farSum, _mm256_max_epi16(_mm256_sub_epi16(x, vlo), _mm256_sub_epi16(vhi, x)));
        };
        for (int c = 0; c < chunks_; ++c) {
            const int at = c * kLanes;
            __m256i nearSum = zero, farSum = zero;
            channel(p_.r + at, r0, nearSum, farSum);
            channel(p_.g + at, g0, nearSum, farSum);
            channel(p_.b + at, b0, nearSum, farSum);
            _mm256_store_si256(reinterpret_cast<__m256i*>(nearDist + at), nearSum);
            leastFar = _mm256_min_epi16(leastFar, farSum);
        }
        const __m256i bound = _mm256_set1_epi16(static_cast<int16_t>(horizontalMin(leastFar)));

        const size_t firstChunk = pool_.size();
        int lane = kLanes;
        for (int c = 0; c < chunks_; ++c) {
            // Places past the palette are far from every cell and never listed.
            unsigned listed = ~static_cast<unsigned>(_mm256_movemask_epi8(
                                  _mm256_cmpgt_epi16(load(nearDist + c * kLanes), bound))) & 0x55555555u;
            for (; listed; listed &= listed - 1) {
                const int i = c * kLanes + __builtin_ctz(listed) / 2;
                if (lane == kLanes) {
                    pool_.emplace_back();
                    lane = 0;
                }
                Chunk& chunk = pool_.back();
                chunk.r[lane] = static_cast<uint8_t>(p_.r[i]);
                chunk.g[lane] = static_cast<uint8_t>(p_.g[i]);
                chunk.b[lane] = static_cast<uint8_t>(p_.b[i]);
                chunk.place[lane] = static_cast<uint8_t>(i);
                ++lane;
            }
        }
        Chunk& last = pool_.back();
        for (; lane < kLanes; ++lane) {
            last.r[lane] = last.r[0];
            last.g[lane] = last.g[0];
            last.b[lane] = last.b[0];
            last.place[lane] = last.place[0];
        }
        const uint32_t word = static_cast<uint32_t>(firstChunk << kCountBits | (pool_.size() - firstChunk));
        cells_[cell] = word;
        return word;
    }

    const SortedPalette& p_;
    int chunks_;
    std::vector<uint32_t> cells_;  // by cell: its word
    std::vector<Chunk> pool_;
};

}  // namespace

void ofxGifQuantizerDetail::mapPixelsAvx2(const SortedPalette& p, const unsigned char* rgb, size_t count,
                                           unsigned char* out) {
    CellMapper(p).map(rgb, count, out);
}
