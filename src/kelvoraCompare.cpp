/*
 * Turns movie frames into small grey images and measures how far they differ, to judge matches and
 * movement. The mean of the first image is taken off that image and off the later ones alike, so
 * they stay comparable. Both the match ratio and the running movement totals divide summed
 * absolute differences by the sum of a reference image. The loop helpers step the player through a
 * range of frames, and thumbnails are scaled separately.
 */
#include "kelvoraCompare.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "kelvoraResize.h"
#include "ofQTKitPlayer.h"
#include "ofxCv.h"

cv::Mat getCompareFrame(ofQTKitPlayer& player, cv::Size compareSize) {
    // A header over the player's own RGB pixels; grey and small are new images.
    cv::Mat wrapped = ofxCv::toCv(static_cast<ofBaseHasPixels_<unsigned char>&>(player));
    cv::Mat grey;
    cv::cvtColor(wrapped, grey, cv::COLOR_RGB2GRAY, 0);
    cv::Mat small;
    cv::resize(grey, small, compareSize, 0, 0, cv::INTER_LINEAR);
    return small;
}

cv::Mat getStartReference(const cv::Mat& firstFrame, cv::Scalar& startMean) {
    cv::Mat a;
    firstFrame.copyTo(a);
    startMean = cv::mean(a);
    // On 8-bit images the subtraction stops at 0: with a mean of 100, pixels of 130 and 90 become
    // 30 and 0.
    cv::subtract(a, startMean, a);
    return a;
}

cv::Mat getReducedFrame(const cv::Mat& frame, const cv::Scalar& startMean) {
    cv::Mat b;
    frame.copyTo(b);
    cv::subtract(b, startMean, b);
    return b;
}

double getDifferenceSum(const cv::Mat& a, const cv::Mat& b) {
    cv::Mat diff;
    cv::absdiff(a, b, diff);
    return cv::sum(diff)[0];
}

// The added 1 keeps the division defined for an all-black S. A difference of 499 against a sum of
// 999 gives 500 / 1000 = 0.5. Only S sets the scale, so swapping the arguments changes the result.
float getDifferenceRatio(const cv::Mat& S, const cv::Mat& X) {
    double d = getDifferenceSum(S, X);
    double s = cv::sum(S)[0];
    return static_cast<float>(d + 1.0) / static_cast<float>(s + 1.0);
}

// A lower ratio is a better match: at 95 percent, 0.04 passes (4 <= 5) and 0.2 does not.
bool isMatch(float ratio, float matchPercent) { return ratio * 100.0f <= 100.0f - matchPercent; }

void reducedWindow::reset(const std::vector<cv::Mat>& window, const cv::Mat& startReference,
                          const cv::Scalar& startMean) {
    // Only the address is kept, so the window must outlive its use here and keep its frames until
    // the next reset() or clear().
    window_ = &window;
    start_ = startReference;
    mean_ = startMean;
    startDenominator_ = static_cast<float>(cv::sum(startReference)[0] + 1.0);
    reduced_.assign(window.size(), cv::Mat());
    totals_.assign(1, 0.0f);
}

void reducedWindow::clear() {
    window_ = nullptr;
    start_.release();
    reduced_.clear();
    totals_.clear();
}

// Reduces a frame on first use and keeps it; i must lie inside the window given to reset().
const cv::Mat& reducedWindow::reduced(int i) {
    cv::Mat& r = reduced_[static_cast<size_t>(i)];
    if (r.empty()) r = getReducedFrame((*window_)[static_cast<size_t>(i)], mean_);
    return r;
}

// totals_ starts as {0}, so its size is the next step to work out. Asking for k = 2 first adds
// steps 1 and 2; asking for k = 1 later is a plain lookup.
float reducedWindow::movementValue(int k) {
    // Extend the running total step by step, in the order k = 1, 2, ..., so that every total is the one a
    // walk from the first frame would reach. The first step compares with the start reference itself.
    for (int step = static_cast<int>(totals_.size()); step <= k; ++step) {
        const cv::Mat& previous = step == 1 ? start_ : reduced(step - 1);
        double d = getDifferenceSum(reduced(step), previous);
        totals_.push_back(totals_.back() + static_cast<float>(d + 1.0));
    }
    float total = k <= 0 ? 0.0f : totals_[static_cast<size_t>(k)];
    return total / startDenominator_;
}

// Reaches the first frame by a step from the one before: for 10 it sets 9, updates, then steps to
// 10. Below 1 there is no earlier frame to step from.
void positionOnLoopStart(ofQTKitPlayer& player, int firstFrame) {
    if (firstFrame < 1) {
        player.setFrame(firstFrame);
    } else {
        player.setFrame(firstFrame - 1);
        player.update();
        player.nextFrame();
    }
    player.update();
}

int forEachLoopFrame(ofQTKitPlayer& player, int first, int last, const std::function<void(ofQTKitPlayer&)>& read) {
    player.setPaused(true);
    positionOnLoopStart(player, first);
    // last is included but cut to the movie: first 5 and last 20 of 10 frames reads 5 to 9 and
    // returns 5.
    const int end = std::min(last, player.getTotalNumFrames() - 1);
    int count = 0;
    for (int f = first; f <= end; ++f, ++count) {
        read(player);
        player.nextFrame();
        player.update();
    }
    return count;
}

ofImage makeThumbnail(const ofPixels& frame, int width, int height) {
    ofImage thumbnail;
    thumbnail.setUseTexture(false);
    const bool rescaled = frame.isAllocated() && width > 0 && height > 0 &&
                          (width != frame.getWidth() || height != frame.getHeight());
    if (rescaled && frame.getNumChannels() == 3) {
        ofPixels small;
        resizeBicubic(frame, width, height, small);
        thumbnail.setFromPixels(small);
    } else {
        // Kept at its own size (as the image resize leaves it), or not RGB: the image's own resize.
        thumbnail.setFromPixels(frame);
        thumbnail.resize(width, height);
    }
    return thumbnail;
}
