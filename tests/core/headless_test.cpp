/*
 * Drives a small application through the headless runner and checks what a real window would have
 * caused: handler calls, drawing, dialogs and the request to quit. Handlers and listeners write to
 * one global log, so their relative order can be compared as a single list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofGraphics.h"
#include "ofHeadless.h"

namespace {
std::vector<std::string> gLog;

class TinyApp : public ofBaseApp {
public:
    void setup() override { gLog.push_back("setup"); }
    void update() override { gLog.push_back("update"); }
    void draw() override {
        gLog.push_back("draw");
        // The style and the translation apply to the rectangle that follows, so (1, 2) moved by
        // (10, 20) must be recorded at (11, 22).
        ofPushStyle();
        ofSetColor(64, 64, 64, 200);
        ofTranslate(10, 20);
        ofRect(1, 2, 30, 40);
        ofPopStyle();
    }
    void exit() override { gLog.push_back("exit"); }
    void keyPressed(int key) override { gLog.push_back("app key " + std::to_string(key)); }
};

struct Listener {
    void onKey(ofKeyEventArgs& a) { gLog.push_back("listener key " + std::to_string(a.key)); }
};
}  // namespace

TEST(Headless, AppReceivesHandlersInOrderAndKeysBeforeListeners) {
    gLog.clear();
    ofHeadlessRunner runner(1024, 768);
    TinyApp app;
    Listener l;
    // Added before the application starts, so the application getting the key first is not just a
    // matter of who registered earlier.
    ofAddListener(ofEvents().keyPressed, &l, &Listener::onKey, 200);
    runner.start(&app);
    runner.step(2);
    runner.keyPress(' ');
    runner.finish();
    // The global event outlives this test's local listener, so the listener must be removed before
    // it goes out of scope.
    ofRemoveListener(ofEvents().keyPressed, &l, &Listener::onKey, 200);
    EXPECT_EQ(gLog, (std::vector<std::string>{"setup", "update", "draw", "update", "draw", "app key 32",
                                              "listener key 32", "exit"}));
    auto rects = runner.renderer().rects();
    // Two frames were drawn with one rectangle each, yet one is left: the renderer keeps the last
    // frame only.
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].x, 11);
    EXPECT_EQ(rects[0].y, 22);
    EXPECT_EQ(rects[0].color, ofColor(64, 64, 64, 200));
}

TEST(Headless, WindowShapeAndScriptedDialogs) {
    ofHeadlessRunner runner(1024, 768);
    ofSetWindowShape(1024, 819);
    EXPECT_EQ(ofGetHeight(), 819);
    runner.dialogs().answerLoad("/tmp/clip.final.mov");
    auto r = ofSystemLoadDialog("Choose A Video File", false, "");
    EXPECT_TRUE(r.bSuccess);
    // The name is everything after the last slash, with the inner dot kept.
    EXPECT_EQ(r.getName(), "clip.final.mov");
    // No answer was scripted for a save dialog, and such a dialog counts as cancelled.
    auto cancelled = ofSystemSaveDialog("clip.gif", "Save Loop as Gif");
    EXPECT_FALSE(cancelled.bSuccess);
    ofSystemAlertDialog("hello");
    // Without a kind the list holds every dialog in the order of the calls: load, save, alert.
    auto calls = runner.dialogs().calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text, "Choose A Video File");
    EXPECT_EQ(calls[1].defaultName, "clip.gif");
    EXPECT_EQ(calls[2].kind, ofDialogCall::Alert);
}

TEST(Headless, EscEndsTheLoop) {
    ofHeadlessRunner runner;
    runner.keyPress(OF_KEY_ESC);
    EXPECT_TRUE(runner.window().exitRequested());
}
