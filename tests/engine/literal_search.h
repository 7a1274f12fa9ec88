// The loop search in its plain, step-by-step form, with OpenCV calls only: the reference the
// engine's faster search must agree with bit for bit. The movement test walks the window from index 1 to
// the candidate for every candidate (quadratic in the window length).
#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

struct literalSettings {
    int startFrame = 0;
    int minLoopLength = 0;
    float matchPercent = 80;
    bool useMinMovement = false;
    float minMovement = 1;
    bool useMaxMovement = false;
    float maxMovement = 20;
};

struct literalResult {
    std::string output;          // the lines the search prints
    bool found = false;
    int first = 0, last = 0;     // the loop found
    float match = 0;             // its stored ratio
    cv::Mat startReference;      // the start reference of a found loop
    std::vector<float> ratios;   // every ratio of the search, in window order from minLoopLength
    std::vector<float> movements;  // every movement value tested, in order
};

// The movement value of the candidate at window index k, walked from index 1.
float literalMovement(const std::vector<cv::Mat>& window, int k);
literalResult literalCheckForLoop(const std::vector<cv::Mat>& window, const literalSettings& settings);
