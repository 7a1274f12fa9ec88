#include "kelvoraResize.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

namespace {
constexpr int channels = 3;
constexpr int taps = 4;
constexpr float weightScale = 2048;  // OpenCV's fixed-point coefficients: 11 bits

// True when cv::resize of this process computes bicubic 8-bit rescales the way this file does.
bool matchesThisOpenCv() {
    static const bool matches = [] {
        if (CV_VERSION_MAJOR != 4 || CV_VERSION_MINOR != 6 || cv::ipp::useIPP()) return false;
        const std::string info = cv::getBuildInformation();
        const size_t at = info.find("Baseline:");
        if (at == std::string::npos) return false;
        const size_t end = info.find('\n', at);
        std::string baseline = info.substr(at + 9, end - at - 9);
        baseline.erase(0, baseline.find_first_not_of(' '));
        baseline.erase(baseline.find_last_not_of(' ') + 1);
        return baseline == "SSE SSE2";
    }();
    return matches;
}

// The cubic weights (A = -0.75) of a fractional position x, each rounded to a fixed-point short.
void cubicWeights(float x, short* w) {
    const float A = -0.75f;
    float c[taps];
    c[0] = ((A * (x + 1) - 5 * A) * (x + 1) + 8 * A) * (x + 1) - 4 * A;
    c[1] = ((A + 2) * x - (A + 3)) * x * x + 1;
    c[2] = ((A + 2) * (1 - x) - (A + 3)) * (1 - x) * (1 - x) + 1;
    c[3] = 1.f - c[0] - c[1] - c[2];
    for (int k = 0; k < taps; ++k) {
        const long v = std::lrint(c[k] * weightScale);
        w[k] = static_cast<short>(std::clamp<long>(v, -32768, 32767));
    }
}

int floorOf(float v) {
    const int i = static_cast<int>(v);
    return i - (static_cast<float>(i) > v);
}

// Where output position d (0 .. dn - 1) samples the source of sn positions: the first of its four source
// positions' neighbour (s - 1 .. s + 2 are used) and the weights.
void samplePosition(int d, double scale, int& s, short* w) {
    float f = static_cast<float>((d + 0.5) * scale - 0.5);
    s = floorOf(f);
    f -= static_cast<float>(s);
    cubicWeights(f, w);
}

struct horizontalPlan {
    int sourceWidth = 0, width = 0;
    int fastFrom = 0, fastTo = 0;  // output pixels whose four source pixels all lie inside the row
    std::vector<int> first;        // per output pixel: its second source pixel
    std::vector<short> weights;    // per output pixel: four weights
    std::vector<short> weights8;   // per output pixel: its four weights twice
};

// One source row (RGB) filtered horizontally: width x 3 sums, before the vertical pass.
void filterRowScalar(const unsigned char* row, const horizontalPlan& p, int from, int to, int* out) {
    for (int dx = from; dx < to; ++dx) {
        const short* w = &p.weights[static_cast<size_t>(dx) * taps];
        const int s = p.first[dx];
        int at[taps];
        for (int j = 0; j < taps; ++j) at[j] = std::clamp(s - 1 + j, 0, p.sourceWidth - 1) * channels;
        for (int c = 0; c < channels; ++c)
            out[dx * channels + c] = row[at[0] + c] * w[0] + row[at[1] + c] * w[1] + row[at[2] + c] * w[2] +
                                     row[at[3] + c] * w[3];
    }
}

// The same sums for the inner pixels, four source pixels (12 bytes) at a time. Writes one int past each
// pixel's three, which the next pixel or the row's padding takes.
__attribute__((target("sse4.1"))) void filterRowSse41(const unsigned char* row, const horizontalPlan& p, int from,
                                                      int to, int* out) {
    // Bytes r0 r1 r2 r3 g0 g1 g2 g3 b0 b1 b2 b3 of the four pixels, then nothing.
    const __m128i order = _mm_setr_epi8(0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11, -1, -1, -1, -1);
    const __m128i zero = _mm_setzero_si128();
    for (int dx = from; dx < to; ++dx) {
        const __m128i weights = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&p.weights8[dx * 8]));
        const __m128i bytes = _mm_shuffle_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + (p.first[dx] - 1) * channels)), order);
        const __m128i rg = _mm_madd_epi16(_mm_cvtepu8_epi16(bytes), weights);
        const __m128i b = _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), weights);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + dx * channels), _mm_hadd_epi32(rg, b));
    }
}

// Two pixels at a time, one in each half of the registers.
__attribute__((target("avx2"))) void filterRowAvx2(const unsigned char* row, const horizontalPlan& p, int from,
                                                   int to, int* out) {
    const __m256i order = _mm256_setr_epi8(0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11, -1, -1, -1, -1, 0, 3, 6, 9, 1, 4,
                                           7, 10, 2, 5, 8, 11, -1, -1, -1, -1);
    const __m256i zero = _mm256_setzero_si256();
    int dx = from;
    for (; dx + 1 < to; dx += 2) {
        const __m128i* at0 = reinterpret_cast<const __m128i*>(row + (p.first[dx] - 1) * channels);
        const __m128i* at1 = reinterpret_cast<const __m128i*>(row + (p.first[dx + 1] - 1) * channels);
        const __m256i bytes = _mm256_shuffle_epi8(_mm256_loadu2_m128i(at1, at0), order);
        const __m256i weights = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&p.weights8[dx * 8]));
        const __m256i rg = _mm256_madd_epi16(_mm256_unpacklo_epi8(bytes, zero), weights);
        const __m256i b = _mm256_madd_epi16(_mm256_unpackhi_epi8(bytes, zero), weights);
        const __m256i sums = _mm256_hadd_epi32(rg, b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + dx * channels), _mm256_castsi256_si128(sums));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (dx + 1) * channels), _mm256_extracti128_si256(sums, 1));
    }
    filterRowSse41(row, p, dx, to, out);
}

