// Refinement of the selected loop: entering it on the timeline's range, giving that range up again, and
// committing the new bounds with new thumbnails, match value and start image read with grabPlayer.
#include <algorithm>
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
    finishWindowThumbnails();  // the newest may still be made from grabPlayer's pixels
    const int saved = grabPlayer.getCurrentFrame();
    grabPlayer.setPaused(true);

    loopWorker.lock();
    // The reading stops at the video's last frame, whatever the bounds say.
    const int first = refineIn;
    const int last = std::min(refineOut, grabPlayer.getTotalNumFrames() - 1);
    if (first > last) {
        loopWorker.unlock();
        return;
    }
    loops[selectedLoop] = {first, last};

    // The first frame's start image, then one thumbnail per frame from the first to the last, each with
    // its texture made here, on the main thread.
    cv::Scalar startMean;
    cv::Mat startImage;
    std::vector<ofImage*> thumbs;
    forEachLoopFrame(grabPlayer, first, last, [&](ofQTKitPlayer& player) {
        if (thumbs.empty()) startImage = getStartReference(getCompareFrame(player, compareSize), startMean);
        ofImage* thumb = new ofImage(makeThumbnail(player.getPixelsRef(), static_cast<int>(thumbWidth),
                                                   static_cast<int>(thumbHeight)));
        thumb->setUseTexture(true);
        thumb->update();
        thumbs.push_back(thumb);
    });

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
