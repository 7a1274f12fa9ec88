// The two panels: the settings panel "Loop Settings" with its instructions area, and the loop list panel
// with the selection of a loop by a click on its thumbnail cell.
#include <string>

#include "ofApp.h"

void ofApp::setGuiMatch() {
    // Safe also while this panel delivers one of its own events (the "Load Video" press): the kit keeps the
    // widgets of a panel destroyed then until the delivery has returned, and the panel touches nothing of
    // itself once its event is raised.
    delete guiMatch;
    guiMatch = new ofxUISuperCanvas("Loop Settings", OFX_UI_FONT_MEDIUM);

    guiMatch->addSpacer(1);
    guiMatch->addLabel("Load Video", OFX_UI_FONT_SMALL);
    guiMatch->addLabelButton("Load Video", false, false);
    guiMatch->addSpacer(1);

    guiMatch->addLabel("Valid Loop Lengths", OFX_UI_FONT_SMALL);
    lengthRangeSlider = guiMatch->addRangeSlider("Length Range", 0.25f, longestLoopSeconds, &minLoopSeconds,
                                                 &maxLoopSeconds);
    lengthRangeSlider->setTriggerType(OFX_UI_TRIGGER_ALL);
    lengthRangeSlider->setValueHigh(maxLoopSeconds);
    lengthRangeSlider->setValueLow(minLoopSeconds);
    guiMatch->addSpacer(1);

    guiMatch->addLabel("Match Slider (percent)", OFX_UI_FONT_SMALL);
    ofxUISlider* accuracy = guiMatch->addSlider("Accuracy", 70, 100, &matchPercent);
    accuracy->setValue(matchPercent);
    accuracy->setTriggerType(OFX_UI_TRIGGER_ALL);
    guiMatch->addSpacer(1);

    guiMatch->addLabel("Min Movement (% change)", OFX_UI_FONT_SMALL);
    guiMatch->addToggle("Toggle Min Movement", &useMinMovement);
    minMovementSlider = guiMatch->addSlider("Min Movement", 0, 100, &minMovement);
    minMovementSlider->setValue(minMovement);
    minMovementSlider->setTriggerType(OFX_UI_TRIGGER_ALL);
    minMovementSlider->setVisible(useMinMovement);
    guiMatch->addSpacer(1);

    guiMatch->addLabel("Max Movement (% change)", OFX_UI_FONT_SMALL);
    guiMatch->addToggle("Toggle Max Movement", &useMaxMovement);
    maxMovementSlider = guiMatch->addSlider("Max Movement", 0, 100, &maxMovement);
    maxMovementSlider->setValue(maxMovement);
    maxMovementSlider->setTriggerType(OFX_UI_TRIGGER_ALL);
    guiMatch->addSpacer(1);

    guiMatch->addLabel("Instructions", OFX_UI_FONT_MEDIUM);
    instructionText = "Press the spacebar to run.";
    instructionSuffix = "";
    instructionsArea = guiMatch->addTextArea("Instructions", instructionText + instructionSuffix, OFX_UI_FONT_SMALL);

    // The GIF status widgets start hidden; the next refresh of the instructions decides about them.
    gifSpacer = guiMatch->addSpacer("gifSaveSpacer", 1);
    gifSpacer->setVisible(false);
    gifStatusLabel = guiMatch->addLabel("Gif Save Status", "Gif Saving. Don't exit.", OFX_UI_FONT_MEDIUM);
    gifStatusLabel->setVisible(false);

    guiMatch->setHeight(static_cast<float>(ofGetHeight()));
    maxMovementSlider->setVisible(useMaxMovement);
    guiMatch->setDrawOutline(true);
    guiMatch->update();
    ofAddListener(guiMatch->newGUIEvent, this, &ofApp::guiEvent, 200);
}

