// The keyboard: the play/pause instructions, and the commands on the selected loop (delete, refine, save)
// with the keys that move a refined loop's bounds and end the refinement.
#include <string>

#include "ofApp.h"

namespace {
// After a bound of the refined loop moved to frame f: the zoom follows the range, the paused preview
// shows the bound, and the status texts show the new bounds.
void afterBoundMoved(ofApp& app, int f) {
    app.timeline.getZoomer()->setViewRange(app.timeline.getInOutRange());
    if (!app.timeline.getIsPlaying()) {
        app.videoPlayer.setFrame(f);
        app.videoPlayer.update();
    }
    app.setGuiLoopStatus();
}

void cancelRefinement(ofApp& app) {
    app.leaveRefinementRange();
    app.instructionSuffix = ofApp::selectedLoopInstructions;
    app.setGuiInstructions();
    app.videoPlayer.setFrame(app.refineReturnFrame);
    app.videoPlayer.update();
    app.needInitEnds = true;
    app.refining = false;
    // The status texts showed the dropped bounds: show the loop's own again.
    app.setGuiLoopStatus();
}

void keepRefinement(ofApp& app) {
    app.leaveRefinementRange();
    app.refining = false;
    app.updateRefinedLoop();
    app.videoPlayer.setFrame(app.refineReturnFrame);
    app.videoPlayer.update();
    app.instructionSuffix = ofApp::selectedLoopInstructions;
    app.setGuiInstructions();
    app.needInitEnds = true;
}
}  // namespace

void ofApp::keyPressed(int key) {
    if (guiMatch && guiMatch->hasKeyboardFocus()) return;

    switch (key) {
        case ' ':
            // Chosen before the timeline toggles its playback: it names what the next space does.
            instructionText = timeline.getIsPlaying() ? "Press the spacebar to run. " : "Press the spacebar to pause. ";
            setGuiInstructions();
            break;
        case 'd':
            if (!refining && selectedLoop >= 0) deleteLoop();
            break;
        case 'k':
            // The first frame stays inside the video.
            if (refining && refineIn > 0) {
                refineIn -= 1;
                timeline.setInPointAtFrame(refineIn);
                afterBoundMoved(*this, refineIn);
            }
            break;
        case 'l':
            if (refining && refineIn < refineOut - 1) {
                refineIn += 1;
                timeline.setInPointAtFrame(refineIn);
                afterBoundMoved(*this, refineIn);
            }
            break;
        case 'o':
            if (refining && refineIn + 1 < refineOut) {
                refineOut -= 1;
                timeline.setOutPointAtFrame(static_cast<float>(refineOut));
                afterBoundMoved(*this, refineOut);
            }
            break;
        case 'p':
            // The last frame stays inside the video.
            if (refining && refineOut < grabPlayer.getTotalNumFrames() - 1) {
                refineOut += 1;
                timeline.setOutPointAtFrame(static_cast<float>(refineOut));
                afterBoundMoved(*this, refineOut);
            }
            break;
        case 'n':
            if (refining) cancelRefinement(*this);
            break;
        case 'r':
            if (refining) {
                if (selectedLoop >= 0) keepRefinement(*this);
            } else if (selectedLoop >= 0) {
                timeline.stop();
                refineReturnFrame = videoPlayer.getCurrentFrame();
                refineLoop();
            }
            break;
        case 's':
            if (!refining && selectedLoop >= 0) saveGif(selectedLoop);
            break;
        default:
            break;
    }
}
