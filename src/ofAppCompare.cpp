// The comparison window: the comparison images of consecutive frames, element i being frame
// currentFrame + i, read with grabPlayer on the main thread.
#include "ofApp.h"

namespace {
// Appends the comparison images of frames first, first + 1, ... while the video has them, at most length,
// reading them by stepping from first.
void appendFrames(std::vector<cv::Mat>& window, ofQTKitPlayer& player, int first, int length, cv::Size size) {
    player.setPaused(true);
    player.setFrame(first);
    player.update();
    for (int f = first; f < player.getTotalNumFrames() && f < first + length; ++f) {
        window.push_back(getCompareFrame(player, size));
        player.nextFrame();
        player.update();
    }
}
}  // namespace

void ofApp::initEnds() {
    loopEnds.clear();
    appendFrames(loopEnds, grabPlayer, currentFrame, maxLoopLength, compareSize);
    grabPlayer.setFrame(currentFrame);
    grabPlayer.update();
    needInitEnds = false;
}

void ofApp::populateLoopEnds() {
    if (loopEnds.empty()) {
        // The run for currentFrame has its copy already and the video steps on next, so the window is
        // built for the next run's first frame.
        appendFrames(loopEnds, grabPlayer, currentFrame + 1, maxLoopLength, compareSize);
        needInitEnds = false;
    } else {
        loopEnds.erase(loopEnds.begin());
        const int next = currentFrame + maxLoopLength;
        if (next < grabPlayer.getTotalNumFrames()) {
            grabPlayer.setFrame(next);
            grabPlayer.update();
            loopEnds.push_back(getCompareFrame(grabPlayer, compareSize));
        }
    }
    grabPlayer.setFrame(currentFrame);
    grabPlayer.update();
}
