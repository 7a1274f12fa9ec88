// Test support for the loop studio: generated videos, the program run headless on one of them, the
// panels' widgets and the texts they must show, fake loops put straight into the per-loop lists, and the
// loops the engine finds in a video frame by frame.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "ofApp.h"
#include "ofHeadless.h"
#include "ofTestVideo.h"

// A video whose every frame shows its number (ofReadFrameNumber reads it back); cached per process.
std::string numberedVideo(int frames = 40, const std::string& fps = "30");
// A video of known content at 30 fps, 160 x 120, 96 frames: two grey halves with a small disc going round
// once every 12 frames (0-41), the halves alone, still (42-59), a hard cut to moving bars with a period of
// 8 frames (60-83) and a fade of the bars to black (84-95).
std::string contentVideo();
int contentVideoFrames();
// The same content, w x h, with other ffmpeg output arguments and container (made once per process).
std::string contentVideoWith(const std::vector<std::string>& outputArgs, const std::string& extension, int w = 160,
                             int h = 120);

// Standard output of the whole process (both C and C++ streams), captured between begin and end.
void beginStdout();
std::vector<std::string> endStdout();

// The program, run headless on a video chosen in its start-up dialog.
class Studio {
public:
    explicit Studio(const std::string& video);
    ~Studio();
    // Starts playback with the space bar and steps until the pass has ended; false when it did not end
    // within maxFrames. pace runs after every frame.
    bool playPass(int maxFrames = 20000, const std::function<void()>& pace = {});
    // Clicks the thumbnail cell i of the page shown.
    void clickCell(int i);
    // Selects loop i with a click on its cell, after turning the pages to the one that shows it.
    void selectLoop(int i);
    // Clicks the middle of the panel's first widget of that name (press and release).
    void clickWidget(ofxUICanvas* panel, const std::string& name);
    // Steps until no run is going and no found loop waits for its take-over.
    void settle();
    int loopCount();
    std::vector<int> bounds(int i);

    ofHeadlessRunner runner;
    ofApp app;
};

// A studio on the 40-frame numbered video with one loop (match value 0.25) selected and under refinement,
// begun with the preview on frame previewAt.
struct Refining : Studio {
    Refining(int first, int last, int previewAt = 20);
};

// The first widget of that name on the panel that takes input, or null.
ofxUIWidget* widgetNamed(ofxUICanvas* panel, const std::string& name);
// The middle of a widget of the panel, in window pixels.
ofPoint middleOf(ofxUICanvas* panel, ofxUIWidget* w);

// The texts the loop list panel must show, and the instructions suffix while a loop is selected.
std::string frameText(int first, int last);
std::string pageText(int a, int b);
std::string countText(int n);
// The text area's text, or "<none>" when the pointer is null.
std::string textOf(const ofxUITextArea* area);
extern const std::string selectionSuffix;
// The instructions suffix during a refinement.
extern const std::string refinementSuffix;
// The frame number the preview shows (on a numbered video).
int previewFrame(ofApp& app);

// What the studio shows and offers against what it holds, checked between frames (main thread): the six
// lists of one length with sane entries, every loop taken over has its textures, the selection names a loop
// (always while a loop is refined), the refinement's range on the timeline, the instructions, the loop list
// texts, the page and the GIF status. The first fault found, or "" when there is none.
// previewSlack: how far a refinement's preview may lag behind its first frame ('l' pressed while playing
// moves the first frame on without moving the preview).
std::string studioFault(ofApp& app, int previewSlack = 0);

// Holds the run of a found loop on the worker thread, inside its loop-found event and before the program
// hears of it: the loop is in the lists, its take-over is not yet due and the run has not ended. Only the
// runs asked for are held; the end of the scope releases a held run. Main thread; the waits take no frame
// and give up after ten seconds (false).
class runGate {
public:
    explicit runGate(ofApp& app);
    ~runGate();
    // Whether the next run that finds a loop is held.
    void holdNext(bool hold);
    bool holding() const { return holding_; }
    // Lets a held run go on, and waits until no run is going on any more.
    bool release();
    // Waits until the run going on has ended or is held.
    bool waitForRun();

private:
    void onFound(loopFoundEventArgs&);
    ofApp& app_;
    std::mutex m_;
    std::condition_variable cv_;
    std::atomic<bool> holdNext_{false}, holding_{false};
    bool released_ = false;
};

// Appends a loop straight to the six lists (under the worker's lock): bounds, one plain 8 x 6 thumbnail
// per frame, match value and start image (all one grey level unless given). Taken over, it is as the
// take-over leaves it: textures uploaded, the loop count text up to date; otherwise as a run leaves it,
// waiting for its take-over: no textures, the count unchanged.
void addFakeLoop(ofApp& app, int first, int last, float match = 0.1f, cv::Mat start = cv::Mat(),
                 bool takenOver = true);

// A loop as the engine's rules give it.
struct expectedLoop {
    int first = 0, last = 0;
    float match = 0;
    bool operator==(const expectedLoop& o) const { return first == o.first && last == o.last && match == o.match; }
};
std::ostream& operator<<(std::ostream& os, const expectedLoop& l);

struct searchSettings {
    int minLoopLength = 15, maxLoopLength = 60;
    float matchPercent = 80;
    bool useMinMovement = true, useMaxMovement = false;
    float minMovement = 1, maxMovement = 20;
};

// The comparison images of every frame of the video, read frame by frame.
std::vector<cv::Mat> compareFrames(const std::string& video);
// The loops one pass finds: for every first frame, the engine's search on the window of the frames that
// follow it, each found loop followed by the near-duplicate rule (the two newest first frames compared,
// the worse match value removed, the older one on a tie). The messages of the removals are appended to
// removals.
std::vector<expectedLoop> expectedPass(const std::string& video, const searchSettings& s,
                                       std::vector<std::string>* removals = nullptr);
std::vector<expectedLoop> foundLoops(ofApp& app);
