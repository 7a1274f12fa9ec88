#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "panel_app.h"

namespace {
// Kind and name of each widget, top to bottom, the title first.
std::vector<std::pair<std::string, std::string>> contents(const ofxUICanvas* panel) {
    std::vector<std::pair<std::string, std::string>> out;
    for (ofxUIWidget* w : panel->getWidgets()) {
        std::string kind = dynamic_cast<ofxUISpacer*>(w)        ? "spacer"
                           : dynamic_cast<ofxUILabelButton*>(w) ? "label button"
                           : dynamic_cast<ofxUIToggle*>(w)      ? "toggle"
                           : dynamic_cast<ofxUILabel*>(w)       ? "label"
                           : dynamic_cast<ofxUIRangeSlider*>(w) ? "range slider"
                           : dynamic_cast<ofxUISlider*>(w)      ? "slider"
                           : dynamic_cast<ofxUITextArea*>(w)    ? "text area"
                                                                : "?";
        out.emplace_back(kind, w->getName());
    }
    return out;
}

int count(const ofxUICanvas* panel, const std::string& name) {
    int n = 0;
    for (ofxUIWidget* w : panel->getWidgets()) n += w->getName() == name;
    return n;
}

// The bottom edge of a widget inside its panel.
float bottom(const ofxUIWidget* w) { return w->getRect().y + w->getRect().height; }
}  // namespace

TEST(SettingsPanel, BuildsTheWidgetTableInOrder) {
    PanelApp app;  // outlives the runner, which runs its exit
    ofHeadlessRunner runner(1024, 768);
    runner.start(&app);
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(contents(app.guiMatch),
              (std::vector<P>{{"label", "Loop Settings"},
                              {"spacer", "SPACER"},
                              {"label", "Load Video"},
                              {"label button", "Load Video"},
                              {"spacer", "SPACER"},
                              {"label", "Valid Loop Lengths"},
                              {"range slider", "Length Range"},
                              {"spacer", "SPACER"},
                              {"label", "Match Slider (percent)"},
                              {"slider", "Accuracy"},
                              {"spacer", "SPACER"},
                              {"label", "Min Movement (% change)"},
                              {"toggle", "Toggle Min Movement"},
                              {"slider", "Min Movement"},
                              {"spacer", "SPACER"},
                              {"label", "Max Movement (% change)"},
                              {"toggle", "Toggle Max Movement"},
                              {"slider", "Max Movement"},
                              {"spacer", "SPACER"},
                              {"label", "Instructions"},
                              {"text area", "Instructions"},
                              {"spacer", "gifSaveSpacer"},
                              {"label", "Gif Save Status"}}));
    EXPECT_EQ(app.guiMatch->getCanvasTitle()->getLabel(), "Loop Settings");
    EXPECT_EQ(app.guiMatch->getCanvasTitle()->getSize(), OFX_UI_FONT_MEDIUM);
    EXPECT_EQ(app.guiMatch->getGlobalCanvasWidth(), 211);
    EXPECT_EQ(app.guiMatch->getRect(), ofRectangle(0, 0, 211, 768));
    EXPECT_EQ(app.lengthRangeSlider->getValueLow(), 0.5f);
    EXPECT_EQ(app.lengthRangeSlider->getValueHigh(), 2.0f);
    EXPECT_EQ(app.gifStatusLabel->getLabel(), "Gif Saving. Don't exit.");
    EXPECT_EQ(app.instructionsArea->getTextString(), "Press the spacebar to run.");

    // Each widget lies below the one before it and spans the panel less a margin on each side.
    const auto& ws = app.guiMatch->getWidgets();
    for (size_t i = 0; i < ws.size(); ++i) {
        EXPECT_EQ(ws[i]->getRect().x, OFX_UI_GLOBAL_PADDING) << ws[i]->getName();
        EXPECT_EQ(ws[i]->getRect().width, 211 - 2 * OFX_UI_GLOBAL_PADDING) << ws[i]->getName();
        if (i > 0) {
            EXPECT_GE(ws[i]->getRect().y, bottom(ws[i - 1])) << ws[i]->getName();
        }
    }
}

TEST(SettingsPanel, MovementSlidersFollowTheirSettingsAtBuild) {
    struct Case {
        bool useMin, useMax;
    };
    for (Case c : {Case{true, false}, Case{false, true}, Case{false, false}}) {
        PanelApp app;
        ofHeadlessRunner runner(1024, 768);
        app.useMinMovement = c.useMin;
        app.useMaxMovement = c.useMax;
        runner.start(&app);
        EXPECT_EQ(app.minMovementSlider->isVisible(), c.useMin);
        EXPECT_EQ(app.maxMovementSlider->isVisible(), c.useMax);
        runner.step();
        EXPECT_EQ(runner.renderer().findText("Min Movement") != nullptr, c.useMin);
        EXPECT_EQ(runner.renderer().findText("Max Movement") != nullptr, c.useMax);
    }
}

