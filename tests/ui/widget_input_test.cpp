/*
 * Sends mouse and key input through a headless window to the settings panel and checks three
 * things together: the widget's state, the bound member and the log of events kept by PanelApp.
 * The fixture starts the application and runs one frame, and its helpers turn widget names and
 * fractions of a width into window coordinates. Expected slider values follow from those
 * fractions, since position maps linearly onto the range. The last test leaves the application out
 * and puts sliders on a bare canvas, to try ranges and starting values the panel does not use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "panel_app.h"

namespace {
// The settings panel of PanelApp, drawn once so that the panel is in place.
struct SettingsInput : ::testing::Test {
    // Declared before the runner so that it is destroyed after it: the runner still calls the
    // application's exit.
    PanelApp app;
    ofHeadlessRunner runner{1024, 768};
    void SetUp() override {
        runner.start(&app);
        runner.step();
    }
    // Looks the widget up anew on each call, so it follows a rebuilt panel. A name that is not
    // found gives null, which centre and along would dereference.
    ofxUIWidget* widget(const std::string& name, int skip = 0) { return PanelApp::find(app.guiMatch, name, skip); }
    ofPoint centre(const std::string& name, int skip = 0) { return PanelApp::centreOf(app.guiMatch, widget(name, skip)); }
    // A point at fraction t of a widget's width, at its vertical centre, in window coordinates.
    ofPoint along(const std::string& name, float t) {
        // t may lie outside 0 to 1: t = 2 is a point one full width beyond the right edge. On a 0
        // to 100 slider, t = 0.25 stands for the value 25.
        const ofRectangle& r = widget(name)->getRect();
        return {app.guiMatch->getRect().x + r.x + r.width * t, app.guiMatch->getRect().y + r.y + r.height / 2};
    }
};
}  // namespace

TEST_F(SettingsInput, ToggleReportsOnceOnReleaseWithTheNewStateAlreadyBound) {
    ofPoint p = centre("Toggle Min Movement");
    runner.mousePress(p.x, p.y);
    // A press alone neither raises an event nor flips the setting.
    EXPECT_TRUE(app.events.empty());
    runner.mouseRelease(p.x, p.y);
    ASSERT_EQ(app.events.size(), 1u);
    EXPECT_EQ(app.events[0].name, "Toggle Min Movement");
    EXPECT_FALSE(app.events[0].buttonValue);
    EXPECT_FALSE(app.events[0].boundFlag);  // written before the event
    // Hidden by PanelApp::guiEvent in answer to the event, not by the toggle itself.
    EXPECT_FALSE(app.minMovementSlider->isVisible());
    // A press on the toggle released outside it changes nothing.
    runner.mousePress(p.x, p.y);
    // The panel is 211 wide, so 400 to the right is outside the whole panel, not just the toggle.
    runner.mouseRelease(p.x + 400, p.y);
    EXPECT_EQ(app.events.size(), 1u);
    EXPECT_FALSE(app.useMinMovement);
    runner.click(p.x, p.y);
    ASSERT_EQ(app.events.size(), 2u);
    EXPECT_TRUE(app.events[1].boundFlag);
    EXPECT_TRUE(app.minMovementSlider->isVisible());
}

TEST_F(SettingsInput, SliderReportsPressEveryDragStepAndReleaseByTriggerType) {
    struct Case {
        int trigger;
        size_t events;
    };
    // The gesture is one press, two drags and one release. ALL reports 1 + 2 + 1 = 4, CHANGE just
    // the two drags, BEGIN and END one each. The bound member is checked after each step in all
    // five cases, so it must follow the pointer even when nothing is reported.
    for (Case c : {Case{OFX_UI_TRIGGER_ALL, 4}, Case{OFX_UI_TRIGGER_BEGIN, 1}, Case{OFX_UI_TRIGGER_CHANGE, 2},
                   Case{OFX_UI_TRIGGER_END, 1}, Case{OFX_UI_TRIGGER_NONE, 0}}) {
        app.events.clear();
        app.minMovementSlider->setTriggerType(c.trigger);
        ofPoint a = along("Min Movement", 0.25f), b = along("Min Movement", 0.75f), beyond = along("Min Movement", 2);
        runner.mousePress(a.x, a.y);
        EXPECT_NEAR(app.minMovement, 25, 0.01);
        runner.mouseDrag(b.x, b.y);
        EXPECT_NEAR(app.minMovement, 75, 0.01);
        // The point is also 200 below the slider: once pressed, it keeps following a pointer that
        // has left its rectangle.
        runner.mouseDrag(beyond.x, a.y + 200);  // dragged past the end: held at the top of the range
        EXPECT_EQ(app.minMovement, 100);
        // The release carries its own position and brings the value back from 100 to 75.
        runner.mouseRelease(b.x, b.y);
        EXPECT_NEAR(app.minMovement, 75, 0.01);
        ASSERT_EQ(app.events.size(), c.events) << "trigger " << c.trigger;
        for (const ReceivedEvent& e : app.events) {
            EXPECT_EQ(e.name, "Min Movement");
            EXPECT_EQ(e.sliderValue, e.boundValue);  // the member is written before the event
        }
    }
    // The loop above compares each event only with its bound member; this pass pins the actual
    // sequence, 50, 100, 100.
    std::vector<float> seen;
    app.events.clear();
    app.minMovementSlider->setTriggerType(OFX_UI_TRIGGER_ALL);
    ofPoint a = along("Min Movement", 0.5f), b = along("Min Movement", 2);
    runner.mousePress(a.x, a.y);
    runner.mouseDrag(b.x, b.y);
    runner.mouseRelease(b.x, b.y);
    for (const ReceivedEvent& e : app.events) seen.push_back(e.sliderValue);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 50, 0.01);
    EXPECT_EQ(seen[1], 100);
    EXPECT_EQ(seen[2], 100);
}

TEST_F(SettingsInput, RangeSliderIsDownWhileDraggedOverAfterReleaseAndTakesArrowsOnlyThen) {
    // The fraction inverts the range mapping: (2 - 0.25) / 7.75 is about 0.226, where the high
    // handle starts, and 4 lies at about 0.484.
    ofPoint high = along("Length Range", (2.0f - 0.25f) / 7.75f);
    ofPoint target = along("Length Range", (4.0f - 0.25f) / 7.75f);
    runner.mousePress(high.x, high.y);
    runner.mouseDrag(target.x, target.y);
    EXPECT_EQ(app.lengthRangeSlider->getState(), OFX_UI_STATE_DOWN);
    runner.keyPress(OF_KEY_RIGHT);  // ignored while pressed
    runner.mouseRelease(target.x, target.y);
    // Press, drag and release make three; a fourth would mean the arrow key had got through.
    ASSERT_EQ(app.events.size(), 3u);
    EXPECT_EQ(app.events[0].state, OFX_UI_STATE_DOWN);
    EXPECT_EQ(app.events[1].state, OFX_UI_STATE_DOWN);
    // The state changes before the release is delivered, so a listener can tell the end of a drag
    // by seeing OVER.
    EXPECT_EQ(app.events[2].state, OFX_UI_STATE_OVER);
    EXPECT_NEAR(app.events[1].boundHigh, 4.0f, 0.01);  // written before the event
    EXPECT_EQ(app.events[1].boundLow, 0.5f);
    EXPECT_EQ(app.lengthRangeSlider->getState(), OFX_UI_STATE_OVER);

    // Read back rather than assumed, since the drag leaves the high value only near 4.
    float lo = app.minLoopSeconds, hi = app.maxLoopSeconds;
    runner.keyPress(OF_KEY_RIGHT);
    ASSERT_EQ(app.events.size(), 4u);
    EXPECT_EQ(app.events[3].state, OFX_UI_STATE_OVER);
    // One arrow step is a hundredth of the range, 7.75 / 100 = 0.0775, and it moves both handles
    // together.
    EXPECT_NEAR(app.events[3].boundLow, lo + 0.0775f, 1e-4);
    EXPECT_NEAR(app.events[3].boundHigh, hi + 0.0775f, 1e-4);
    runner.keyPress(OF_KEY_LEFT);
    runner.keyPress('a');  // not an arrow
    // The left arrow raised the fifth event; the letter raised none.
    ASSERT_EQ(app.events.size(), 5u);
    EXPECT_NEAR(app.minLoopSeconds, lo, 1e-4);

    // Once the pointer has left it, the arrows do nothing.
    runner.mouseMove(600, 600);
    EXPECT_EQ(app.lengthRangeSlider->getState(), OFX_UI_STATE_NORMAL);
    runner.keyPress(OF_KEY_RIGHT);
    EXPECT_EQ(app.events.size(), 5u);
}

TEST_F(SettingsInput, RangeHandlesStayOrderedAndWithinTheRange) {
    // The far point stands for 0.25 + 0.9 * 7.75 = 7.225, well past the high handle at 2, so the
    // low handle stops at 2.
    ofPoint low = along("Length Range", (0.5f - 0.25f) / 7.75f), far = along("Length Range", 0.9f);
    runner.mousePress(low.x, low.y);
    runner.mouseDrag(far.x, far.y);  // the low handle cannot pass the high one
    runner.mouseRelease(far.x, far.y);
    EXPECT_EQ(app.minLoopSeconds, 2.0f);
    EXPECT_EQ(app.maxLoopSeconds, 2.0f);
    // Just inside the right edge, so the slider counts as hovered and takes the arrows.
    ofPoint end = along("Length Range", 0.999f);
    runner.mouseMove(end.x, end.y);
    // Going from 2 to 8 takes 6 / 0.0775, so 78 steps, and coming back down to 0.25 takes about
    // 100. The 150 presses overshoot both ends, to show that the surplus is absorbed.
    for (int i = 0; i < 150; ++i) runner.keyPress(OF_KEY_UP);
    EXPECT_EQ(app.maxLoopSeconds, 8.0f);
    EXPECT_NEAR(app.minLoopSeconds, 8.0f, 1e-4);
    for (int i = 0; i < 150; ++i) runner.keyPress(OF_KEY_DOWN);
    EXPECT_EQ(app.minLoopSeconds, 0.25f);
}

TEST_F(SettingsInput, HoveredSliderStepsWithArrowsAndStopsAtItsEnds) {
    ofPoint p = centre("Accuracy");
    runner.mouseMove(p.x, p.y);
    EXPECT_EQ(widget("Accuracy")->getState(), OFX_UI_STATE_OVER);
    runner.keyPress(OF_KEY_UP);
    // One step is a hundredth of the 70 to 100 range, 0.3, so 80 becomes 80.3.
    EXPECT_NEAR(app.matchPercent, 80.3f, 1e-4);
    ASSERT_EQ(app.events.size(), 1u);
    EXPECT_EQ(app.events[0].name, "Accuracy");
    // 100 is reached after 66 more steps, and the way down to 70 takes about 100, so 200 presses
    // run past either end.
    for (int i = 0; i < 200; ++i) runner.keyPress(OF_KEY_RIGHT);
    EXPECT_EQ(app.matchPercent, 100);
    for (int i = 0; i < 200; ++i) runner.keyPress(OF_KEY_DOWN);
    EXPECT_EQ(app.matchPercent, 70);
    // A press elsewhere (here on a label) takes the pointer off the slider.
    ofPoint label = centre("Match Slider (percent)");
    runner.click(label.x, label.y);
    runner.keyPress(OF_KEY_UP);
    EXPECT_EQ(app.matchPercent, 70);
    // The keys still belong to the application.
    EXPECT_FALSE(app.guiMatch->hasKeyboardFocus());
}

TEST_F(SettingsInput, HiddenWidgetsAndPassiveWidgetsRaiseNothing) {
    // A hidden widget keeps its rectangle, so this input really lands where the slider would be.
    ofPoint slider = centre("Max Movement");  // hidden at build
    runner.mouseMove(slider.x, slider.y);
    runner.click(slider.x, slider.y);
    runner.keyPress(OF_KEY_RIGHT);
    EXPECT_EQ(app.maxMovement, 20);
    // find returns the first match, so "Instructions" here is the heading; the text area of the
    // same name is tried after the loop.
    for (const char* name : {"Loop Settings", "SPACER", "Valid Loop Lengths", "Instructions", "gifSaveSpacer"}) {
        ofPoint p = centre(name);
        runner.mouseMove(p.x, p.y);
        runner.click(p.x, p.y);
        runner.keyPress(OF_KEY_RIGHT);
    }
    ofPoint area = centre("Instructions", 1);
    runner.click(area.x, area.y);
    // Checked once for all the input above, so a failure does not say which widget raised the
    // event.
    EXPECT_TRUE(app.events.empty());
    runner.step();
    EXPECT_EQ(runner.renderer().findText("Max Movement"), nullptr);
}

TEST(SliderValues, OutOfRangeValuesAreClampedOnDisplayAndInput) {
    struct Case {
        float min, max, bound, shown;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In turn: above the range, below it, not a number (shown as the minimum), a reversed range
    // that still accepts 40, and a range of a single value.
    for (Case c : {Case{0, 100, 150, 100}, Case{0, 100, -3, 0}, Case{70, 100, nan, 70}, Case{100, 0, 40, 40},
                   Case{5, 5, 9, 5}}) {
        ofHeadlessRunner runner(1024, 768);
        ofxUICanvas panel;
        float value = c.bound;
        ofxUISlider* s = panel.addSlider("s", c.min, c.max, &value);
        EXPECT_EQ(s->getValue(), c.shown) << c.bound;
        runner.step();
        EXPECT_NE(runner.renderer().findText(ofToString(c.shown, 2)), nullptr) << c.bound;
        for (const auto& r : runner.renderer().rects()) {
            // A NaN that got into the fill computation would show up as a rectangle of NaN width.
            EXPECT_FALSE(std::isnan(r.w)) << c.bound;
            EXPECT_LE(r.w, panel.getGlobalCanvasWidth()) << c.bound;
        }
        s->setValue(1e9f);
        // The clamped value is written through to the bound variable. std::max picks the upper end
        // for the reversed range too, where 100 is given as the minimum.
        EXPECT_EQ(value, std::max(c.min, c.max));
        // Input on a degenerate or reversed range stays inside it.
        ofPoint p = PanelApp::centreOf(&panel, s);
        runner.click(p.x, p.y);
        EXPECT_GE(value, std::min(c.min, c.max));
        EXPECT_LE(value, std::max(c.min, c.max));
    }
    ofxUICanvas panel;
    float low = 9, high = -4;
    // 9 is cut to 8. -4 is below both the range and the low value, and the high value may not lie
    // under the low one, so it ends at 8 as well.
    ofxUIRangeSlider* r = panel.addRangeSlider("r", 0, 8, &low, &high);
    EXPECT_EQ(r->getValueLow(), 8);
    EXPECT_EQ(r->getValueHigh(), 8);
    r->setValueLow(2);
    r->setValueHigh(1);  // not below the low value
    EXPECT_EQ(low, 2);
    EXPECT_EQ(high, 2);
    // Raised to 6 first to give the low value room; asking for 7 then stops it at 6.
    r->setValueHigh(6);
    r->setValueLow(7);  // not above the high value
    EXPECT_EQ(low, 6);
    EXPECT_EQ(high, 6);
}
