// Fixtures for the tests that run the worker: the application's six per-loop lists, a paused pixel-only
// player of a generated numbered video, and the captured output of a run.
#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "kelvoraThread.h"
#include "literal_search.h"
#include "ofImage.h"
#include "ofQTKitPlayer.h"

// The six per-loop lists as the application holds them; the thumbnails are deleted with the lists.
struct loopLists {
    std::vector<std::vector<int>> loops;
    std::vector<std::vector<ofImage*>> loopFrames;
    std::vector<cv::Mat> loopStartMats;
    std::vector<int> loopFrameCounts;
    std::vector<int> loopFrameIndex;
    std::vector<float> loopMatches;

    loopLists() = default;
    loopLists(const loopLists&) = delete;
    loopLists& operator=(const loopLists&) = delete;
    ~loopLists();
    // True when all six lists hold n elements.
    bool allHold(size_t n) const;
    // Hands one run to the worker as the application does, with the window's thumbnails read from the
    // player: frames startFrame, startFrame + 1, ... (one per window image) at (int)thumbWidth x
    // (int)thumbHeight. The player is left where that reading leaves it.
    void setup(kelvoraThread& worker, std::vector<cv::Mat>& window, const literalSettings& s,
               ofQTKitPlayer* player, float thumbWidth = 16, float thumbHeight = 12);
    std::vector<ofImage> windowThumbnails;
};

// The thumbnails of n frames from first on, as the comparison window makes them, read by stepping.
std::vector<ofImage> thumbnailsOf(ofQTKitPlayer& player, int first, int n, int w, int h);

// A numbered video (every frame shows its number) of the given size.
std::string numberedVideo(int frames, int w = 64, int h = 48);
// Opens the path as the application opens threadPlayer: pixels only, synchronous seeking, paused.
void openPausedPlayer(ofQTKitPlayer& player, const std::string& path);
// The frame number an image shows.
int shownNumber(ofImage& image);
// Runs checkForLoop on this thread; returns what it printed.
std::string runSearch(kelvoraThread& worker, bool* found = nullptr);
// Same size, type and pixels.
bool sameBytes(const cv::Mat& a, const cv::Mat& b);
