// ofxTLZoomer: the zoom bar under the tracks. Its view range (normalised 0..1 along the timeline's
// duration, min <= max) is the part of the timeline that the tracks show.
// The bar's handles map to the view range through x^exponent at each end, so exponent 1.0 is linear.
// Supports dragging either handle or the body; no keyboard or scroll-wheel zoom.
// Main thread only.
#pragma once

#include "ofTypes.h"

struct ofxTLColors;

class ofxTLZoomer {
public:
    // Exponent of the handle-to-view mapping; must be > 0 (other values are ignored). 1.0 at start.
    void setViewExponent(float exponent);
    float getViewExponent() const { return exponent_; }

    // The view range the tracks show; (0, 1) at start. setViewRange clamps to 0..1 and orders the ends,
    // then getViewRange gives back exactly what was set.
    ofRange getViewRange() const { return view_; }
    void setViewRange(ofRange range);

    // Used by the timeline: drawing into its bar rectangle and the bar's mouse input (window coordinates).
    // mousePressed returns true when the press hit the bar (a press on a handle or the range between them
    // starts a drag; elsewhere on the bar it moves nothing).
    void draw(const ofRectangle& bar, const ofxTLColors& colors) const;
    bool mousePressed(const ofRectangle& bar, float x, float y);
    void mouseDragged(const ofRectangle& bar, float x);
    void mouseReleased();
    bool isDragging() const { return drag_ != Drag::None; }

private:
    enum class Drag { None, Min, Max, Body };
    float toHandle(float view) const;
    float toView(float handle) const;

    ofRange view_{0.0f, 1.0f};
    float exponent_ = 1.0f;
    Drag drag_ = Drag::None;
    float grabOffset_ = 0;  // Body drag: where in the bar the press was, relative to the min handle
};
