// The NeuQuant training kernel on AVX2: 16 neurons per instruction in 16-bit lanes, for the contest of
// all neurons and for moving the winner and its neighbours. Built with -mavx2; called only where the
// processor has AVX2. Gives exactly the scalar kernel's network:
// - Neuron colours stay within 0..4095 (every move goes part of the way to a sample), so they, their
//   distances to a sample (at most 3 x 4095) and the biased distances below fit 16-bit lanes.
// - The bias of a neuron is always 1024 x (f0 - f), f its frequency and f0 = 65536 / n the initial one
//   (each step adds to the bias 1024 times what it takes from the frequency), so only the frequencies are
//   kept. The biased distance dist - (bias >> 12) is dist + floor((f - f0 + 3) / 4), which differs from
//   dist + (v >> 2) with v = f - 256 + c and c = (259 - f0) mod 4 by a constant: the same neuron wins.
// - Frequencies lie within 256..65536 (they only decay while at least 1024 and a win adds 64 to what
//   decay left below 65536), so v fits an unsigned 16-bit lane.
// - A move rate w (at most 1 << 18) is split into w >> 16 and w & 65535 so that the truncated
//   w x d / 2^18 comes out of 16-bit products: floor(w |d| / 2^18) = ((w >> 16) |d| + hi16((w & 65535)
//   |d|)) >> 2, the low product half being too small to carry into the result.
// Supports what ofxGifQuantizer.h lists.
#include <immintrin.h>

#include <algorithm>

#include "ofxGifQuantizer.h"

using namespace ofxGifQuantizerDetail;

namespace {

constexpr int kLanes = 16;
constexpr int kMaxChunks = 256 / kLanes;
constexpr int kFreqOffset = 256;     // v = frequency - 256 + c
constexpr int kWinnerFreq = 64;      // what a win adds to the frequency
constexpr int kRateOffset = 48;      // rate tables hold distances -48..+63 from the winner
constexpr int kRateSpan = 112;

class Avx2Learner : public Learner {
public:
    explicit Avx2Learner(int n) : n_(n), chunks_((n + kLanes - 1) / kLanes) {
        const int f0 = 65536 / n;
        biasRound_ = (259 - f0) & 3;
        for (int i = 0; i < 256; ++i) {
            int grey = i < n ? (i << (kColourShift + 8)) / n : 0;
            b_[i] = g_[i] = r_[i] = static_cast<int16_t>(grey);
            v_[i] = static_cast<uint16_t>(i < n ? f0 - kFreqOffset + biasRound_ : 0);
        }
        for (int lane = 0; lane < kLanes; ++lane) {
            laneIndex_[lane] = static_cast<int16_t>(lane);
            // Lanes past the last neuron never win: their distances become the largest value.
            tailMask_[lane] = static_cast<int16_t>(lane < n - (chunks_ - 1) * kLanes ? 0 : 0x7fff);
        }
    }

    void learn(const LearnRun& run) override {
        setRates(run);
        if (n_ == kMaxChunks * kLanes) learnAll<kMaxChunks>(run);
        else learnAll<0>(run);
    }

    void network(int (*bgr)[3]) const override {
        for (int i = 0; i < n_; ++i) {
            bgr[i][0] = b_[i];
            bgr[i][1] = g_[i];
            bgr[i][2] = r_[i];
        }
    }

private:
    // kChunks: the number of chunks when known when compiling (a whole palette of full chunks), 0
    // otherwise.
    template <int kChunks>
    void learnAll(const LearnRun& run) {
        for (int k = 0; k < run.count; ++k) {
            if (k + kFetchAhead < run.count) __builtin_prefetch(run.pixels + run.samples[k + kFetchAhead]);
            const unsigned char* p = run.pixels + run.samples[k];
            const int r = p[0] << kColourShift, g = p[1] << kColourShift, b = p[2] << kColourShift;
            const __m256i vb = _mm256_set1_epi16(static_cast<int16_t>(b));
            const __m256i vg = _mm256_set1_epi16(static_cast<int16_t>(g));
            const __m256i vr = _mm256_set1_epi16(static_cast<int16_t>(r));
            move(contest<kChunks>(vb, vg, vr), run.rad, vb, vg, vr);
        }
    }

    static __m256i load(const int16_t* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }
    static __m256i load(const uint16_t* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }
    static void store(int16_t* p, __m256i v) { _mm256_store_si256(reinterpret_cast<__m256i*>(p), v); }
    static void store(uint16_t* p, __m256i v) { _mm256_store_si256(reinterpret_cast<__m256i*>(p), v); }

    // Keeps, lane by lane, the smallest value seen and the chunk it came from (the first on ties).
    static void keepSmallest(__m256i value, __m256i chunk, __m256i& best, __m256i& bestChunk) {
        __m256i smaller = _mm256_cmpgt_epi16(best, value);
        best = _mm256_min_epi16(best, value);
        bestChunk = _mm256_blendv_epi8(bestChunk, chunk, smaller);
    }

    // The neuron of the smallest value over all lanes; the lowest neuron on ties.
    int smallestNeuron(__m256i best, __m256i bestChunk) const {
        // Keys value << 16 | neuron: the least key is the least value at the lowest neuron.
        __m256i neuron = _mm256_or_si256(_mm256_slli_epi16(bestChunk, 4), load(laneIndex_));
        __m256i keys = _mm256_min_epu32(_mm256_unpacklo_epi16(neuron, best), _mm256_unpackhi_epi16(neuron, best));
        __m128i m = _mm_min_epu32(_mm256_castsi256_si128(keys), _mm256_extracti128_si256(keys, 1));
        m = _mm_min_epu32(m, _mm_shuffle_epi32(m, 0x4e));
        m = _mm_min_epu32(m, _mm_shuffle_epi32(m, 0xb1));
        return _mm_cvtsi128_si32(m) & 0xffff;
    }

