// Start-up and shutdown of the loop studio, and the input handlers that do nothing.
#include "ofApp.h"

ofApp::~ofApp() {
    // Whatever the members point to is freed here, so nothing outlives the application. The worker is
    // joined first (exit has normally done so already), so no run appends while the lists are freed.
    loopWorker.waitForThread(true);
    loopWorker.lock();
    for (auto& frames : loopFrames)
        for (ofImage* image : frames) delete image;
    loopWorker.unlock();

    delete guiMatch;
    guiMatch = nullptr;
    delete guiLoops;
    guiLoops = nullptr;

    // An encoder's destructor waits for a save that is still writing its file.
    for (ofxGifEncoder* encoder : gifEncoders) delete encoder;
    gifEncoders.clear();
}

void ofApp::setup() {
    ofSetWindowTitle("Kelvora");
    videoLoaded = false;
    videoReady = true;
    gifSaving = false;
    ofSetLogLevel(OF_LOG_VERBOSE);

    loopsPerPage = 3;
    minMovement = 1.0f;
    useMinMovement = true;
    maxMovement = 20.0f;
    useMaxMovement = false;
    matchPercent = 80.0f;
    minLoopSeconds = 0.5f;
    maxLoopSeconds = 2.0f;
    newLoopFound = false;
    selectedLoop = -1;

    ofAddListener(ofxGifEncoder::OFX_GIF_SAVE_FINISHED, this, &ofApp::onGifSaved, 200);

    pageLoopNumbers.push_back(1);
    pageLoopNumbers.push_back(2);
    pageLoopNumbers.push_back(3);
    loopPage = 0;

    guiMatch = nullptr;
    setGuiMatch();
    guiLoops = nullptr;
    setGuiLoops();

    videoTrack = nullptr;

    ofFileDialogResult chosen = ofSystemLoadDialog("Choose A Video File", false, "");
    if (chosen.bSuccess) loadVideo(chosen.getPath(), chosen.getName());

    font.loadFont("sans-serif", 15, true, true, false, 0.3f, 0);
    font.setLineHeight(34);
    font.setLetterSpacing(1.035f);

    ofSetBackgroundColor(127, 255);

    // Registered after the first load, so nothing that its timeline set-up raises reaches them.
    ofAddListener(timeline.events().playbackEnded, this, &ofApp::playStopped, 200);
    ofAddListener(timeline.events().playbackStarted, this, &ofApp::playStarted, 200);
    ofAddListener(timeline.events().playheadScrubbed, this, &ofApp::playScrubbed, 200);
    ofAddListener(timeline.events().playbackLooped, this, &ofApp::playLooped, 200);
    ofAddListener(loopWorker.findEvents.foundLoopEvent, this, &ofApp::foundLoop, 200);
}

void ofApp::exit() {
    loopWorker.waitForThread(true);
    for (ofxGifEncoder* encoder : gifEncoders) encoder->exit();
    if (videoLoaded && guiMatch) {
        delete guiMatch;
        // The destructor frees what is left; null keeps it from freeing this panel again.
        guiMatch = nullptr;
    }
    ofRemoveListener(ofxGifEncoder::OFX_GIF_SAVE_FINISHED, this, &ofApp::onGifSaved, 200);
}

void ofApp::keyReleased(int) {}

void ofApp::mouseDragged(int, int, int) {}

void ofApp::mouseReleased(int, int, int) {}