void ofApp::setGuiInstructions() {
    if (gifSpacer) {
        guiMatch->removeWidget(gifSpacer);
        guiMatch->removeWidget(gifStatusLabel);
        gifSpacer = nullptr;
        gifStatusLabel = nullptr;
    }
    instructionsArea->setTextString(instructionText + instructionSuffix);
    instructionsArea->stateChange();
    instructionsArea->update();
    instructionsArea->setVisible(true);
    if (gifSaving) {
        gifSpacer = guiMatch->addSpacer("gifSaveSpacer", 1);
        gifStatusLabel = guiMatch->addLabel("Gif Save Status", "Gif Saving. Don't exit.", OFX_UI_FONT_MEDIUM);
    }
    guiMatch->update();
}

void ofApp::setGuiLoops() {
    delete guiLoops;
    guiLoops = new ofxUISuperCanvas("", OFX_UI_FONT_MEDIUM);
    // Set before any widget is added, so that the widgets span the panel.
    guiLoops->setWidth(static_cast<float>(ofGetWidth()) - guiMatch->getGlobalCanvasWidth());

    // No run is under way while the panel is built, so the count is read without the lock.
    guiLoops->addSpacer(1);
    loopCountText = guiLoops->addTextArea("Number of Loops Found", "", OFX_UI_FONT_MEDIUM);
    setLoopCountText(static_cast<int>(loopFrames.size()));
    loopPageText = guiLoops->addTextArea("Loop Page", "", OFX_UI_FONT_MEDIUM);
    setLoopPageText();
    guiLoops->addSpacer(1);

    pageLeftValue = false;
    pageRightValue = false;
    guiLoops->addLabelButton("<<Page Left<<", &pageLeftValue, false);
    guiLoops->addLabelButton(">>Page Right>>", &pageRightValue, false);
    guiLoops->addSpacer(1);

    guiLoops->addLabel(std::string(36, ' ') + "Loop Info", OFX_UI_FONT_MEDIUM);
    loopFrameText = guiLoops->addTextArea("Frame Loop Stats", " ", OFX_UI_FONT_MEDIUM);
    loopTimeText = guiLoops->addTextArea("Loop Stats Time", " ", OFX_UI_FONT_MEDIUM);

    guiLoops->setDrawOutline(true);
    ofAddListener(guiLoops->newGUIEvent, this, &ofApp::guiEvent, 200);
}

void ofApp::setGuiLoopStatus() {
    if (selectedLoop < 0) {
        loopTimeText->setTextString(" ");
        loopFrameText->setTextString(" ");
        guiLoops->update();
        return;
    }
    int first, last;
    if (refining) {
        first = refineIn;
        last = refineOut;
    } else {
        loopWorker.lock();
        first = loops[selectedLoop][0];
        last = loops[selectedLoop][1];
        loopWorker.unlock();
    }
    const ofxTimecode& timecode = timeline.getTimecode();
    const std::string timeIn = timecode.timecodeForFrame(first, ":");
    const std::string timeOut = timecode.timecodeForFrame(last, ":");
    loopTimeText->setTextString(std::string(18, ' ') + "Time In: " + timeIn + std::string(9, ' ') + "Time Out: " +
                                timeOut);
    loopFrameText->setTextString(std::string(21, ' ') + "Frame In: " + ofToString(first) + std::string(16, ' ') +
                                 "Frame Out: " + ofToString(last));
    guiLoops->update();
}

void ofApp::mousePressed(int x, int y, int) {
    if (refining) return;
    if (thumbRects.empty()) return;
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    // Every button selects. The cells do not overlap and the test is strict, so at most one holds the point.
    const bool wasSelected = selectedLoop >= 0;
    for (size_t i = 0; i < thumbRects.size(); ++i) {
        if (!thumbRects[i].inside(px, py)) continue;
        selectedLoop = loopPage * 3 + static_cast<int>(i);
        loopWorker.lock();
        const int count = static_cast<int>(loopFrames.size());
        loopWorker.unlock();
        if (selectedLoop >= count) {
            // A cell beyond the last loop: no selection. The texts of a loop selected before go with it.
            selectedLoop = -1;
            if (wasSelected) {
                clearSelectionInstructions();
                setGuiLoopStatus();
            }
            return;
        }
        instructionSuffix = selectedLoopInstructions;
        setGuiInstructions();
        setGuiLoopStatus();
    }
}
