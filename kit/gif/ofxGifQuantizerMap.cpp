// Mapping pixels to a learnt palette: sorting the palette by green, the search in FreeImage's own order
// (the reference and the path without AVX2), and the choice of path.
// Supports what ofxGifQuantizer.h lists.
#include <algorithm>
#include <utility>

#include "ofxGifQuantizer.h"

using namespace ofxGifQuantizerDetail;

namespace {

constexpr int16_t kFarColour = 2000;  // farther from every colour than any two colours are apart

int absDiff(int a, int b) { return a < b ? b - a : a - b; }

}  // namespace

// Selection sort on green (its swaps fix the order of equal greens, which decides ties), then the start
// of the search for each green value: the middle of the places of that green, or the first place above
// it where there are none.
void ofxGifQuantizerDetail::sortPalette(const unsigned char (*palette)[3], int n, SortedPalette& out) {
    out.n = n;
    for (int i = 0; i < 256; ++i) {
        out.r[i] = out.g[i] = out.b[i] = kFarColour;
        out.entry[i] = static_cast<unsigned char>(i);
    }
    for (int i = 0; i < n; ++i) {
        out.r[i] = palette[i][0];
        out.g[i] = palette[i][1];
        out.b[i] = palette[i][2];
    }
    int previous = 0, runStart = 0;
    for (int i = 0; i < n; ++i) {
        int smallest = i;
        for (int j = i + 1; j < n; ++j)
            if (out.g[j] < out.g[smallest]) smallest = j;
        if (smallest != i) {
            std::swap(out.r[i], out.r[smallest]);
            std::swap(out.g[i], out.g[smallest]);
            std::swap(out.b[i], out.b[smallest]);
            std::swap(out.entry[i], out.entry[smallest]);
        }
        const int green = out.g[i];
        if (green != previous) {
            out.start[previous] = (runStart + i) >> 1;
            for (int v = previous + 1; v < green; ++v) out.start[v] = i;
            previous = green;
            runStart = i;
        }
    }
    out.start[previous] = (runStart + n - 1) >> 1;
    for (int v = previous + 1; v < 256; ++v) out.start[v] = n - 1;
}

// Visits the places outwards from start[g], one up and one down in turn, each way until green alone is
// as far as the best found; the first of the nearest wins.
int ofxGifQuantizerDetail::nearestEntry(const SortedPalette& p, int r, int g, int b) {
    int best = 0, bestDist = 1000;  // more than any distance (3 x 255)
    auto visit = [&](int place) {
        int dist = absDiff(p.g[place], g) + absDiff(p.b[place], b) + absDiff(p.r[place], r);
        if (dist < bestDist) {
            bestDist = dist;
            best = p.entry[place];
        }
    };
    int up = p.start[g], down = up - 1;
    while (up < p.n || down >= 0) {
        if (up < p.n) {
            if (p.g[up] - g >= bestDist) up = p.n;
            else visit(up++);
        }
        if (down >= 0) {
            if (g - p.g[down] >= bestDist) down = -1;
            else visit(down--);
        }
    }
    return best;
}

void ofxGifMapPixels(const ofxGifFrame& frame, int colors, ofxGifSimd simd, ofxGifPalettedFrame& out) {
    SortedPalette sorted;
    sortPalette(out.palette, std::clamp(colors, 2, 256), sorted);
    const size_t count = static_cast<size_t>(frame.width) * frame.height;
    out.indices.resize(count);
    const unsigned char* rgb = frame.pixels.data();
    if (runsAvx2(simd)) {
        mapPixelsAvx2(sorted, rgb, count, out.indices.data());
        return;
    }
    for (size_t k = 0; k < count; ++k, rgb += 3)
        out.indices[k] = static_cast<unsigned char>(nearestEntry(sorted, rgb[0], rgb[1], rgb[2]));
}
