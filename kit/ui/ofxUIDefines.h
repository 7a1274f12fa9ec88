// Constants of the panel kit: font size codes, widget states, trigger types and the default geometry.
// Supports the codes the panels use; no themes, no colour settings.
#pragma once

// Font size codes: the "sans-serif" family at 10, 8 and 6 points.
enum { OFX_UI_FONT_LARGE = 0, OFX_UI_FONT_MEDIUM = 1, OFX_UI_FONT_SMALL = 2 };

// Widget states (ofxUIWidget::getState): at rest, the pointer resting on it, pressed or being dragged.
enum { OFX_UI_STATE_NORMAL = 0, OFX_UI_STATE_OVER = 1, OFX_UI_STATE_DOWN = 2 };

// Trigger types of the sliders, bits that may be combined: report on press, on every drag step and on
// release. OFX_UI_TRIGGER_ALL (7) reports all three.
enum {
    OFX_UI_TRIGGER_NONE = 0,
    OFX_UI_TRIGGER_BEGIN = 1,
    OFX_UI_TRIGGER_CHANGE = 2,
    OFX_UI_TRIGGER_END = 4,
    OFX_UI_TRIGGER_ALL = 7,
};

// A new panel's width and height in pixels.
constexpr float OFX_UI_GLOBAL_CANVAS_WIDTH = 211;
// Margin between the panel's left and right edges and its widgets, in pixels.
constexpr float OFX_UI_GLOBAL_PADDING = 4;
// Gap above the first widget and between two widgets, in pixels. Small, so that the panels' fonts can be
// large: the loop list panel stacks eleven widgets in about 153 pixels.
constexpr float OFX_UI_GLOBAL_SPACING = 2;
