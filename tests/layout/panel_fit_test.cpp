// The contents of both panels fit: on the recorded drawing of the studio, for every shape of video the
// studio lays out and every state of the status widgets, each widget lies inside the visible part of its
// panel, no two widgets overlap, and every text the panels draw lies inside the widget it belongs to.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "ofxUIFonts.h"
#include "studio_fixture.h"

namespace {

struct Shape {
    const char* name;
    int width, height;
};

ofRectangle intersection(const ofRectangle& a, const ofRectangle& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool contains(const ofRectangle& outer, const ofRectangle& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

std::string str(const ofRectangle& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + ")";
}

struct Placed {
    const ofxUIWidget* widget;
    ofRectangle rect;  // window pixels
};

// The widgets of a panel in window pixels.
std::vector<Placed> placed(const ofxUICanvas& panel) {
    std::vector<Placed> out;
    const ofRectangle& p = panel.getRect();
    for (const ofxUIWidget* w : panel.getWidgets()) {
        const ofRectangle& r = w->getRect();
        out.push_back({w, {p.x + r.x, p.y + r.y, r.width, r.height}});
    }
    return out;
}

// Checks the last recorded frame; what names the case in the messages. Returns how many texts were checked.
int checkFit(Studio& s, const std::string& what) {
    ofApp& a = *s.app;
    const ofRectangle window(0, 0, static_cast<float>(ofGetWidth()), static_cast<float>(ofGetHeight()));
    std::vector<Placed> all;
    for (const ofxUICanvas* panel : {static_cast<ofxUICanvas*>(a.guiMatch), static_cast<ofxUICanvas*>(a.guiLoops)}) {
        const ofRectangle visible = intersection(panel->getRect(), window);
        const std::vector<Placed> widgets = placed(*panel);
        float contentBottom = 0;
        for (size_t i = 0; i < widgets.size(); ++i) {
            const Placed& w = widgets[i];
            EXPECT_TRUE(contains(visible, w.rect))
                << what << ": \"" << w.widget->getName() << "\" " << str(w.rect) << " leaves its panel's visible part "
                << str(visible);
            for (size_t j = 0; j < i; ++j) {
                const ofRectangle o = intersection(w.rect, widgets[j].rect);
                EXPECT_FALSE(o.width > 0 && o.height > 0) << what << ": \"" << w.widget->getName() << "\" overlaps \""
                                                          << widgets[j].widget->getName() << "\"";
            }
            contentBottom = std::max(contentBottom, w.rect.y + w.rect.height);
        }
        std::cout << what << ": panel \"" << panel->getWidgets()[0]->getName() << "\" visible " << str(visible)
                  << ", contents end at " << contentBottom << " (" << visible.y + visible.height - contentBottom
                  << " px to spare)\n";
        for (const Placed& w : widgets)
            if (w.widget->isVisible()) all.push_back(w);
    }
    // The panels' texts (the timeline's header and the application's message use other sizes).
    int checked = 0;
    for (const ofDrawCommand& t : s.runner.renderer().texts()) {
        if (t.fontSize != 10 && t.fontSize != 8 && t.fontSize != 6) continue;
        const Placed* owner = nullptr;
        for (const Placed& w : all)
            if (t.x >= w.rect.x && t.x < w.rect.x + w.rect.width && t.y >= w.rect.y && t.y < w.rect.y + w.rect.height)
                owner = &w;
        ++checked;
        if (!owner) {
            ADD_FAILURE() << what << ": text \"" << t.text << "\" at (" << t.x << ", " << t.y << ") lies on no widget";
            continue;
        }
        if (t.ink.width > 0) {
            EXPECT_TRUE(contains(owner->rect, t.ink)) << what << ": text \"" << t.text << "\" " << str(t.ink)
                                                      << " leaves \"" << owner->widget->getName() << "\" "
                                                      << str(owner->rect);
        }
    }
    return checked;
}

// The centre of a widget of the settings panel, in window pixels.
ofPoint settingsCentre(const ofApp& a, const std::string& name) {
    const ofxUIWidget* w = findWidget(*a.guiMatch, name);
    EXPECT_NE(w, nullptr) << name;
    if (!w) return {};
    const ofRectangle& p = a.guiMatch->getRect();
    return {p.x + w->getRect().x + w->getRect().width / 2, p.y + w->getRect().y + w->getRect().height / 2};
}

const Shape kShapes[] = {{"16:9", 640, 360}, {"4:3", 640, 480}, {"1:1", 400, 400}, {"9:16", 360, 640}};

}  // namespace

TEST(PanelFit, EveryWidgetAndTextLiesInsideItsPanelForEveryShapeAndState) {
    std::cout << "panel fonts at " << OFX_UI_FONT_DPI << " dpi; line heights large " << ofxUIGetLineHeight(0)
              << ", medium " << ofxUIGetLineHeight(1) << ", small " << ofxUIGetLineHeight(2) << " px\n";
    for (const Shape& shape : kShapes) {
        Studio s;
        s.start(studioVideo(shape.width, shape.height, 30));
        ASSERT_TRUE(s.app->videoLoaded) << shape.name;
        ofApp& a = *s.app;
        const std::string name = std::string(shape.name) + " " + std::to_string(ofGetWidth()) + "x" +
                                 std::to_string(ofGetHeight());
        s.runner.step(2);
        EXPECT_GT(checkFit(s, name + ", nothing selected"), 10);
        ASSERT_NE(s.runner.renderer().findText(a.loopCountText->getTextString()), nullptr);

        // Loops, the first one selected by a click on its cell.
        for (int i = 0; i < 4; ++i) addLoop(a, i, 20 + i);
        const ofRectangle& cell = a.thumbRects[0];
        s.runner.click(cell.x + cell.width / 2, cell.y + cell.height / 2);
        ASSERT_EQ(a.selectedLoop, 0) << name;
        s.runner.step();
        EXPECT_GT(checkFit(s, name + ", a loop selected"), 10);
        EXPECT_NE(s.runner.renderer().findText("Frame Out: 20", true), nullptr);
        EXPECT_NE(s.runner.renderer().findText("Time Out: ", true), nullptr);

        // A GIF being written, with both movement sliders shown.
        a.gifSaving = true;
        a.setGuiInstructions();
        const ofPoint toggle = settingsCentre(a, "Toggle Max Movement");
        s.runner.click(toggle.x, toggle.y);
        ASSERT_TRUE(a.useMaxMovement);
        s.runner.step();
        EXPECT_GT(checkFit(s, name + ", a GIF being saved"), 10);
        EXPECT_NE(s.runner.renderer().findText("Gif Saving. Don't exit."), nullptr);

        // A refinement: the longest instructions, the range under refinement in the status texts.
        s.runner.key('r');
        ASSERT_TRUE(a.refining) << name;
        s.runner.step();
        EXPECT_GT(checkFit(s, name + ", a refinement while a GIF is saved"), 10);
        EXPECT_NE(a.instructionsArea->getTextString().find("Press 'k' and 'l'"), std::string::npos);

        // The video playing: the loop list panel's title reads the processing notice.
        s.runner.key('n');
        a.gifSaving = false;
        a.setGuiInstructions();
        s.runner.key(' ');
        s.runner.step(2);
        EXPECT_NE(s.runner.renderer().findText("Processing Video", true), nullptr) << name;
        EXPECT_GT(checkFit(s, name + ", playing"), 10);
        s.runner.key(' ');
    }
}