    // One contest step of every neuron, as the scalar kernel's contest; returns the winner.
    template <int kChunks>
    int contest(__m256i vb, __m256i vg, __m256i vr) {
        const int chunks = kChunks ? kChunks : chunks_;
        const __m256i decayRound = _mm256_set1_epi16(static_cast<int16_t>(kFreqOffset - 1 - biasRound_));
        __m256i nearest = _mm256_set1_epi16(0x7fff), nearestChunk = _mm256_setzero_si256();
        __m256i winner = nearest, winnerChunk = nearestChunk;
        __m256i chunk = _mm256_setzero_si256();
        const __m256i one = _mm256_set1_epi16(1);
#pragma GCC unroll 16
        for (int c = 0; c < chunks; ++c) {
            const int at = c * kLanes;
            __m256i dist = _mm256_add_epi16(
                _mm256_add_epi16(_mm256_abs_epi16(_mm256_sub_epi16(load(b_ + at), vb)),
                                 _mm256_abs_epi16(_mm256_sub_epi16(load(g_ + at), vg))),
                _mm256_abs_epi16(_mm256_sub_epi16(load(r_ + at), vr)));
            __m256i v = load(v_ + at);
            __m256i biased = _mm256_add_epi16(dist, _mm256_srli_epi16(v, 2));
            // frequency >> 10 = (v + 256 - c) >> 10, the sum kept in range by the rounding average
            __m256i decay = _mm256_srli_epi16(_mm256_avg_epu16(v, decayRound), 9);
            store(v_ + at, _mm256_sub_epi16(v, decay));
            if (kChunks == 0 && c == chunks - 1) {
                dist = _mm256_or_si256(dist, load(tailMask_));
                biased = _mm256_or_si256(biased, load(tailMask_));
            }
            keepSmallest(dist, chunk, nearest, nearestChunk);
            keepSmallest(biased, chunk, winner, winnerChunk);
            chunk = _mm256_add_epi16(chunk, one);
        }
        const int near = smallestNeuron(nearest, nearestChunk);
        // The nearest neuron's frequency rises; done on its whole chunk so the next load sees the store.
        const int at = near & ~(kLanes - 1);
        __m256i hit = _mm256_cmpeq_epi16(load(laneIndex_), _mm256_set1_epi16(static_cast<int16_t>(near - at)));
        store(v_ + at, _mm256_add_epi16(load(v_ + at), _mm256_and_si256(hit, _mm256_set1_epi16(kWinnerFreq))));
        return smallestNeuron(winner, winnerChunk);
    }

    // Rates by distance from the winner for this run: the winner's alpha (as a rate of 1 << 18), the
    // neighbours' radpower, nothing beyond. Split into high and low 16 bits.
    void setRates(const LearnRun& run) {
        if (run.alpha == rateAlpha_ && run.rad == rateRad_) return;
        rateAlpha_ = run.alpha;
        rateRad_ = run.rad;
        std::fill(std::begin(rateHigh_), std::end(rateHigh_), 0);
        std::fill(std::begin(rateLow_), std::end(rateLow_), 0);
        auto put = [&](int distance, int rate) {
            rateHigh_[kRateOffset + distance] = static_cast<int16_t>(rate >> 16);
            rateLow_[kRateOffset + distance] = static_cast<uint16_t>(rate & 0xffff);
        };
        put(0, run.alpha << 8);
        for (int d = 1; d < run.rad; ++d) {
            put(d, run.radpower[d]);
            put(-d, run.radpower[d]);
        }
    }

    static __m256i moveChannel(__m256i n, __m256i s, __m256i high, __m256i low) {
        __m256i d = _mm256_sub_epi16(n, s);
        __m256i a = _mm256_abs_epi16(d);
        __m256i step = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(high, a), _mm256_mulhi_epu16(low, a)), 2);
        return _mm256_sub_epi16(n, _mm256_sign_epi16(step, d));
    }

    // Moves the winner and its neighbours within rad towards the sample. Whole chunks are moved, lanes
    // out of reach at rate 0; lanes past the last neuron move too, but nothing reads them.
    void move(int winner, int rad, __m256i vb, __m256i vg, __m256i vr) {
        const int reach = std::max(rad - 1, 0);
        const int first = std::max(winner - reach, 0) & ~(kLanes - 1);
        const int last = std::min(winner + reach, n_ - 1);
        for (int at = first; at <= last; at += kLanes) {
            const int off = kRateOffset + at - winner;
            const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rateHigh_ + off));
            const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rateLow_ + off));
            store(b_ + at, moveChannel(load(b_ + at), vb, high, low));
            store(g_ + at, moveChannel(load(g_ + at), vg, high, low));
            store(r_ + at, moveChannel(load(r_ + at), vr, high, low));
        }
    }

    int n_, chunks_;
    int biasRound_;
    alignas(32) int16_t b_[256], g_[256], r_[256];
    alignas(32) uint16_t v_[256];
    alignas(32) int16_t laneIndex_[kLanes], tailMask_[kLanes];
    int rateAlpha_ = -1, rateRad_ = -1;
    int16_t rateHigh_[kRateSpan];
    uint16_t rateLow_[kRateSpan];
};

}  // namespace

std::unique_ptr<Learner> ofxGifQuantizerDetail::makeAvx2Learner(int n) { return std::make_unique<Avx2Learner>(n); }
