/*
 * Prepares and runs one search for the engine tests. A player is opened on a generated video and
 * paused, setup reads the window's thumbnails from it and hands the worker its lists and settings,
 * and runSearch then runs the search on the calling thread. The worker gets pointers to the lists,
 * the window and windowThumbnails, so these must stay alive until the run is over.
 */
#include "engine_fixture.h"

#include <gtest/gtest.h>

#include "kelvoraCompare.h"
#include "ofTestVideo.h"

loopLists::~loopLists() {
    for (auto& thumbs : loopFrames)
        for (ofImage* t : thumbs) delete t;
}

bool loopLists::allHold(size_t n) const {
    return loops.size() == n && loopFrames.size() == n && loopStartMats.size() == n && loopFrameCounts.size() == n &&
           loopFrameIndex.size() == n && loopMatches.size() == n;
}

void loopLists::setup(kelvoraThread& worker, std::vector<cv::Mat>& window, const literalSettings& s,
                      ofQTKitPlayer* player, float thumbWidth, float thumbHeight) {
    // Without a player nothing refills this list, so thumbnails of an earlier setup would remain.
    windowThumbnails.clear();
    if (player)
        windowThumbnails = thumbnailsOf(*player, s.startFrame, static_cast<int>(window.size()),
                                        static_cast<int>(thumbWidth), static_cast<int>(thumbHeight));
    worker.lock();
    worker.setup(&loops, &loopFrames, &loopStartMats, &loopFrameCounts, &loopFrameIndex, &loopMatches, thumbWidth,
                 thumbHeight, s.minLoopLength, s.startFrame, &window, &windowThumbnails, s.minMovement, s.maxMovement,
                 s.matchPercent, s.useMinMovement, s.useMaxMovement, player);
    worker.unlock();
}

std::vector<ofImage> thumbnailsOf(ofQTKitPlayer& player, int first, int n, int w, int h) {
    std::vector<ofImage> thumbs;
    player.setPaused(true);
    player.setFrame(first);
    player.update();
    for (int i = 0; i < n; ++i) {
        // Taken before the step, so entry i belongs to frame first + i.
        thumbs.push_back(makeThumbnail(player.getPixelsRef(), w, h));
        player.nextFrame();
        player.update();
    }
    return thumbs;
}

std::string numberedVideo(int frames, int w, int h) {
    ofTestVideoSpec spec;
    spec.width = w;
    spec.height = h;
    spec.frames = frames;
    return ofMakeTestVideo(spec);
}

void openPausedPlayer(ofQTKitPlayer& player, const std::string& path) {
    // A failed ASSERT returns from this function alone, which is why it must be void; the calling
    // test carries on.
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(player.loadMovie(path, OF_QTKIT_DECODE_PIXELS_ONLY));
    player.setSynchronousSeeking(true);
    player.play();
    player.setPaused(true);
}

int shownNumber(ofImage& image) {
    return ofReadFrameNumber(image.getPixels(), static_cast<int>(image.getWidth()), static_cast<int>(image.getHeight()));
}

std::string runSearch(kelvoraThread& worker, bool* found) {
    // GetCapturedStdout below ends this capture; googletest allows only one at a time, so the two
    // calls must stay paired.
    testing::internal::CaptureStdout();
    bool f = worker.checkForLoop();
    if (found) *found = f;
    return testing::internal::GetCapturedStdout();
}

bool sameBytes(const cv::Mat& a, const cv::Mat& b) {
    // Two empty matrices of the same type count as equal without a pixel comparison.
    return a.size() == b.size() && a.type() == b.type() && (a.empty() || cv::countNonZero(a != b) == 0);
}
