#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ofHeadless.h"
#include "ofxUI.h"

namespace {
// A listener that runs an action from inside the panel's own event delivery.
struct Reactor {
    ofxUICanvas* panel = nullptr;
    std::function<void(ofxUIEventArgs&)> action;
    std::vector<std::string> seen;
    void onEvent(ofxUIEventArgs& a) {
        seen.push_back(a.getName());
        if (action) action(a);
        seen.push_back(a.getName() + " after");  // the widget is still valid here
    }
};

ofPoint centre(const ofxUICanvas* panel, const ofxUIWidget* w) {
    return {panel->getRect().x + w->getRect().x + w->getRect().width / 2,
            panel->getRect().y + w->getRect().y + w->getRect().height / 2};
}
}  // namespace

TEST(TextArea, WrapsAtBlanksKeepingLeadingBlanks) {
    ofHeadlessRunner runner(1024, 768);
    ofxUICanvas panel;
    struct Case {
        std::string text;
        std::vector<std::string> lines;  // empty: only checked for width and content
    };
    const float w = panel.getGlobalCanvasWidth() - 2 * OFX_UI_GLOBAL_PADDING;
    ofxUITextArea* area = panel.addTextArea("t", "", OFX_UI_FONT_SMALL);
    EXPECT_TRUE(area->getLines().empty());
    for (const Case& c : {Case{" ", {" "}}, Case{"     centred", {"     centred"}}, Case{"one\ntwo", {"one", "two"}},
                          Case{std::string(400, 'x'), {}}, Case{"   lead " + std::string(60, 'y') + " end", {}}}) {
        area->setTextString(c.text);
        const auto& lines = area->getLines();
        if (!c.lines.empty()) {
            EXPECT_EQ(lines, c.lines) << c.text;
        }
        ASSERT_FALSE(lines.empty());
        for (const auto& l : lines) EXPECT_LE(ofxUIGetFont(OFX_UI_FONT_SMALL).stringWidth(l), w) << l;
        EXPECT_EQ(lines[0].substr(0, c.text.find_first_not_of(' ')),
                  c.text.substr(0, c.text.find_first_not_of(' ')));
    }
    area->setTextString(std::string(400, 'x'));
    std::string all;
    for (const auto& l : area->getLines()) all += l;
    EXPECT_EQ(all, std::string(400, 'x'));  // a long word is broken, nothing lost
    EXPECT_GT(area->getLines().size(), 1u);
}

TEST(TextArea, EmptyTextDrawsNothing) {
    ofHeadlessRunner runner(1024, 768);
    ofxUICanvas panel;
    panel.addTextArea("t", "", OFX_UI_FONT_MEDIUM);
    panel.addLabel("l", "", OFX_UI_FONT_MEDIUM);
    ofNotifyDraw();
    EXPECT_TRUE(runner.renderer().texts().empty());
    EXPECT_FALSE(runner.renderer().rects().empty());  // the backing still draws
}

TEST(Layout, WidgetsStackInOrderAndRemovalClosesTheGapAtUpdate) {
    ofHeadlessRunner runner(1024, 768);
    ofxUICanvas panel;
    auto* a = panel.addLabel("a", OFX_UI_FONT_LARGE);
    auto* b = panel.addSpacer(1);
    auto* c = panel.addTextArea("c", "text", OFX_UI_FONT_SMALL);
    EXPECT_EQ(a->getRect().y, OFX_UI_GLOBAL_SPACING);
    EXPECT_EQ(b->getRect().y, a->getRect().y + a->getRect().height + OFX_UI_GLOBAL_SPACING);
    EXPECT_EQ(c->getRect().y, b->getRect().y + 1 + OFX_UI_GLOBAL_SPACING);
    EXPECT_GT(ofxUIGetLineHeight(OFX_UI_FONT_LARGE), ofxUIGetLineHeight(OFX_UI_FONT_SMALL));
    EXPECT_EQ(ofxUIGetFont(OFX_UI_FONT_LARGE).getSize(), 10);
    EXPECT_EQ(ofxUIGetFont(OFX_UI_FONT_MEDIUM).getSize(), 8);
    EXPECT_EQ(ofxUIGetFont(OFX_UI_FONT_SMALL).getSize(), 6);
    panel.removeWidget(b);
    panel.removeWidget(b);        // no longer in the panel: ignored
    panel.removeWidget(nullptr);  // ignored
    float before = c->getRect().y;
    panel.update();
    EXPECT_LT(c->getRect().y, before);
    EXPECT_EQ(panel.getWidgets(), (std::vector<ofxUIWidget*>{a, c}));
    // A widget added late goes below the last one.
    auto* d = panel.addSpacer("d", 1);
    EXPECT_GE(d->getRect().y, c->getRect().y + c->getRect().height);
}

