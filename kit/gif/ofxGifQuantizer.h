// Colour reduction of one frame by NeuQuant (a Kohonen network of one neuron per palette entry, trained on
// every pixel in a fixed pseudo-random order, sampling factor 1), computing exactly what FreeImage 3.18's
// FreeImage_ColorQuantizeEx(dib, FIQ_NNQUANT, colors, 0, NULL) computes for the 24-bit bitmap of the same
// pixels: the same palette in the same order and the same index for every pixel. The training and the
// mapping of pixels run on AVX2 where the processor has it (chosen at run time) and on plain C++
// otherwise, with identical results.
// Supports: 24-bit RGB frames up to 65535 x 65535 and 715 million pixels, 2 to 256 colours.
// Not: dithering, reserved palette entries, other sampling factors, transparency.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ofxGifFrame.h"

// One frame reduced to a palette.
struct ofxGifPalettedFrame {
    int width = 0, height = 0;
    int paletteSize = 0;                 // entries of palette that the frame's colour table holds
    unsigned char palette[256][3] = {};  // red, green, blue
    std::vector<unsigned char> indices;  // width x height palette indices, top row first
};

// Reduces one frame to `colors` colours (clamped to 2..256, as FreeImage does). The palette always holds
// 256 entries, as FreeImage's 8-bit bitmap does: the `colors` learnt ones first, then grey (k, k, k) for
// every later entry k; the indices use only the learnt ones. Returns false where FreeImage returns NULL
// (an empty frame, no memory for the result) and for a frame whose pixels do not match its size or that
// is larger than the Supports line says (where FreeImage overflows or never returns); out is then
// unspecified.
// Called on any thread; calls on different frames may run in parallel.
bool ofxGifQuantize(const ofxGifFrame& frame, int colors, ofxGifPalettedFrame& out);

// --- The two stages and the paths, for tests and benchmarks; all called on any thread ---

enum class ofxGifSimd { scalar, avx2 };

// The path ofxGifQuantize takes on this processor.
ofxGifSimd ofxGifQuantizerSimd();
const char* ofxGifSimdName(ofxGifSimd simd);

// The first stage of ofxGifQuantize, trained on the given path (scalar where this processor lacks it):
// sets out's size and palette, leaves out.indices alone. The same result on every path.
bool ofxGifLearnPalette(const ofxGifFrame& frame, int colors, ofxGifSimd simd, ofxGifPalettedFrame& out);

// The second stage, on the given path (scalar where this processor lacks it): maps every pixel of frame
// to the nearest of the first `colors` (clamped to 2..256) entries of out.palette in the sum of the
// channel differences, ties decided as FreeImage decides them; fills out.indices. frame must be valid
// (ofxGifLearnPalette succeeded on it).
void ofxGifMapPixels(const ofxGifFrame& frame, int colors, ofxGifSimd simd, ofxGifPalettedFrame& out);

// --- Internal: the kernels, one file per instruction set ---
namespace ofxGifQuantizerDetail {

// Neuron colours are the channel values times 16 (0..4095), as the training works on them.
constexpr int kColourShift = 4;

// A run of training samples that share one learning rate and one neighbourhood.
struct LearnRun {
    const unsigned char* pixels;  // the frame's RGB pixels
    const uint32_t* samples;      // count byte offsets of pixels in pixels, in training order
    int count;
    int alpha;                    // learning rate of the winner, 1024 = move all the way to the sample
    int rad;                      // neighbours at distances 1..rad-1 move too (0: none)
    const int* radpower;          // rad entries: the rate at each distance, 1 << 18 = all the way
};
// How far ahead kernels fetch the pixels of samples into the cache: the walk strides through the frame.
constexpr int kFetchAhead = 16;

// The network of one frame's training. Created, used and destroyed on one thread.
class Learner {
public:
    virtual ~Learner() = default;
    // Presents the run's samples in order.
    virtual void learn(const LearnRun& run) = 0;
    // The neurons' colours after training, scaled as kColourShift says: blue, green, red.
    virtual void network(int (*bgr)[3]) const = 0;
};

// Whether simd is AVX2 and this processor runs it.
bool runsAvx2(ofxGifSimd simd);

// Networks of n neurons (2..256) in FreeImage's initial state: a grey ramp, equal frequencies, no bias.
std::unique_ptr<Learner> makeScalarLearner(int n);
std::unique_ptr<Learner> makeAvx2Learner(int n);  // only on a processor with AVX2

// A palette sorted by green for the nearest-colour search. Pixel colour c is mapped to the entry of least
// distance |r - R| + |g - G| + |b - B|; of several, to the one met first when the places are visited in the
// order start[g], start[g] - 1, start[g] + 1, start[g] - 2, ... (as FreeImage's search visits them).
struct SortedPalette {
    int n = 0;
    alignas(32) int16_t r[256], g[256], b[256];  // by place; places n.. hold a colour far from all
    unsigned char entry[256];                    // the palette index at each place
    int start[256];                              // the first place visited, by green
};
void sortPalette(const unsigned char (*palette)[3], int n, SortedPalette& out);
// The palette index of the colour by the visiting order itself.
int nearestEntry(const SortedPalette& p, int r, int g, int b);
// Indices of count RGB pixels; the AVX2 one only on a processor with AVX2.
void mapPixelsAvx2(const SortedPalette& p, const unsigned char* rgb, size_t count, unsigned char* out);

}  // namespace ofxGifQuantizerDetail
