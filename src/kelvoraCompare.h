// The image comparison behind every "do these two frames look alike" decision: the comparison image of a
// decoded frame, the start reference and start mean of a loop's first frame, the reduced image of any
// other frame, the difference ratio and the match test; with them, the player helpers shared by every
// reader of a loop's frames (positioning on its first frame, reading its frames, making a thumbnail). All are plain functions
// of their inputs and may run on any thread; those that take a player run on the thread that owns that
// player. No function writes an input image: every image that is changed is a deep copy first.
#pragma once

#include <functional>
#include <vector>

#include <opencv2/core.hpp>

#include "ofImage.h"

class ofQTKitPlayer;

// The comparison image of the frame the player holds now: its RGB pixels converted to 8-bit grey, then
// resized bilinearly to compareSize. The caller has positioned the player and called update() before.
// The result owns its buffer; nothing keeps pointing into the player's pixels.
cv::Mat getCompareFrame(ofQTKitPlayer& player, cv::Size compareSize = cv::Size(64, 64));

// Puts a paused player on a loop's first frame as every reader of a loop's frames does: frame 0 directly,
// a later frame by going to the one before it and stepping once; then update(), so its pixels are ready.
void positionOnLoopStart(ofQTKitPlayer& player, int firstFrame);

// Reads a loop's frames with a paused player: positions it on first (positionOnLoopStart), then for each
// frame from first to last, but never past the video's last frame whatever last says, calls read with
// the player standing on it and steps on by one frame (nextFrame, update). Returns the number of frames
// read; the player is left one step past the last of them.
int forEachLoopFrame(ofQTKitPlayer& player, int first, int last, const std::function<void(ofQTKitPlayer&)>& read);

// The thumbnail of a decoded frame (a player's pixels, RGB): resized bicubically to width x height (kept
// at its own size when either is below 1), colour, with texture use off, so any thread may make one.
ofImage makeThumbnail(const ofPixels& frame, int width, int height);

// The start reference of a first frame's comparison image: a deep copy minus the image's own mean,
// saturated to 0..255. The mean (taken before the subtraction) is stored in startMean.
cv::Mat getStartReference(const cv::Mat& firstFrame, cv::Scalar& startMean);

// A deep copy of another comparison image minus the first frame's start mean, saturated to 0..255.
cv::Mat getReducedFrame(const cv::Mat& frame, const cv::Scalar& startMean);

// The sum over all pixels of |a - b|, first channel, as a double.
double getDifferenceSum(const cv::Mat& a, const cv::Mat& b);

// (float)(sum of |S - X| + 1.0) / (float)(sum of S + 1.0): above 0, lower is closer. S is the reference;
// both are one-channel 8-bit images of the same size.
float getDifferenceRatio(const cv::Mat& S, const cv::Mat& X);

// True when ratio x 100 is at most 100 - matchPercent, both sides computed in float; equality matches.
bool isMatch(float ratio, float matchPercent);

// The comparison window of one search run reduced by the run's start mean, each image made at most once,
// with the running frame-to-frame change that the movement test relates to the start reference.
// Used by one thread at a time (the worker, during a run); it reads the window it was reset with, which
// must stay unchanged until the next reset or clear.
class reducedWindow {
public:
    // Called at the start of a run with the run's window and the start reference and mean of element 0.
    void reset(const std::vector<cv::Mat>& window, const cv::Mat& startReference, const cv::Scalar& startMean);
    // Forgets the run: drops the reduced images and totals.
    void clear();

    // The reduced image of window element i (0 <= i < window size), made on first use.
    const cv::Mat& reduced(int i);

    // The movement value of the candidate loop from element 0 to element k (k < window size): the sum over
    // neighbouring pairs of (float)(difference sum + 1.0), added in float in order k = 1, 2, ..., divided
    // by (float)(sum of the start reference + 1.0). 0 when k is 0 or less. Each total is computed once.
    float movementValue(int k);

private:
    const std::vector<cv::Mat>* window_ = nullptr;
    cv::Mat start_;
    cv::Scalar mean_;
    float startDenominator_ = 1.0f;
    std::vector<cv::Mat> reduced_;  // element i, or empty while not made yet
    std::vector<float> totals_;     // totals_[k] is the running total after step k; totals_[0] = 0
};
