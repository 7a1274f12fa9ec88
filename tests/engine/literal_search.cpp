/*
 * Searches a window of frames for the one that best closes a loop with frame 0. Frame 0 is reduced
 * by its mean, each candidate by that same mean, and the ratio of the two decides whether it
 * matches. Matches may also have to pass the movement limits, and those collected then compete for
 * the lowest ratio. An early return leaves found false.
 */
#include "literal_search.h"

#include <cfloat>

namespace {
void startOf(const std::vector<cv::Mat>& window, cv::Mat& a, cv::Scalar& mean) {
    window[0].copyTo(a);
    // Must precede the subtraction, which overwrites a.
    mean = cv::mean(a);
    cv::subtract(a, mean, a);
}

cv::Mat reducedOf(const cv::Mat& x, const cv::Scalar& mean) {
    cv::Mat b;
    x.copyTo(b);
    cv::subtract(b, mean, b);
    return b;
}

float ratioOf(const cv::Mat& s, const cv::Mat& x) {
    cv::Mat diff;
    cv::absdiff(s, x, diff);
    double d = cv::sum(diff)[0];
    double sum = cv::sum(s)[0];
    // The added ones keep the divisor above zero when a flat first frame reduces to all zeros.
    return (float)(d + 1.0) / (float)(sum + 1.0);
}
}  // namespace

float literalMovement(const std::vector<cv::Mat>& window, int k) {
    cv::Mat a;
    cv::Scalar mean;
    startOf(window, a, mean);
    double s = cv::sum(a)[0];
    float total = 0;
    cv::Mat previous = a;
    for (int step = 1; step <= k; ++step) {
        cv::Mat c = reducedOf(window[step], mean);
        cv::Mat diff;
        cv::absdiff(c, previous, diff);
        double d = cv::sum(diff)[0];
        // A float total rounds once it is large, so the order of these additions is part of the
        // result.
        total = total + (float)(d + 1.0);
        previous = c;
    }
    return total / (float)(s + 1.0);
}

literalResult literalCheckForLoop(const std::vector<cv::Mat>& window, const literalSettings& p) {
    literalResult out;
    if (window.empty()) return out;
    cv::Mat a;
    cv::Scalar mean;
    startOf(window, a, mean);
    std::vector<int> ends;
    std::vector<cv::Mat> endFrames;
    for (int i = p.minLoopLength; i < (int)window.size(); ++i) {
        cv::Mat b = reducedOf(window[i], mean);
        float r = ratioOf(a, b);
        out.ratios.push_back(r);
        // At 70 percent the limit is 30: a ratio of 0.25 passes, 0.35 does not.
        if (!(r * 100.0f <= 100.0f - p.matchPercent)) continue;
        int endFrame = p.startFrame + i;
        if (p.useMinMovement || p.useMaxMovement) {
            float m = literalMovement(window, endFrame - p.startFrame);
            out.movements.push_back(m);
            if (p.useMinMovement && p.minMovement / 100.0f > m) {
                out.output += "not enough movement\n";
                // One candidate outside the limits ends the whole search, dropping matches already
                // collected.
                return out;
            }
            if (p.useMaxMovement && m > p.maxMovement / 100.0f) {
                out.output += "too much movement\n";
                return out;
            }
        }
        ends.push_back(endFrame);
        endFrames.push_back(b);
    }
    if (endFrames.empty()) return out;
    float best = FLT_MAX;
    int bestIndex = -1;
    for (size_t j = 0; j < endFrames.size(); ++j) {
        float r = ratioOf(a, endFrames[j]);
        // With <= a later candidate replaces an earlier one of equal ratio.
        if (r <= best) {
            best = r;
            bestIndex = (int)j;
        }
    }
    out.found = true;
    out.first = p.startFrame;
    out.last = ends[bestIndex];
    out.match = best;
    out.startReference = a;
    return out;
}