void filterRow(const unsigned char* row, const horizontalPlan& p, bool sse41, int* out) {
    filterRowScalar(row, p, 0, p.fastFrom, out);
    // The 16-byte loads of the last inner pixels could pass the row's end: those go the scalar way.
    int simdTo = p.fastFrom;
    if (sse41) {
        simdTo = p.fastTo;
        while (simdTo > p.fastFrom && (p.first[simdTo - 1] - 1) * channels + 16 > p.sourceWidth * channels) --simdTo;
        if (__builtin_cpu_supports("avx2"))
            filterRowAvx2(row, p, p.fastFrom, simdTo, out);
        else
            filterRowSse41(row, p, p.fastFrom, simdTo, out);
    }
    filterRowScalar(row, p, simdTo, p.width, out);
}

// One output row from four horizontally filtered rows: the float pass over whole groups of 8 values, the
// fixed-point pass over the rest, as OpenCV's SSE2 build does.
void combineRows(const int* const* s, const short* beta, int n, unsigned char* out) {
    const float scale = 1.f / (weightScale * weightScale);
    const __m128 b0 = _mm_set1_ps(beta[0] * scale), b1 = _mm_set1_ps(beta[1] * scale);
    const __m128 b2 = _mm_set1_ps(beta[2] * scale), b3 = _mm_set1_ps(beta[3] * scale);
    auto four = [&](int x) {
        auto at = [&](int k) { return _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s[k] + x))); };
        const __m128 v = _mm_add_ps(
            _mm_mul_ps(at(0), b0),
            _mm_add_ps(_mm_mul_ps(at(1), b1), _mm_add_ps(_mm_mul_ps(at(2), b2), _mm_mul_ps(at(3), b3))));
        return _mm_cvtps_epi32(v);
    };
    int x = 0;
    for (; x <= n - 8; x += 8) {
        const __m128i packed = _mm_packs_epi32(four(x), four(x + 4));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(packed, packed));
    }
    for (; x < n; ++x) {
        const int v = s[0][x] * beta[0] + s[1][x] * beta[1] + s[2][x] * beta[2] + s[3][x] * beta[3];
        out[x] = static_cast<unsigned char>(std::clamp((v + (1 << 21)) >> 22, 0, 255));
    }
}
}  // namespace

bool resizeBicubicIsOwn() { return matchesThisOpenCv(); }

void resizeBicubic(const ofPixels& from, int width, int height, ofPixels& to) {
    const int sw = from.getWidth(), sh = from.getHeight();
    to.allocate(width, height, channels);
    if (!matchesThisOpenCv()) {
        cv::Mat src(sh, sw, CV_8UC3, const_cast<unsigned char*>(from.getPixels()));
        cv::Mat dst(height, width, CV_8UC3, to.getPixels());
        cv::resize(src, dst, dst.size(), 0, 0, cv::INTER_CUBIC);
        return;
    }

    horizontalPlan p;
    p.sourceWidth = sw;
    p.width = width;
    p.first.resize(static_cast<size_t>(width));
    p.weights.resize(static_cast<size_t>(width) * taps);
    const double scaleX = 1. / (static_cast<double>(width) / sw);
    p.fastFrom = 0;
    p.fastTo = width;
    for (int dx = 0; dx < width; ++dx) {
        samplePosition(dx, scaleX, p.first[dx], &p.weights[static_cast<size_t>(dx) * taps]);
        if (p.first[dx] < 1) p.fastFrom = dx + 1;
        if (p.first[dx] + 2 >= sw) p.fastTo = std::min(p.fastTo, dx);
    }
    p.fastTo = std::max(p.fastTo, p.fastFrom);
    p.weights8.resize(static_cast<size_t>(width) * 8);
    for (int dx = 0; dx < width; ++dx)
        for (int k = 0; k < 8; ++k) p.weights8[static_cast<size_t>(dx) * 8 + k] = p.weights[static_cast<size_t>(dx) * taps + k % taps];

    // The horizontally filtered rows, four at a time: consecutive output rows reuse the ones they share.
    const int n = width * channels;
    const size_t stride = static_cast<size_t>(n) + 4;
    std::vector<int> buffers(stride * taps);
    int held[taps] = {-1, -1, -1, -1};
    const bool sse41 = __builtin_cpu_supports("sse4.1");
    const double scaleY = 1. / (static_cast<double>(height) / sh);
    for (int dy = 0; dy < height; ++dy) {
        int sy;
        short beta[taps];
        samplePosition(dy, scaleY, sy, beta);
        int rows[taps];
        for (int k = 0; k < taps; ++k) rows[k] = std::clamp(sy - 1 + k, 0, sh - 1);

        const int* use[taps] = {nullptr, nullptr, nullptr, nullptr};
        bool kept[taps] = {false, false, false, false};
        for (int k = 0; k < taps; ++k)
            for (int j = 0; j < taps; ++j)
                if (held[j] == rows[k]) {
                    use[k] = &buffers[stride * j];
                    kept[j] = true;
                    break;
                }
        for (int k = 0; k < taps; ++k) {
            if (use[k]) continue;
            int j = 0;
            while (kept[j]) ++j;
            kept[j] = true;
            held[j] = rows[k];
            int* out = &buffers[stride * j];
            filterRow(from.getPixels() + static_cast<size_t>(rows[k]) * sw * channels, p, sse41, out);
            use[k] = out;
            for (int k2 = k + 1; k2 < taps; ++k2)
                if (rows[k2] == rows[k]) use[k2] = out;
        }
        combineRows(use, beta, n, to.getPixels() + static_cast<size_t>(dy) * n);
    }
}
