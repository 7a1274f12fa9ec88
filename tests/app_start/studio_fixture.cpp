/*
 * Builds the test world for the studio tests: a video, a started application and loops put in by
 * hand. Starting scripts the first dialog and then runs set-up, and the destructor undoes this in
 * reverse. The panel helpers only read widgets, so tests can check texts, order and visibility
 * without drawing.
 */
#include "studio_fixture.h"

#include <map>

#include <gtest/gtest.h>

std::string studioVideo(int w, int h, int frames, const std::string& fps) {
    // Keyed by all four arguments, for example "320x180x30@30", so a video is encoded once and
    // later tests reuse its path.
    static std::map<std::string, std::string> made;
    const std::string key = std::to_string(w) + "x" + std::to_string(h) + "x" + std::to_string(frames) + "@" + fps;
    auto it = made.find(key);
    if (it != made.end()) return it->second;
    ofTestVideoSpec spec;
    spec.width = w;
    spec.height = h;
    spec.frames = frames;
    spec.fps = fps;
    const std::string path = ofMakeTestVideo(spec);
    EXPECT_FALSE(path.empty()) << key;
    made[key] = path;
    return path;
}

// The answer has to be scripted before the runner starts, because set-up opens the dialog itself.
void Studio::start(const std::string& path) {
    if (path.empty())
        runner.dialogs().cancelLoad();
    else
        runner.dialogs().answerLoad(path);
    runner.start(app.get());
}

// finish() needs the application alive to run its exit. The application then goes while the runner
// still exists, because its textures belong to the runner's renderer.
Studio::~Studio() {
    runner.finish();
    app.reset();
}

void addLoop(ofApp& app, int first, int last, int count) {
    std::vector<ofImage*> frames;
    const int w = static_cast<int>(app.thumbWidth);
    const int h = static_cast<int>(app.thumbHeight);
    for (int i = 0; i < count; ++i) {
        ofPixels pixels;
        pixels.allocate(w, h, OF_IMAGE_COLOR);
        ofImage* image = new ofImage();
        // With the texture off, setting the pixels uploads nothing; the single upload comes from
        // reloadTexture() below.
        image->setUseTexture(false);
        image->setFromPixels(pixels);
        image->setUseTexture(true);
        image->reloadTexture();
        frames.push_back(image);
    }
    // All six lists must grow together, since one index addresses a loop in each of them. The
    // application takes over the images and frees them.
    app.loops.push_back({first, last});
    app.loopFrameCounts.push_back(count);
    app.loopFrames.push_back(frames);
    app.loopMatches.push_back(0.1f);
    app.loopFrameIndex.push_back(0);
    app.loopStartMats.push_back(cv::Mat(64, 64, CV_8UC1, cv::Scalar(0)));
}

std::string textOf(const ofxUITextArea* area) { return area ? area->getTextString() : "<none>"; }

std::vector<std::string> widgetNames(const ofxUICanvas& panel) {
    std::vector<std::string> names;
    for (const ofxUIWidget* w : panel.getWidgets()) names.push_back(w->getName() + (w->isVisible() ? "" : " (hidden)"));
    return names;
}

ofxUIWidget* findWidget(const ofxUICanvas& panel, const std::string& name, int nth) {
    // nth counts down only on a matching name, because && skips the decrement otherwise; 0
    // therefore means the first match.
    for (ofxUIWidget* w : panel.getWidgets())
        if (w->getName() == name && nth-- == 0) return w;
    return nullptr;
}
