/*
 * Drives the loop list panel inside a headless application and checks its layout, its drawing and
 * the events of its page buttons. Each test starts the runner on a new PanelApp. runner.step then
 * produces a frame whose draw commands can be searched for texts and rectangles, while mouse calls
 * reach the panel directly and end up in the application's event list and bound values. Changes to
 * the application's flags or to texts need another step before the drawing shows them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel_app.h"

namespace {
// The leading blanks belong to the text and are drawn with it, so searches must use the whole
// string, blanks included.
const std::string kProcessing = std::string(34, ' ') + "Processing Video";
const std::string kLoopInfo = std::string(36, ' ') + "Loop Info";

// Gives the names in the panel's own widget order, so a comparison checks the order of the column
// as well as its content.
std::vector<std::string> names(const ofxUICanvas* panel) {
    std::vector<std::string> out;
    for (ofxUIWidget* w : panel->getWidgets()) out.push_back(w->getName());
    return out;
}
}  // namespace

TEST(LoopListPanel, BuildsAtTheWindowWidthLessTheSettingsPanel) {
    PanelApp app;
    ofHeadlessRunner runner(1024, 768);
    runner.start(&app);
    // 813 is the window's 1024 less the 211 at which this panel begins.
    EXPECT_EQ(app.guiLoops->getGlobalCanvasWidth(), 813);
    EXPECT_EQ(names(app.guiLoops),
              (std::vector<std::string>{"", "SPACER", "Number of Loops Found", "Loop Page", "SPACER", "<<Page Left<<",
                                        ">>Page Right>>", "SPACER", kLoopInfo, "Frame Loop Stats",
                                        "Loop Stats Time"}));
    // Everything spans the widened panel; the title follows the panel's width, the others were added after
    // it was set.
    const auto& ws = app.guiLoops->getWidgets();
    for (size_t i = 0; i < ws.size(); ++i) EXPECT_EQ(ws[i]->getRect().width, 813 - 2 * OFX_UI_GLOBAL_PADDING) << i;
    // The title at index 0 shrinks with the panel, but the spacer at index 1 keeps the width it
    // got when it was added. A later setWidth is therefore not enough to resize the whole column.
    app.guiLoops->setWidth(500);
    EXPECT_EQ(ws[0]->getRect().width, 500 - 2 * OFX_UI_GLOBAL_PADDING);
    EXPECT_EQ(ws[1]->getRect().width, 813 - 2 * OFX_UI_GLOBAL_PADDING);
    EXPECT_FALSE(app.pageLeftValue);
    EXPECT_FALSE(app.pageRightValue);
}

TEST(LoopListPanel, DrawsItsTextsAsTheyStandAfterTheApplication) {
    PanelApp app;
    ofHeadlessRunner runner(1024, 768);
    runner.start(&app);
    runner.step();
    auto& rec = runner.renderer();
    // Leading blanks are drawn, and a text that fits stays one line.
    for (const std::string& t : {PanelApp::countText(0), PanelApp::pageText(1, 3), kLoopInfo, std::string(" ")})
        EXPECT_NE(rec.findText(t), nullptr) << '[' << t << ']';
    const ofDrawCommand* count = rec.findText(PanelApp::countText(0));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->fontSize, 8);  // medium
    EXPECT_GT(count->x, app.loopsPlace.x);
    EXPECT_GT(count->y, app.loopsPlace.y);
    EXPECT_NE(rec.findText("<<Page Left<<"), nullptr);
    // Buttons use the small font and the count text the medium one, hence 6 here and 8 above.
    EXPECT_EQ(rec.findText("<<Page Left<<")->fontSize, 6);  // small
    // The empty title draws nothing; the processing notice replaces it.
    EXPECT_EQ(rec.findText(""), nullptr);
    app.guiLoops->getCanvasTitle()->setLabel(kProcessing);
    runner.step();
    EXPECT_NE(rec.findText(kProcessing), nullptr);

    // The panel's backing comes after the application's own drawing, at the place set in this frame.
    const auto& cmds = rec.lastFrame();
    // Commands are listed in drawing order, so comparing the first index of each backing tells
    // which lies on top. -1 means not found, and the ASSERT checks below must stop the test in
    // that case, before panelBacking is used as an index.
    int appBacking = -1, panelBacking = -1;
    for (int i = 0; i < static_cast<int>(cmds.size()); ++i) {
        const ofDrawCommand& c = cmds[i];
        if (c.kind != ofDrawCommand::Rect) continue;
        if (c.color == ofColor(64, 64, 64, 200) && appBacking < 0) appBacking = i;
        // The panel's backing is recognised by its exact place and size: 211 + 813 = 1024, so it
        // reaches the window's right edge.
        if (c.fill && c.x == 211 && c.y == 300 && c.w == 813 && c.h == 200 && panelBacking < 0) panelBacking = i;
    }
    ASSERT_GE(appBacking, 0);
    ASSERT_GE(panelBacking, 0);
    EXPECT_LT(appBacking, panelBacking);
    EXPECT_LT(cmds[panelBacking].color.a, 255);  // translucent
    // The outline was asked for.
    bool outline = false;
    for (const auto& c : cmds) outline |= c.kind == ofDrawCommand::Rect && !c.fill && c.x == 211 && c.w == 813;
    EXPECT_TRUE(outline);
}

TEST(LoopListPanel, TextChangesAndUpdateRestackTheColumn) {
    PanelApp app;
    ofHeadlessRunner runner(1024, 768);
    runner.start(&app);
    // The numbers in both texts agree at 30 frames per second: 12 / 30 = 0.4 s and 57 / 30 = 1.9
    // s.
    std::string frames = std::string(21, ' ') + "Frame In: 12" + std::string(16, ' ') + "Frame Out: 57";
    std::string times = std::string(18, ' ') + "Time In: 00:00:00:400" + std::string(9, ' ') + "Time Out: 00:00:01:900";
    // The time text is set before the frame text although it stands below it; the order of these
    // calls must not affect the stacking that update works out.
    app.loopTimeText->setTextString(times);
    app.loopFrameText->setTextString(frames);
    app.loopCountText->setTextString(PanelApp::countText(12));
    app.guiLoops->update();
    runner.step();
    for (const std::string& t : {frames, times, PanelApp::countText(12)})
        EXPECT_NE(runner.renderer().findText(t), nullptr) << '[' << t << ']';
    EXPECT_EQ(runner.renderer().findText(PanelApp::countText(0)), nullptr);
    EXPECT_GE(app.loopTimeText->getRect().y, app.loopFrameText->getRect().y + app.loopFrameText->getRect().height);
}

TEST(LoopListPanel, HiddenPanelNeitherDrawsNorTakesInput) {
    PanelApp app;
    ofHeadlessRunner runner(1024, 768);
    runner.start(&app);
    runner.step();
    // Taken while the panel is shown, so both clicks below hit the same point and only the
    // visibility differs.
    ofPoint right = PanelApp::centreOf(app.guiLoops, PanelApp::find(app.guiLoops, ">>Page Right>>"));
    app.showLoops = false;
    // The application passes its flag on while running a frame, so a step has to come between
    // changing showLoops and clicking.
    runner.step();
    EXPECT_EQ(runner.renderer().findText(PanelApp::countText(0)), nullptr);
    runner.click(right.x, right.y);
    EXPECT_TRUE(app.events.empty());
    app.showLoops = true;
    runner.step();
    runner.click(right.x, right.y);
    // One click gives two events, the press and the release. A count of 2 also shows that the
    // click made while hidden was not delivered late.
    ASSERT_EQ(app.events.size(), 2u);
    EXPECT_EQ(app.events[0].name, ">>Page Right>>");
}

TEST(LoopListPanel, PageButtonsReportPressThenReleaseThroughTheirBoundValues) {
    PanelApp app;
    ofHeadlessRunner runner(1024, 768);
    runner.start(&app);
    runner.step();
    ofPoint left = PanelApp::centreOf(app.guiLoops, PanelApp::find(app.guiLoops, "<<Page Left<<"));
    // The right mouse button works the button too. No step is needed before the check, because the
    // press reaches the bound value at once.
    runner.mousePress(left.x, left.y, OF_MOUSE_BUTTON_RIGHT);
    EXPECT_TRUE(app.pageLeftValue);
    runner.mouseRelease(left.x + 500, left.y + 300);  // released elsewhere: still the release
    EXPECT_FALSE(app.pageLeftValue);
    ASSERT_EQ(app.events.size(), 2u);
    EXPECT_EQ(app.events[0].name, "<<Page Left<<");
    // Each event keeps the value it had on delivery: the first still says true although
    // pageLeftValue is false again by now.
    EXPECT_TRUE(app.events[0].buttonValue);
    EXPECT_FALSE(app.events[1].buttonValue);
    EXPECT_FALSE(app.pageRightValue);
}
