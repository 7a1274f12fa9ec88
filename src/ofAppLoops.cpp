// The loop list: removal of a near-duplicate loop, deletion of the selected loop, and the loop count and
// page texts of the loop list panel.
#include <iostream>
#include <string>

#include "kelvoraCompare.h"
#include "ofApp.h"

namespace {
// Removes loop k from the six per-loop lists and deletes its thumbnails. The caller holds the lock.
void eraseLoop(ofApp& app, size_t k) {
    for (ofImage* thumb : app.loopFrames[k]) delete thumb;
    app.loops.erase(app.loops.begin() + k);
    app.loopFrames.erase(app.loopFrames.begin() + k);
    app.loopFrameCounts.erase(app.loopFrameCounts.begin() + k);
    app.loopFrameIndex.erase(app.loopFrameIndex.begin() + k);
    app.loopMatches.erase(app.loopMatches.begin() + k);
    app.loopStartMats.erase(app.loopStartMats.begin() + k);
}
}  // namespace

void ofApp::setLoopCountText(int count) {
    if (loopCountText) loopCountText->setTextString(std::string(30, ' ') + "Number of Loops Found: " + ofToString(count));
}

void ofApp::setLoopPageText() {
    if (loopPageText && pageLoopNumbers.size() >= 3)
        loopPageText->setTextString(std::string(28, ' ') + "Current Loops Displayed: " +
                                    ofToString(pageLoopNumbers[0]) + " - " + ofToString(pageLoopNumbers[2]));
}

void ofApp::clearSelectionInstructions() {
    instructionSuffix = "";
    setGuiInstructions();
}

bool ofApp::ditchSimilarLoop() {
    const size_t n = loops.size();
    if (n < 2) return false;
    const float ratio = getDifferenceRatio(loopStartMats[n - 2], loopStartMats[n - 1]);
    if (!isMatch(ratio, matchPercent)) return false;

    // A loop under refinement stays, and the other of the two goes, whatever their match values: the
    // user is working on it, and the refinement needs its loop.
    const bool keepNewer = refining && selectedLoop == static_cast<int>(n - 1);
    const bool keepOlder = refining && selectedLoop == static_cast<int>(n - 2);
    size_t k;
    if (keepOlder || (!keepNewer && loopMatches[n - 1] > loopMatches[n - 2])) {
        std::cout << "erasing last one" << std::endl;
        k = n - 1;
    } else {
        std::cout << "erasing second to last" << std::endl;
        k = n - 2;
    }
    eraseLoop(*this, k);

    // Keep the selection on the loop the user chose: cleared when that loop went, one index lower when
    // it moved down.
    const int removed = static_cast<int>(k);
    if (selectedLoop == removed)
        selectedLoop = -1;
    else if (selectedLoop > removed)
        selectedLoop -= 1;
    return true;
}

void ofApp::deleteLoop() {
    if (selectedLoop < 0) return;

    loopWorker.lock();
    eraseLoop(*this, static_cast<size_t>(selectedLoop));
    const int n = static_cast<int>(loops.size());
    loopWorker.unlock();

    selectedLoop = -1;
    clearSelectionInstructions();
    fitPageToLoops(n);
    setLoopCountText(n);
    setGuiLoopStatus();
}

void ofApp::fitPageToLoops(int count) {
    if (loopPage * 3 >= count && loopPage >= 1) loopPage -= 1;
    pageLoopNumbers = {loopPage * 3 + 1, loopPage * 3 + 2, loopPage * 3 + 3};
    setLoopPageText();
}