TEST(SettingsPanel, StatusWidgetsHiddenAtBuildThenRemovedOrReAddedByRefresh) {
    PanelApp app;  // outlives the runner, which runs its exit
    ofHeadlessRunner runner(1024, 768);
    app.gifSaving = true;  // a build while saving still shows no status line
    runner.start(&app);
    runner.step();
    EXPECT_FALSE(app.gifSpacer->isVisible());
    EXPECT_FALSE(app.gifStatusLabel->isVisible());
    EXPECT_EQ(runner.renderer().findText("Gif Saving. Don't exit."), nullptr);

    app.setGuiInstructions();
    app.setGuiInstructions();
    EXPECT_EQ(count(app.guiMatch, "gifSaveSpacer"), 1);
    EXPECT_EQ(count(app.guiMatch, "Gif Save Status"), 1);
    // Added late, they go below the instructions area, and they show.
    const auto& ws = app.guiMatch->getWidgets();
    ASSERT_EQ(ws.size(), 23u);
    EXPECT_EQ(ws[20], app.instructionsArea);
    EXPECT_EQ(ws[21], app.gifSpacer);
    EXPECT_EQ(ws[22], app.gifStatusLabel);
    EXPECT_GE(app.gifSpacer->getRect().y, bottom(app.instructionsArea));
    runner.step();
    EXPECT_NE(runner.renderer().findText("Gif Saving. Don't exit."), nullptr);

    app.gifSaving = false;
    app.setGuiInstructions();
    EXPECT_EQ(app.gifSpacer, nullptr);
    EXPECT_EQ(count(app.guiMatch, "gifSaveSpacer"), 0);
    EXPECT_EQ(count(app.guiMatch, "Gif Save Status"), 0);
    app.setGuiInstructions();  // the pointers are null: the panel stays as it is
    EXPECT_EQ(app.guiMatch->getWidgets().size(), 21u);
    runner.step();
    EXPECT_EQ(runner.renderer().findText("Gif Saving. Don't exit."), nullptr);
}

TEST(SettingsPanel, InstructionsAreWrappedToTheAreaAndJoinedAsGiven) {
    PanelApp app;  // outlives the runner, which runs its exit
    ofHeadlessRunner runner(1024, 768);
    runner.start(&app);
    float oneLine = app.instructionsArea->getRect().height;
    app.instructionSuffix =
        "Press 's' to save loop as a GIF. Press 'r' to keep your changes to the loop. Press 'd' to delete loop.";
    app.setGuiInstructions();
    const auto& lines = app.instructionsArea->getLines();
    ASSERT_GT(lines.size(), 1u);
    // Wrapping breaks only at blanks; the head and the suffix run together without one.
    std::string joined;
    for (const auto& l : lines) joined += (joined.empty() ? "" : " ") + l;
    EXPECT_EQ(joined, app.instructionText + app.instructionSuffix);
    EXPECT_NE(joined.find("run.Press 's'"), std::string::npos);
    for (const auto& l : lines)
        EXPECT_LE(ofxUIGetFont(OFX_UI_FONT_SMALL).stringWidth(l), app.instructionsArea->getRect().width) << l;
    // The taller area pushes the widgets below it down at the next update.
    EXPECT_GT(app.instructionsArea->getRect().height, oneLine);
    app.gifSaving = true;
    app.setGuiInstructions();
    EXPECT_GE(app.gifSpacer->getRect().y, bottom(app.instructionsArea));
    runner.step();
    for (const auto& l : lines) EXPECT_NE(runner.renderer().findText(l), nullptr) << l;
}

TEST(SettingsPanel, RebuildFromItsOwnLoadVideoPressIsSafe) {
    PanelApp app;  // outlives the runner, which runs its exit
    ofHeadlessRunner runner(1024, 768);
    runner.start(&app);
    runner.step();
    app.gifSaving = true;
    app.setGuiInstructions();
    ofPoint p = PanelApp::centreOf(app.guiMatch, PanelApp::find(app.guiMatch, "Load Video", 1));
    runner.mousePress(p.x, p.y);
    // (The new panel may take the old one's address: only its widgets outlive the delivery.)
    EXPECT_EQ(app.rebuildsOnLoad, 1);
    EXPECT_EQ(app.nameAfterRebuild, "Load Video");
    // The release reaches the new panel, which saw no press: nothing more is raised.
    runner.mouseRelease(p.x, p.y);
    ASSERT_EQ(app.events.size(), 1u);
    EXPECT_TRUE(app.events[0].buttonValue);
    // The new panel works: a second press rebuilds again.
    runner.click(p.x, p.y);
    EXPECT_EQ(app.rebuildsOnLoad, 2);
    ASSERT_EQ(app.events.size(), 2u);
    runner.step();
    EXPECT_NE(runner.renderer().findText("Loop Settings"), nullptr);
}
