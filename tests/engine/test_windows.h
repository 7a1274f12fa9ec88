// Comparison windows for the search tests and benchmarks: 64 x 64 one-channel 8-bit images of chosen
// kinds, from a seeded generator, so that every case can be rebuilt from its seed.
#pragma once

#include <random>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

enum class windowKind {
    noise,        // every frame independent noise: almost nothing matches
    nearStill,    // one picture with a little noise per frame: most frames match
    flat,         // frames of one value each: the start reference is all zeros
    saturating,   // a black and white first frame, its copies, its inverse and flat extremes
    still,        // every frame the first one: every candidate matches
    exactRatio,   // ratios of exactly 0.2 and movement steps of exactly 1 / 5 (thresholds hit exactly)
    drift,        // a pattern moving one pixel per frame: it repeats every few frames
};

const std::vector<windowKind>& allWindowKinds();
std::string kindName(windowKind kind);
std::vector<cv::Mat> makeWindow(windowKind kind, int length, std::mt19937& rng);
