// Shared set-up of the timeline tests: test videos, a headless window with an application that steps the
// display player while the timeline plays (as the program does), and a recorder of the four events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofHeadless.h"
#include "ofLog.h"
#include "ofxTimeline.h"

// A test video of n frames at fps, painted with its frame numbers plus offset; made once per process.
std::string timelineTestVideo(int frames, const std::string& fps = "30", int offset = 0);

// The timeline's strips with the ticker and footers hidden, one track (see ofxTimeline.cpp).
constexpr float kInOutY = 5;      // middle of the in/out bar
constexpr float kBodyTop = 28;    // the video track's body: y 28 .. 88
constexpr float kBodyY = 58;
constexpr float kZoomY = 95;      // middle of the zoom bar
constexpr float kBottom = 102;

class SteppingApp : public ofBaseApp {
public:
    ofxTimeline* timeline = nullptr;
    bool stepping = true;               // steps the display player while the timeline plays
    std::vector<int> framesDrawn;       // the display player's frame at each draw (which draws the timeline)
    std::vector<bool> playingAtKey;     // the timeline's state when the application saw a key
    void update() override;
    void draw() override;
    void keyPressed(int) override { playingAtKey.push_back(timeline->getIsPlaying()); }
};

struct EventLog {
    std::vector<std::string> names;
    std::vector<int> frames;
    void started(ofxTLPlaybackEventArgs& a) { add("started", a); }
    void ended(ofxTLPlaybackEventArgs& a) { add("ended", a); }
    void looped(ofxTLPlaybackEventArgs& a) { add("looped", a); }
    void scrubbed(ofxTLPlaybackEventArgs& a) { add("scrubbed", a); }
    void add(const char* name, ofxTLPlaybackEventArgs& a) {
        names.push_back(name);
        frames.push_back(a.currentFrame);
    }
    int count(const std::string& name) const;
};

// Log lines of one level and up, taken while the object lives.
struct LogCapture {
    std::vector<std::string> lines;
    explicit LogCapture(ofLogLevel level = OF_LOG_WARNING);
    ~LogCapture();
};

// A timeline set up as the program sets it up for a video, in a headless window with a stepping
// application, and the events recorded. Writes go to a fresh data folder of the test.
class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Adds and loads the video track as the program's first load does.
    ofxTLVideoTrack* loadVideo(const std::string& path, const std::string& name = "clip.mp4");
    ofVideoPlayer& player() { return track->getPlayer(); }
    // Puts the display player on frame f.
    void seek(int f);
    // The frame painted in the display player's current picture.
    int shownNumber();

    std::string dataDir;
    ofHeadlessRunner runner{1024, 768};
    SteppingApp app;
    ofxTimeline timeline;
    ofxTLVideoTrack* track = nullptr;
    EventLog events;
};
