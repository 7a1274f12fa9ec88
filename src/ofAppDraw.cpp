// Drawing of the window: the backings under the panels, the page of three animated thumbnails with the
// selection frame, the preview under the timeline or a centred message, the timeline, and the panels'
// places for this frame. The panels draw themselves after this.
#include <string>

#include "ofApp.h"

namespace {
// The style is pushed and popped so that the translucent grey does not tint what is drawn next.
void drawBacking(float x, float y, float w, float h) {
    ofPushStyle();
    ofSetColor(64, 64, 64, 200);
    ofRect(x, y, w, h);
    ofPopStyle();
}
}  // namespace

void ofApp::draw() {
    ofBackground(127, 255);
    const int windowW = ofGetWidth();
    const int windowH = ofGetHeight();
    drawBacking(0, 0, guiMatch->getGlobalCanvasWidth(), static_cast<float>(windowH));

    if (videoLoaded && videoReady) {
        const float panelW = guiMatch->getGlobalCanvasWidth();
        drawBacking(panelW, 0, static_cast<float>(windowW) - panelW, static_cast<float>(windowH) - thumbHeight);

        // Held across the drawing too: an append by the worker may reallocate these lists while a
        // thumbnail is looked up.
        loopWorker.lock();
        for (size_t k = 0; k < 3; ++k) {
            // Page numbers count from 1. With five loops, page 1 holds 4, 5, 6, so indices 3 and 4
            // are drawn and 5 is skipped.
            const int i = pageLoopNumbers[k] - 1;
            if (i < 0 || i >= static_cast<int>(loopFrames.size())) continue;
            const size_t shown = static_cast<size_t>(loopFrameIndex[i]);
            if (shown < loopFrames[i].size()) loopFrames[i][shown]->draw(thumbPositions[k].x, thumbPositions[k].y);
        }
        loopWorker.unlock();

        if (selectedLoop >= 0) {
            ofPushStyle();
            ofNoFill();
            ofSetColor(0, 255, 255);
            ofSetLineWidth(2);
            // The list index becomes a cell of its page: index 4 is cell 1.
            ofRect(thumbRects[selectedLoop % 3]);
            ofPopStyle();
        }

        if (!exportingGif) {
            ofPushMatrix();
            // videoRect is placed relative to the timeline's bottom edge, hence the shift.
            ofTranslate(0, timeline.getBottomLeft().y, 0);
            videoPlayer.draw(videoRect);
            ofPopMatrix();
        }
    } else if (!videoLoaded) {
        const std::string message =
            videoReady ? "No video loaded. Please click 'Load Video' and choose a valid video file."
                       : "The video loaded is not the proper format.\nPlease click 'Load Video' and choose a valid "
                         "video file.";
        const float width = font.getStringBoundingBox(message, 0, 0).width;
        // Centres the text between the panel and the window's right edge: panel 200, window 1000
        // and text 300 give x = 450.
        const float x = (guiMatch->getGlobalCanvasWidth() + static_cast<float>(windowW)) * 0.5f - width * 0.5f;
        font.drawString(message, x, static_cast<float>((windowH * 3) / 4));
        guiLoops->setVisible(false);
    }

    // Tests videoReady alone, so the timeline also shows beside the "No video loaded" message.
    if (videoReady) {
        timeline.draw();
        const float bottom = timeline.getBottomLeft().y;
        const float panelW = guiMatch->getGlobalCanvasWidth();
        guiMatch->setPosition(0, static_cast<int>(bottom));
        guiLoops->setPosition(static_cast<int>(panelW), static_cast<int>(bottom + videoRect.height));
        guiLoops->setWidth(static_cast<float>(windowW) - panelW);
        // What remains between preview and thumbnail strip: window 768, strip 100, preview 300 and
        // bottom 200 leave 168.
        guiLoops->setHeight(static_cast<float>(windowH) - thumbHeight - videoRect.height - bottom);
        guiLoops->setVisible(true);
    } else {
        guiLoops->setVisible(false);
    }
}
