// The NeuQuant training kernel in plain C++, one neuron at a time: the reference for the vector kernels
// and the path on processors without AVX2.
// Supports what ofxGifQuantizer.h lists.
#include <vector>

#include "ofxGifQuantizer.h"

using namespace ofxGifQuantizerDetail;

namespace {

constexpr int kFreqShift = 16;                        // frequencies are fractions times 65536
constexpr int kBetaShift = 10;                        // each contest moves frequencies 1/1024 of the way
constexpr int kGammaShift = 10;                       // bias = 1024 x (1 / n - frequency)
constexpr int kBetaGamma = (1 << kFreqShift) << (kGammaShift - kBetaShift);
constexpr int kBiasToDistance = kFreqShift - kColourShift;  // bias in colour-distance units
constexpr int kAlphaShift = 10;
constexpr int kNeighbourShift = 18;                   // radpower's scale

class ScalarLearner : public Learner {
public:
    explicit ScalarLearner(int n) : n_(n), colour_(n), freq_(n, (1 << kFreqShift) / n), bias_(n, 0) {
        for (int i = 0; i < n; ++i) {
            int grey = (i << (kColourShift + 8)) / n;
            colour_[i] = {grey, grey, grey};
        }
    }

    void learn(const LearnRun& run) override {
        for (int k = 0; k < run.count; ++k) {
            if (k + kFetchAhead < run.count) __builtin_prefetch(run.pixels + run.samples[k + kFetchAhead]);
            const unsigned char* p = run.pixels + run.samples[k];
            const int r = p[0] << kColourShift, g = p[1] << kColourShift, b = p[2] << kColourShift;
            const int winner = contest(b, g, r);
            move(colour_[winner], run.alpha, kAlphaShift, b, g, r);
            for (int d = 1; d < run.rad; ++d) {
                if (winner + d < n_) move(colour_[winner + d], run.radpower[d], kNeighbourShift, b, g, r);
                if (winner - d >= 0) move(colour_[winner - d], run.radpower[d], kNeighbourShift, b, g, r);
            }
        }
    }

    void network(int (*bgr)[3]) const override {
        for (int i = 0; i < n_; ++i)
            for (int c = 0; c < 3; ++c) bgr[i][c] = colour_[i][c];
    }

private:
    struct Bgr {
        int c[3];
        int& operator[](int i) { return c[i]; }
        const int& operator[](int i) const { return c[i]; }
    };

    static int absolute(int v) { return v < 0 ? -v : v; }

    // The neuron nearest the sample counts as chosen in the frequencies; the one nearest after its bias
    // (negative for neurons chosen often) wins and is returned. Earlier neurons win ties.
    int contest(int b, int g, int r) {
        int nearest = 0, nearestDist = INT32_MAX;
        int winner = 0, winnerDist = INT32_MAX;
        for (int i = 0; i < n_; ++i) {
            const Bgr& n = colour_[i];
            int dist = absolute(n[0] - b) + absolute(n[1] - g) + absolute(n[2] - r);
            if (dist < nearestDist) {
                nearestDist = dist;
                nearest = i;
            }
            int biased = dist - (bias_[i] >> kBiasToDistance);
            if (biased < winnerDist) {
                winnerDist = biased;
                winner = i;
            }
            int decay = freq_[i] >> kBetaShift;
            freq_[i] -= decay;
            bias_[i] += decay << kGammaShift;
        }
        freq_[nearest] += (1 << kFreqShift) >> kBetaShift;
        bias_[nearest] -= kBetaGamma;
        return winner;
    }

    // Moves a neuron towards the sample by rate / 2^shift of the way, truncated towards zero.
    static void move(Bgr& n, int rate, int shift, int b, int g, int r) {
        const int divisor = 1 << shift;
        n[0] -= rate * (n[0] - b) / divisor;
        n[1] -= rate * (n[1] - g) / divisor;
        n[2] -= rate * (n[2] - r) / divisor;
    }

    int n_;
    std::vector<Bgr> colour_;
    std::vector<int> freq_, bias_;
};

}  // namespace

std::unique_ptr<Learner> ofxGifQuantizerDetail::makeScalarLearner(int n) { return std::make_unique<ScalarLearner>(n); }
