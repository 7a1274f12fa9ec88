/*
 * Builds the surroundings the timeline tests run in: numbered videos, a stepping application, log
 * capture and a data folder for each test. SetUp must run before loadVideo, and loadVideo before
 * seek or shownNumber, because those two reach the player through the track it stores. The numbers
 * painted into the pictures let a test check the decoded picture itself, apart from the player's
 * frame counter.
 */
#include "timelineFixture.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "ofTestVideo.h"
#include "ofUtils.h"

namespace fs = std::filesystem;

std::string timelineTestVideo(int frames, const std::string& fps, int offset) {
    static std::map<std::string, std::string> made;
    // The key holds all three arguments, such as 30@30+100, so videos that differ only in rate or
    // offset don't share a file.
    const std::string key = std::to_string(frames) + "@" + fps + "+" + std::to_string(offset);
    auto it = made.find(key);
    if (it != made.end()) return it->second;
    ofTestVideoSpec spec;
    spec.frames = frames;
    spec.fps = fps;
    spec.painter = [offset](int n, unsigned char* rgb, int w, int h) { ofPaintFrameNumber(n + offset, rgb, w, h); };
    return made[key] = ofMakeTestVideo(spec);
}

void SteppingApp::update() {
    // Unlike draw, this needs a time-control track whenever the timeline plays, so a test that
    // plays with stepping on must have loaded a video first.
    if (stepping && timeline->getIsPlaying()) {
        timeline->getTimecontrolTrack()->getPlayer().nextFrame();
        timeline->getTimecontrolTrack()->getPlayer().update();
    }
}

void SteppingApp::draw() {
    timeline->draw();
    // Recorded after the timeline has drawn, so the number includes a wrap made in this frame;
    // without a time-control track nothing is recorded.
    if (auto* t = timeline->getTimecontrolTrack()) framesDrawn.push_back(t->getPlayer().getCurrentFrame());
}

int EventLog::count(const std::string& name) const {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

LogCapture::LogCapture(ofLogLevel level) {
    ofSetLogCallback([this, level](ofLogLevel l, const std::string& module, const std::string& message) {
        if (l >= level) lines.push_back(module + ": " + message);
    });
}

// The callback holds a pointer to this object, so it must go before the object does. An empty
// callback is set, not the one that was there before.
LogCapture::~LogCapture() { ofSetLogCallback({}); }

void TimelineTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dataDir = ofTestTempDir() + "/data-" + info->test_suite_name() + "-" + info->name();
    fs::create_directories(dataDir + "/GUI");
    // Without an overwrite option copy_file throws if the target exists, so the folder must not be
    // left over from an earlier run of the same test.
    fs::copy_file(ofGetExecutableDir() + "data/GUI/defaultColors.xml", dataDir + "/GUI/defaultColors.xml");
    ofSetDataPathRoot(dataDir);
    app.timeline = &timeline;
    runner.start(&app);
}

void TimelineTest::TearDown() {
    runner.finish();
    ofSetDataPathRoot(ofGetExecutableDir() + "data/");
}

ofxTLVideoTrack* TimelineTest::loadVideo(const std::string& path, const std::string& name) {
    timeline.clear();
    timeline.setup();
    timeline.setFootersHidden(true);
    timeline.setShowTicker(false);
    timeline.clearInOut();
    timeline.getZoomer()->setViewExponent(1.0f);
    // Stands only until a video loads: a 50-frame video makes the duration 50, while a failed load
    // leaves 20000.
    timeline.setDurationInFrames(20000);
    timeline.setLoopType(3);
    timeline.stop();
    timeline.setFrameBased(true);
    track = timeline.addVideoTrack(name, path);
    // Listening starts after the set-up calls, so the stop above can't put an event into the log.
    ofAddListener(timeline.events().playbackStarted, &events, &EventLog::started, 200);
    ofAddListener(timeline.events().playbackEnded, &events, &EventLog::ended, 200);
    ofAddListener(timeline.events().playbackLooped, &events, &EventLog::looped, 200);
    ofAddListener(timeline.events().playheadScrubbed, &events, &EventLog::scrubbed, 200);
    return track;
}

void TimelineTest::seek(int f) {
    player().setFrame(f);
    player().update();
}

int TimelineTest::shownNumber() {
    return ofReadFrameNumber(player().getPixels(), static_cast<int>(player().getWidth()),
                             static_cast<int>(player().getHeight()));
}
