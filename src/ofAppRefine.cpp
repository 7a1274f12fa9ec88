// Refinement of the selected loop: entering it on the timeline's range, giving that range up again, and
// committing the new bounds with new thumbnails, match value and start image read with grabPlayer.
#include <string>
#include <vector>

#include "kelvoraCompare.h"
#include "ofApp.h"

void ofApp::refineLoop() {
    savedZoomRange = timeline.getZoomer()->getViewRange();
    refining = true;

    loopWorker.lock();
    refineIn = loops[selectedLoop][0];
    refineOut = loops[selectedLoop][1];
    loopWorker.unlock();

    videoPlayer.setFrame(refineIn);
    videoPlayer.update();
    timeline.setInPointAtFrame(refineIn);
    timeline.setOutPointAtFrame(static_cast<float>(refineOut));
    timeline.getZoomer()->setViewRange(timeline.getInOutRange());

    instructionSuffix =
        "Press 'r' to keep your changes to the loop. Press 'n' to cancel and go back. Press 'o' and 'p' to move "
        "the end one frame back or forward. Press 'k' and 'l' to move the beginning one frame back or forward.";
    setGuiInstructions();
}

void ofApp::leaveRefinementRange() {
    timeline.stop();
    timeline.clearInOut();
    timeline.getZoomer()->setViewRange(savedZoomRange);
}

void ofApp::updateRefinedLoop() {
    const int saved = grabPlayer.getCurrentFrame();
    grabPlayer.setPaused(true);

    loopWorker.lock();
    loops[selectedLoop] = {refineIn, refineOut};
    const int first = refineIn;
    const int last = refineOut;

    positionOnLoopStart(grabPlayer, first);

    cv::Scalar startMean;
    const cv::Mat startImage = getStartReference(getCompareFrame(grabPlayer, compareSize), startMean);

    // One thumbnail per frame from the first to the last; each step moves the player on by one frame.
    std::vector<ofImage*> thumbs;
    while (grabPlayer.getCurrentFrame() <= last) {
        thumbs.push_back(makeThumbnail(grabPlayer, static_cast<int>(thumbWidth), static_cast<int>(thumbHeight), true));
        grabPlayer.nextFrame();
        grabPlayer.update();
    }

    grabPlayer.previousFrame();
    grabPlayer.update();
    const cv::Mat lastImage = getReducedFrame(getCompareFrame(grabPlayer, compareSize), startMean);
    const float ratio = getDifferenceRatio(startImage, lastImage);

    grabPlayer.setFrame(saved);
    grabPlayer.update();

    loopFrameCounts[selectedLoop] = static_cast<int>(thumbs.size());
    for (ofImage* old : loopFrames[selectedLoop]) delete old;
    loopFrames[selectedLoop] = std::move(thumbs);
    loopFrameIndex[selectedLoop] = 0;
    loopMatches[selectedLoop] = ratio;
    loopStartMats[selectedLoop] = startImage;
    loopWorker.unlock();
}
