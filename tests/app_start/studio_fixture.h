// A loop studio started on the headless backend, with generated videos and hand-made loops.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ofApp.h"
#include "ofHeadless.h"
#include "ofTestVideo.h"

// A numbered video made once per test process for each distinct set of arguments.
std::string studioVideo(int w, int h, int frames, const std::string& fps = "30");

// Runs the studio: start() runs setup with the first open dialog answered by path (cancelled when empty).
struct Studio {
    ofHeadlessRunner runner{1024, 768};
    std::unique_ptr<ofApp> app = std::make_unique<ofApp>();

    void start(const std::string& path = "");
    ~Studio();
};

// Appends one loop to the six per-loop lists, as the worker and its take-over leave it: count thumbnails
// of the cell size, textures uploaded (main thread, with a renderer installed).
void addLoop(ofApp& app, int first, int last, int count = 2);

// The text area's text, or "<none>" when the pointer is null.
std::string textOf(const ofxUITextArea* area);
// The names of a panel's widgets, top to bottom, and whether each is visible.
std::vector<std::string> widgetNames(const ofxUICanvas& panel);
ofxUIWidget* findWidget(const ofxUICanvas& panel, const std::string& name, int nth = 0);
