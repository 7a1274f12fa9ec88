// Video intake: the timeline with its one video track, the three players, the preview rectangle, the loop
// lengths, the thumbnail cells and the window size; a video is usable only when its middle frame decodes.
#include <cmath>
#include <iostream>
#include <limits>
#include <string>

#include "ofApp.h"

namespace {
// Why loop lengths cannot be worked with at the rate of frames over duration seconds, or "" when they
// can: the rate must be finite, positive and at most 1000 frames per second, and the longest loop the
// "Length Range" allows must have a frame count that fits an int.
std::string frameRateProblem(int frames, float duration) {
    const float fps = static_cast<float>(frames) / duration;
    if (!std::isfinite(fps) || fps <= 0)
        return duration == 0 ? "its duration is zero, so it has no frame rate"
                             : "its frame rate (" + ofToString(fps) + ") is not a number of frames per second";
    if (fps > 1000) return "its frame rate, " + ofToString(fps) + " frames per second, is above 1000";
    if (static_cast<double>(fps) * ofApp::longestLoopSeconds > std::numeric_limits<int>::max())
        return "at " + ofToString(fps) + " frames per second a loop's length in frames would not fit";
    return "";
}
}  // namespace

void ofApp::loadVideo(std::string path, std::string name) {
    const size_t dot = name.rfind('.');
    videoName = dot == std::string::npos ? name : name.substr(0, dot);

    timeline.clear();
    timeline.setup();
    timeline.removeFromThread();
    timeline.setAutosave(false);
    timeline.setEditableHeaders(false);
    timeline.setFootersHidden(true);
    timeline.setShowTicker(false);
    timeline.setShowBPMGrid(false);
    timeline.clearInOut();
    timeline.getZoomer()->setViewExponent(1.0f);
    timeline.setDurationInFrames(20000);  // until the video's own length is known
    timeline.setLoopType(ofxTimeline::LOOP_NORMAL);
    timeline.stop();
    timeline.setFrameBased(true);

    selectedLoop = -1;

    std::cout << "vidPath: " << path << std::endl;
    std::cout << "vidName: " << name << std::endl;

    // The track is made by the first load of the run and reused by every later one.
    if (videoTrack) {
        videoLoaded = videoTrack->load(path);
        videoTrack->setName(name);
    } else {
        videoTrack = timeline.addVideoTrack(name, path);
        videoLoaded = videoTrack->isLoaded();
        videoTrack = timeline.getVideoTrack(name);
    }
    if (!videoLoaded) return;

    ofVideoPlayer& trackPlayer = videoTrack->getPlayer();

    // The preview: at most 360 pixels high, centred right of the settings panel, directly under the timeline.
    const float h = trackPlayer.getHeight();
    const float w = trackPlayer.getWidth();
    const float rectH = h > 360 ? 360.0f : h;
    const int rectW = static_cast<int>(w / (h / rectH));
    const float panelW = guiMatch->getGlobalCanvasWidth();
    const float windowW = static_cast<float>(ofGetWidth());
    const float x = (windowW - panelW) * 0.5f + panelW - static_cast<float>(rectW / 2);
    videoRect = ofRectangle(x, 0, static_cast<float>(rectW), rectH);

    const int frameCount = trackPlayer.getTotalNumFrames();
    timeline.setDurationInFrames(frameCount);
    std::cout << "totes frames: " << frameCount << std::endl;
    std::cout << timeline.getDurationInFrames() << std::endl;
    timeline.setTimecontrolTrack(videoTrack);
    trackPlayer.setVolume(0);
    trackPlayer.stop();
    videoPlayer = trackPlayer;

    // The format check: the video is usable only when its middle frame decodes and its frame rate gives
    // loop lengths that can be worked with.
    videoPlayer.setPaused(true);
    videoPlayer.setFrame(videoPlayer.getTotalNumFrames() / 2);
    videoPlayer.update();
    bool usable = videoPlayer.isFrameNew();
    if (usable) {
        const std::string problem = frameRateProblem(videoPlayer.getTotalNumFrames(), videoPlayer.getDuration());
        if (!problem.empty()) {
            std::cout << "video not usable: " << problem << std::endl;
            usable = false;
        }
    }
    if (!usable) {
        videoLoaded = false;
        videoReady = false;
        videoTrack->clear();
        videoPlayer.close();
        videoPlayer.closeMovie();
        timeline.stop();
        timeline.clear();
        instructionText = "";
        instructionSuffix = "Load a different video file.";
        setGuiInstructions();
        rewindPending = false;
        return;
    }

    instructionText = "Press the spacebar to run.";
    instructionSuffix = "";
    setGuiInstructions();
    videoReady = true;

    videoPlayer.setFrame(0);
    videoPlayer.update();
    currentFrame = videoPlayer.getCurrentFrame();
    timeline.setFrameBased(true);
    compareSize = cv::Size(64, 64);
    guiMatch->setPosition(0, static_cast<int>(timeline.getBottomLeft().y));

    // Pixel-only players with synchronous seeking: the main thread's and the worker's. The window's newest
    // thumbnail may still be made from grabPlayer's pixels.
    finishWindowThumbnails();
    grabPlayer.loadMovie(path, OF_QTKIT_DECODE_PIXELS_ONLY);
    threadPlayer.loadMovie(path, OF_QTKIT_DECODE_PIXELS_ONLY);
    grabPlayer.setSynchronousSeeking(true);
    threadPlayer.setSynchronousSeeking(true);
    grabPlayer.play();
    threadPlayer.play();
    grabPlayer.setPaused(true);
    threadPlayer.setPaused(true);
    videoPath = path;

    videoFps = static_cast<float>(grabPlayer.getTotalNumFrames()) / grabPlayer.getDuration();
    minLoopLength = static_cast<int>(minLoopSeconds * videoFps);
    maxLoopLength = static_cast<int>(videoFps * maxLoopSeconds);

    // Three cells right of the settings panel, as high as the preview's aspect ratio asks.
    thumbWidth = (static_cast<float>(ofGetWidth()) - guiMatch->getGlobalCanvasWidth()) /
                 static_cast<float>(loopsPerPage);
    thumbHeight = thumbWidth / videoRect.width * videoRect.height;
    // The height is figured from the start height, not the current one, so the same video always gives
    // the same window.
    if (thumbHeight > 153) {
        ofSetWindowShape(ofGetWidth(), static_cast<int>(thumbHeight - 152 + static_cast<float>(startWindowHeight)));
        setGuiMatch();
        setGuiLoops();
        // The rebuilt panel starts with the GIF status hidden: shown again while a save is being written.
        setGuiInstructions();
    } else {
        ofSetWindowShape(startWindowWidth, startWindowHeight);
        // As high as the window again after a taller video.
        guiMatch->setHeight(static_cast<float>(ofGetHeight()));
    }

    const float cellsX = guiMatch->getGlobalCanvasWidth();
    const float cellsY = static_cast<float>(ofGetHeight()) - thumbHeight;
    thumbPositions.clear();
    thumbPositions.push_back(ofVec3f(cellsX, cellsY, 0));
    thumbPositions.push_back(ofVec3f(thumbWidth + cellsX, cellsY, 0));
    thumbPositions.push_back(ofVec3f((thumbWidth + thumbWidth) + cellsX, cellsY, 0));
    thumbRects.clear();
    for (const ofVec3f& corner : thumbPositions) thumbRects.push_back(ofRectangle(corner, thumbWidth, thumbHeight));

    ofSetFrameRate(static_cast<int>(videoFps));

    // Processing starts again from frame 0 with a rebuilt comparison window.
    refining = false;
    needInitEnds = true;
    videoPlayer.setFrame(0);
    videoPlayer.update();
    rewindPending = true;
    exportingGif = false;
    timeline.clearInOut();
    reachedEnd = false;
}
