// The comparison window: the comparison images of consecutive frames, element i being frame
// currentFrame + i, read with grabPlayer on the main thread, and beside them each frame's thumbnail,
// made from the same decode.
#include "ofApp.h"

namespace {
// Appends the frame grabPlayer holds now to the window and to its thumbnails.
void appendCurrentFrame(ofApp& app) {
    app.loopEnds.push_back(getCompareFrame(app.grabPlayer, app.compareSize));
    app.loopEndThumbnails.push_back(makeThumbnail(app.grabPlayer, static_cast<int>(app.thumbWidth),
                                                  static_cast<int>(app.thumbHeight)));
}

// Appends frames first, first + 1, ... while the video has them, at most length, reading them by
// stepping from first.
void appendFrames(ofApp& app, int first, int length) {
    ofQTKitPlayer& player = app.grabPlayer;
    player.setPaused(true);
    player.setFrame(first);
    player.update();
    for (int f = first; f < player.getTotalNumFrames() && f < first + length; ++f) {
        appendCurrentFrame(app);
        player.nextFrame();
        player.update();
    }
}
}  // namespace

void ofApp::initEnds() {
    loopEnds.clear();
    loopEndThumbnails.clear();
    appendFrames(*this, currentFrame, maxLoopLength);
    grabPlayer.setFrame(currentFrame);
    grabPlayer.update();
    needInitEnds = false;
}

void ofApp::populateLoopEnds() {
    if (loopEnds.empty()) {
        // The run for currentFrame has its copy already and the video steps on next, so the window is
        // built for the next run's first frame.
        loopEndThumbnails.clear();
        appendFrames(*this, currentFrame + 1, maxLoopLength);
        needInitEnds = false;
    } else {
        loopEnds.erase(loopEnds.begin());
        loopEndThumbnails.erase(loopEndThumbnails.begin());
        const int next = currentFrame + maxLoopLength;
        if (next < grabPlayer.getTotalNumFrames()) {
            grabPlayer.setFrame(next);
            grabPlayer.update();
            appendCurrentFrame(*this);
        }
    }
    grabPlayer.setFrame(currentFrame);
    grabPlayer.update();
}