// Each kind of widget holds its text: the glyphs of any printable ASCII text drawn on a widget lie inside
// its rectangle, in every font size, and the lines of a text area lie one line and one gap apart.
TEST(Layout, WidgetsHoldTheirTextsInEveryFontSize) {
    ofHeadlessRunner runner(1024, 768);
    std::string ascii;
    for (char c = 0x21; c < 0x7F; ++c) ascii += c;
    ofxUISuperCanvas panel("", OFX_UI_FONT_LARGE);
    panel.setPosition(30, 40);
    panel.setWidth(1500);  // wide enough for the whole set in the large font
    panel.getCanvasTitle()->setLabel(std::string(34, ' ') + "Processing Video" + ascii);
    float low = 1, high = 2, value = 3;
    bool flag = true;
    for (int size : {OFX_UI_FONT_LARGE, OFX_UI_FONT_MEDIUM, OFX_UI_FONT_SMALL}) panel.addLabel(ascii, size);
    panel.addLabelButton("<<Page Left<<" + ascii, false, false);
    panel.addToggle("Toggle Min Movement" + ascii, &flag);
    panel.addSlider("Accuracy" + ascii, 0, 100, &value);
    panel.addRangeSlider("Length Range" + ascii, 0.25f, 8, &low, &high);
    ofxUITextArea* area = panel.addTextArea("t", ascii + "\n" + ascii + "\n" + ascii, OFX_UI_FONT_MEDIUM);
    ASSERT_EQ(area->getLines().size(), 3u);
    EXPECT_EQ(area->getRect().height, ofxUIGetLineHeight(OFX_UI_FONT_MEDIUM) + 2 * ofxUIGetLinePitch(OFX_UI_FONT_MEDIUM));
    EXPECT_EQ(ofxUIGetLinePitch(OFX_UI_FONT_MEDIUM), ofxUIGetLineHeight(OFX_UI_FONT_MEDIUM) + OFX_UI_GLOBAL_SPACING);
    ofNotifyDraw();

    int checked = 0;
    for (const ofDrawCommand& t : runner.renderer().texts()) {
        const ofxUIWidget* owner = nullptr;
        for (const ofxUIWidget* w : panel.getWidgets()) {
            const ofRectangle r(30 + w->getRect().x, 40 + w->getRect().y, w->getRect().width, w->getRect().height);
            if (t.ink.x >= r.x && t.ink.y >= r.y && t.ink.x + t.ink.width <= r.x + r.width &&
                t.ink.y + t.ink.height <= r.y + r.height)
                owner = w;
        }
        EXPECT_NE(owner, nullptr) << "\"" << t.text << "\" size " << t.fontSize << " leaves every widget";
        EXPECT_GT(t.ink.height, 0) << t.text;
        ++checked;
    }
    EXPECT_EQ(checked, 1 + 3 + 1 + 1 + 2 + 2 + 3);  // title, labels, button, toggle, two captions each, lines
}

TEST(Layout, PanelDrawsOnlyWhileVisibleAndAtItsPosition) {
    ofHeadlessRunner runner(1024, 768);
    ofxUISuperCanvas panel("Title", OFX_UI_FONT_LARGE);
    panel.setPosition(100, 50);
    ofNotifyDraw();
    const ofDrawCommand* t = runner.renderer().findText("Title");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->fontSize, 10);
    EXPECT_EQ(t->fontName, "sans-serif");
    EXPECT_GT(t->x, 100);
    EXPECT_GT(t->y, 50);
    panel.setVisible(false);
    ofNotifyDraw();
    EXPECT_TRUE(runner.renderer().lastFrame().size() <= 1u);  // at most the clear of the frame
}

// A listener removes the widget that raised the event, or destroys the whole panel, while the panel is
// delivering; each widget kind and input path is exercised. AddressSanitizer reports any use after free.
TEST(SafeRebuild, RemovalOrDestructionDuringOwnDeliveryIsDeferred) {
    enum What { RemoveWidget, DestroyPanel };
    enum Input { Press, Drag, Release, Key };
    struct Case {
        What what;
        Input input;
    };
    for (Case c : {Case{RemoveWidget, Press}, Case{RemoveWidget, Drag}, Case{RemoveWidget, Release},
                   Case{RemoveWidget, Key}, Case{DestroyPanel, Press}, Case{DestroyPanel, Drag},
                   Case{DestroyPanel, Release}, Case{DestroyPanel, Key}}) {
        ofHeadlessRunner runner(1024, 768);
        auto* panel = new ofxUISuperCanvas("P", OFX_UI_FONT_MEDIUM);
        bool flag = false;
        float value = 50;
        ofxUIWidget* w = nullptr;
        if (c.input == Release)
            w = panel->addToggle("w", &flag);
        else
            w = panel->addSlider("w", 0, 100, &value);
        panel->addLabelButton("other", false, false);
        Reactor r;
        bool acted = false;
        r.action = [&](ofxUIEventArgs& a) {
            if (acted) return;
            acted = true;
            if (c.what == RemoveWidget) {
                panel->removeWidget(a.widget);
            } else {
                delete panel;
                panel = nullptr;
            }
        };
        ofAddListener(panel->newGUIEvent, &r, &Reactor::onEvent);
        ofPoint p = centre(panel, w);
        if (c.input == Drag || c.input == Key) w->setTriggerType(OFX_UI_TRIGGER_CHANGE);
        switch (c.input) {
            case Press: runner.mousePress(p.x, p.y); break;
            case Drag:
                runner.mousePress(p.x, p.y);
                runner.mouseDrag(p.x + 5, p.y);
                break;
            case Release: runner.click(p.x, p.y); break;
            case Key:
                runner.mouseMove(p.x, p.y);
                runner.keyPress(OF_KEY_LEFT);
                break;
        }
        EXPECT_TRUE(acted) << c.what << " " << c.input;
        EXPECT_EQ(r.seen, (std::vector<std::string>{"w", "w after"}));
        // What follows reaches a panel without the widget, or no panel at all.
        runner.mouseDrag(p.x + 10, p.y);
        runner.mouseRelease(p.x + 10, p.y);
        runner.keyPress(OF_KEY_RIGHT);
        EXPECT_EQ(r.seen.size(), 2u);
        if (panel) {
            EXPECT_EQ(panel->getWidgets().size(), 2u);  // the title and "other"
            ofNotifyDraw();
            delete panel;
        }
    }
}
