// The comparison window: the comparison images of consecutive frames, element i being frame
// currentFrame + i, read with grabPlayer on the main thread, and beside them each frame's thumbnail,
// made from the same decode on a thread of its own.
#include "ofApp.h"

namespace {
// Thumbnails being made at once at most: the first filling of a long window keeps a few going while the
// main thread decodes on.
constexpr size_t thumbnailsInFlight = 4;

// Puts the oldest thumbnail still being made in its place, once it is done.
void finishOldestThumbnail(ofApp& app) {
    const size_t index = app.loopEndThumbnails.size() - app.pendingThumbnails.size();
    app.loopEndThumbnails[index] = app.pendingThumbnails.front().get();
    app.pendingThumbnails.pop_front();
}

// Appends the frame grabPlayer holds now to the window, and starts making its thumbnail on a thread of
// its own: from a copy of the frame when the caller decodes on at once (a filling), otherwise from
// grabPlayer's own pixels, which then stay untouched until finishWindowThumbnails().
void appendCurrentFrame(ofApp& app, bool copyFrame) {
    app.loopEnds.push_back(getCompareFrame(app.grabPlayer, app.compareSize));
    if (app.pendingThumbnails.size() >= thumbnailsInFlight) finishOldestThumbnail(app);
    const int w = static_cast<int>(app.thumbWidth);
    const int h = static_cast<int>(app.thumbHeight);
    const ofPixels& frame = app.grabPlayer.getPixelsRef();
    if (copyFrame)
        app.pendingThumbnails.push_back(
            std::async(std::launch::async, [copy = frame, w, h] { return makeThumbnail(copy, w, h); }));
    else
        app.pendingThumbnails.push_back(
            std::async(std::launch::async, [&frame, w, h] { return makeThumbnail(frame, w, h); }));
    app.loopEndThumbnails.emplace_back();
}

// Appends frames first, first + 1, ... while the video has them, at most length, reading them by
// stepping from first.
void appendFrames(ofApp& app, int first, int length) {
    ofQTKitPlayer& player = app.grabPlayer;
    player.setPaused(true);
    player.setFrame(first);
    player.update();
    for (int f = first; f < player.getTotalNumFrames() && f < first + length; ++f) {
        appendCurrentFrame(app, true);
        player.nextFrame();
        player.update();
    }
}
}  // namespace

void ofApp::finishWindowThumbnails() {
    while (!pendingThumbnails.empty()) finishOldestThumbnail(*this);
}

void ofApp::initEnds() {
    finishWindowThumbnails();
    loopEnds.clear();
    loopEndThumbnails.clear();
    appendFrames(*this, currentFrame, maxLoopLength);
    grabPlayer.setFrame(currentFrame);
    grabPlayer.update();
    needInitEnds = false;
}

void ofApp::populateLoopEnds() {
    finishWindowThumbnails();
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
            appendCurrentFrame(*this, false);
        }
    }
    grabPlayer.setFrame(currentFrame);
    grabPlayer.update();
}
