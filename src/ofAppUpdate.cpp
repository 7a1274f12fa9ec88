// The per-frame step that drives the loop worker, the take-over of a found loop, and the listeners of the
// timeline's playback events and of the worker's loop-found event.
#include <iostream>
#include <string>

#include "ofApp.h"

namespace {
const std::string processingTitle = std::string(34, ' ') + "Processing Video";

void setLoopsTitle(ofApp& app, const std::string& title) {
    if (app.guiLoops && app.guiLoops->getCanvasTitle()) app.guiLoops->getCanvasTitle()->setLabel(title);
}
}  // namespace

bool ofApp::isWorkerIdle() {
    // A run's thread counts as ended only once it has returned from the kit's run, not merely its search:
    // the kit refuses to start a thread whose predecessor is still ending. The done flag is read before
    // the loop flag, since a run raises the loop flag before its thread ends.
    if (!loopWorker.isThreadDone()) return false;
    if (newLoopFound) return false;
    loopWorker.waitForThread(true);
    return true;
}

void ofApp::update() {
    applyGifSaveFinished();

    if (rewindPending) {
        videoPlayer.setFrame(0);
        videoPlayer.update();
        rewindPending = false;
    }

    // The pass has ended: hold the video at its first frame until playback starts again. A refinement
    // begun meanwhile shows and plays its own range instead.
    if (reachedEnd && !refining) {
        videoPlayer.setFrame(0);
        videoPlayer.update();
        timeline.stop();
    }

    if (newLoopFound) addLoopFrames();

    if (refining || !videoReady || reachedEnd) {
        // A refinement plays its range by stepping the preview; nothing is searched meanwhile.
        if (timeline.getIsPlaying()) {
            videoPlayer.nextFrame();
            videoPlayer.update();
        }
        setLoopsTitle(*this, "");
    } else {
        currentFrame = videoPlayer.getCurrentFrame();
        if (videoLoaded && timeline.getIsPlaying() && !needInitEnds) {
            // One run per frame of the video: while a run goes on, the video waits for it.
            if (isWorkerIdle()) {
                finishWindowThumbnails();
                loopWorker.lock();
                loopWorker.setup(&loops, &loopFrames, &loopStartMats, &loopFrameCounts, &loopFrameIndex,
                                 &loopMatches, thumbWidth, thumbHeight, minLoopLength, currentFrame, &loopEnds,
                                 &loopEndThumbnails, minMovement, maxMovement, matchPercent, useMinMovement,
                                 useMaxMovement, &threadPlayer);
                loopWorker.startThread(true, false);
                loopWorker.unlock();

                loopWorker.lock();
                populateLoopEnds();
                loopWorker.unlock();

                videoPlayer.nextFrame();
                videoPlayer.update();
            }
            setLoopsTitle(*this, processingTitle);
        } else if (videoLoaded && needInitEnds) {
            initEnds();
        } else if (videoLoaded) {
            setLoopsTitle(*this, "");
        }
    }

    // Thumbnail animation; it holds still while a loop is refined.
    if (!refining) {
        loopWorker.lock();
        for (size_t i = 0; i < loopFrameIndex.size() && i < loopFrameCounts.size(); ++i) {
            loopFrameIndex[i] += 1;
            if (loopFrameIndex[i] >= loopFrameCounts[i]) loopFrameIndex[i] = 0;
        }
        loopWorker.unlock();
    }
}

void ofApp::addLoopFrames() {
    // Join first, lock afterwards: the run is about to end, and it needs no lock to do so.
    loopWorker.waitForThread(true);

    loopWorker.lock();
    const int before = selectedLoop;
    const bool removed = ditchSimilarLoop();
    if (!loopFrames.empty()) {
        // The worker made these without textures; they get them here, on the main thread. A thumbnail
        // whose frame an earlier loop showed shares that loop's texture, and uploads nothing.
        for (ofImage* thumb : loopFrames.back()) {
            thumb->setUseTexture(true);
            thumb->reloadTexture();
        }
    }
    newLoopFound = false;
    const int count = static_cast<int>(loops.size());
    loopWorker.unlock();

    setLoopCountText(count);
    // A page turned to while it showed only the newest loop shows nothing once that loop is removed.
    if (removed) fitPageToLoops(count);
    if (selectedLoop != before) {
        if (selectedLoop < 0) clearSelectionInstructions();
        setGuiLoopStatus();
    }
    if (guiLoops) guiLoops->update();
}

void ofApp::foundLoop(loopFoundEventArgs&) { newLoopFound = true; }

void ofApp::playStopped(ofxTLPlaybackEventArgs&) {
    stoppedFrame = timeline.getCurrentFrame();
    std::cout << "paused" << std::endl;
}

void ofApp::playStarted(ofxTLPlaybackEventArgs&) {
    reachedEnd = false;
    if (timeline.getCurrentFrame() != stoppedFrame) {
        std::cout << "playhead changed" << std::endl;
        needInitEnds = true;
    }
}

void ofApp::playScrubbed(ofxTLPlaybackEventArgs&) {
    std::cout << "playhead Scrubbed" << std::endl;
    needInitEnds = true;
}

void ofApp::playLooped(ofxTLPlaybackEventArgs&) {
    // A wrap during a refinement repeats the refined range, also when that range is the whole video. Outside
    // one, only a wrap over the whole video ends the pass; a wrap inside a range set on the timeline does not.
    if (refining) return;
    const ofRange range = timeline.getInOutRange();
    if (range.min == 0.0f && range.max == 1.0f) {
        reachedEnd = true;
        needInitEnds = true;
        // Nothing plays any more: the next space starts the next pass.
        instructionText = "Press the spacebar to run. ";
        setGuiInstructions();
    }
}
