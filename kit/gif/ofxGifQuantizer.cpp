// NeuQuant colour reduction: the training schedule and the order in which pixels are presented, the choice
// of training path, and the palette. The kernels are in ofxGifQuantizerScalar.cpp and
// ofxGifQuantizerAvx2.cpp, the mapping of pixels in ofxGifQuantizerMap*.cpp.
// Supports what ofxGifQuantizer.h lists.
#include "ofxGifQuantizer.h"

#include <algorithm>
#include <climits>
#include <new>

using namespace ofxGifQuantizerDetail;

namespace {

constexpr int kCycles = 100;         // the learning rate and radius shrink 100 times over the training
constexpr int kAlphaStart = 1024;    // 1.0
constexpr int kAlphaDecrease = 30;   // alpha loses alpha / 30 each time
constexpr int kRadiusShift = 6;      // the radius is kept times 64
constexpr int kRadiusDecrease = 30;  // the radius loses radius / 30 each time
constexpr int kRadBias = 256;        // the neighbour rate at distance 0, times alpha

// Pixels are presented in steps of a prime near 500 through the bottom-up pixel order, so that
// neighbouring samples come from far apart in the picture. The first prime that does not divide the
// byte count of the bitmap is taken.
int samplingPrime(long long bytes) {
    for (int p : {499, 491, 487})
        if (bytes % p != 0) return p;
    return 503;
}

// Walks the pixels in training order: pixel k of the walk is pixel (k x prime) mod (W x H) counted
// bottom-up, row by row, as FreeImage's bitmap holds them.
class SampleWalk {
public:
    explicit SampleWalk(const ofxGifFrame& f) : width_(f.width), height_(f.height) {
        long long total = static_cast<long long>(width_) * height_;
        int prime = samplingPrime(total * 3);
        long long step = prime % total;
        stepX_ = static_cast<int>(step % width_);
        stepY_ = static_cast<int>(step / width_);
    }
    // The byte offsets of the next count samples.
    void take(uint32_t* out, int count) {
        for (int k = 0; k < count; ++k) {
            out[k] = static_cast<uint32_t>((static_cast<size_t>(height_ - 1 - y_) * width_ + x_) * 3);
            x_ += stepX_;
            y_ += stepY_;
            if (x_ >= width_) {
                x_ -= width_;
                ++y_;
            }
            if (y_ >= height_) y_ -= height_;
        }
    }

private:
    int width_, height_;
    int stepX_ = 0, stepY_ = 0;
    int x_ = 0, y_ = 0;  // bottom-up row
};

void setRadPower(int alpha, int rad, std::vector<int>& radpower) {
    for (int d = 0; d < rad; ++d) radpower[d] = alpha * (((rad * rad - d * d) * kRadBias) / (rad * rad));
}

// Presents every pixel once, shrinking the learning rate and the neighbourhood every `delta` samples.
void train(const ofxGifFrame& f, int n, Learner& learner) {
    const int total = f.width * f.height;
    const int delta = std::max(total / kCycles, 1);
    const int initRad = n < 8 ? 1 : n >> 3;
    int alpha = kAlphaStart;
    int radius = initRad << kRadiusShift;
    auto radOf = [](int r) { return (r >> kRadiusShift) <= 1 ? 0 : r >> kRadiusShift; };
    int rad = radOf(radius);
    std::vector<int> radpower(initRad);
    setRadPower(alpha, rad, radpower);

    constexpr int kChunk = 4096;
    std::vector<uint32_t> samples(std::min(kChunk, delta));
    SampleWalk walk(f);
    for (int done = 0; done < total;) {
        // Samples up to the next change of the schedule, in chunks that stay in the cache.
        const int runEnd = std::min(total, (done / delta + 1) * delta);
        while (done < runEnd) {
            int count = std::min(kChunk, runEnd - done);
            walk.take(samples.data(), count);
            learner.learn(LearnRun{f.pixels.data(), samples.data(), count, alpha, rad, radpower.data()});
            done += count;
        }
        if (done % delta == 0) {
            alpha -= alpha / kAlphaDecrease;
            radius -= radius / kRadiusDecrease;
            rad = radOf(radius);
            setRadPower(alpha, rad, radpower);
        }
    }
}

bool validFrame(const ofxGifFrame& f) {
    if (f.width <= 0 || f.height <= 0 || f.width > 65535 || f.height > 65535) return false;
    long long total = static_cast<long long>(f.width) * f.height;
    if (total * 3 > INT_MAX) return false;
    return f.pixels.size() == static_cast<size_t>(total) * 3;
}

int clampColours(int colors) { return std::clamp(colors, 2, 256); }

}  // namespace

ofxGifSimd ofxGifQuantizerSimd() {
    static const ofxGifSimd best = [] {
        __builtin_cpu_init();  // also right when first called from a static initialiser
        return __builtin_cpu_supports("avx2") ? ofxGifSimd::avx2 : ofxGifSimd::scalar;
    }();
    return best;
}

bool ofxGifQuantizerDetail::runsAvx2(ofxGifSimd simd) {
    return simd == ofxGifSimd::avx2 && ofxGifQuantizerSimd() == simd;
}

const char* ofxGifSimdName(ofxGifSimd simd) { return simd == ofxGifSimd::avx2 ? "AVX2" : "scalar"; }

bool ofxGifLearnPalette(const ofxGifFrame& frame, int colors, ofxGifSimd simd, ofxGifPalettedFrame& out) {
    if (!validFrame(frame)) return false;
    const int n = clampColours(colors);
    std::unique_ptr<Learner> learner = runsAvx2(simd) ? makeAvx2Learner(n) : makeScalarLearner(n);
    train(frame, n, *learner);

    int bgr[256][3];
    learner->network(bgr);
    out.width = frame.width;
    out.height = frame.height;
    out.paletteSize = 256;
    for (int k = 0; k < 256; ++k) {
        for (int c = 0; c < 3; ++c) {
            // Rounded back to 0..255; a neuron can end just above 255 x 16.
            int v = k < n ? std::min((bgr[k][2 - c] + (1 << (kColourShift - 1))) >> kColourShift, 255) : k;
            out.palette[k][c] = static_cast<unsigned char>(v);
        }
    }
    return true;
}

bool ofxGifQuantize(const ofxGifFrame& frame, int colors, ofxGifPalettedFrame& out) {
    const ofxGifSimd simd = ofxGifQuantizerSimd();
    try {
        if (!ofxGifLearnPalette(frame, colors, simd, out)) return false;
        ofxGifMapPixels(frame, colors, simd, out);
    } catch (const std::bad_alloc&) {
        return false;  // as FreeImage, which returns NULL when it cannot allocate the result
    }
    return true;
}
