// The events of both panels: loading another video, the movement limits, the range of loop lengths and
// the page buttons of the loop list.
#include <string>

#include "ofApp.h"

namespace {
// Shows page p of the loop list: no selection, no context instructions, the page's loop numbers.
void showPage(ofApp& app, int p) {
    app.clearSelectionInstructions();
    app.selectedLoop = -1;
    app.loopPage = p;
    app.pageLoopNumbers = {3 * p + 1, 3 * p + 2, 3 * p + 3};
    app.setLoopPageText();
    app.setGuiLoopStatus();
}

void loadAnotherVideo(ofApp& app) {
    app.timeline.stop();
    app.loopWorker.waitForThread(true);
    // A loop the joined run appended is taken over as the next frame would (textures, near-duplicate
    // removal, count), whether a file is chosen next or the dialog is cancelled.
    if (app.newLoopFound) app.addLoopFrames();

    app.loopWorker.lock();
    const int count = static_cast<int>(app.loops.size());
    app.loopWorker.unlock();
    if (count > 0) ofSystemAlertDialog("Loading a new video will delete all previously found loops.");

    ofFileDialogResult result = ofSystemLoadDialog("Choose a Video File", false, "");
    if (!result.bSuccess) return;

    // The loops go, and the loop under refinement with them.
    if (app.refining) {
        app.leaveRefinementRange();
        app.refining = false;
    }
    app.videoLoaded = false;
    for (int i = 0; i < count; ++i) {
        app.selectedLoop = 0;
        app.deleteLoop();
    }
    app.loadVideo(result.getPath(), result.getName());
}
}  // namespace

void ofApp::guiEvent(ofxUIEventArgs& args) {
    const std::string name = args.getName();

    if (name == "Load Video") {
        ofxUIButton* button = args.getButton();
        if (button && button->getValue()) loadAnotherVideo(*this);
    } else if (name == "Toggle Min Movement") {
        if (ofxUIToggle* toggle = args.getToggle()) {
            useMinMovement = toggle->getValue();
            if (minMovementSlider) minMovementSlider->setVisible(useMinMovement);
        }
    } else if (name == "Toggle Max Movement") {
        if (ofxUIToggle* toggle = args.getToggle()) {
            useMaxMovement = toggle->getValue();
            if (maxMovementSlider) maxMovementSlider->setVisible(useMaxMovement);
        }
    } else if (name == "Min Movement") {
        if (ofxUISlider* slider = args.getSlider()) minMovement = slider->getValue();
    } else if (name == "Max Movement") {
        if (ofxUISlider* slider = args.getSlider()) maxMovement = slider->getValue();
    } else if (name == "Length Range") {
        // The lengths follow the slider once it is let go (or moved with an arrow key).
        if (lengthRangeSlider && lengthRangeSlider->getState() != OFX_UI_STATE_DOWN) {
            timeline.stop();
            minLoopLength = static_cast<int>(minLoopSeconds * videoFps);
            maxLoopLength = static_cast<int>(videoFps * maxLoopSeconds);
            // The window's length is maxLoopLength: rebuild it for the new length.
            needInitEnds = true;
        }
    } else if (name == "<<Page Left<<") {
        ofxUIButton* button = args.getButton();
        // The pages stay put while a loop is refined, so the refined loop stays selected.
        if (button && button->getValue() && !refining && loopPage > 0) showPage(*this, loopPage - 1);
    } else if (name == ">>Page Right>>") {
        ofxUIButton* button = args.getButton();
        if (button && button->getValue() && !refining) {
            loopWorker.lock();
            const int count = static_cast<int>(loops.size());
            loopWorker.unlock();
            if (loopPage * 3 + 3 < count) showPage(*this, loopPage + 1);
        }
    }
}
