/*
 * Converts the view range to handle positions on the bar and back, and turns drags into a new view
 * range. Handle positions are not stored: they are worked out from view_ whenever needed, and a
 * drag writes its result back through the inverse mapping. A press chooses what the drag moves,
 * and that choice holds until the release.
 */
#include "ofxTLZoomer.h"

#include <algorithm>
#include <cmath>

#include "ofGraphics.h"
#include "ofxTLColors.h"

namespace {
constexpr float kHandleWidth = 6.0f;   // the grab zone of each handle, in pixels, inside the range's ends
constexpr float kMinHandleGap = 0.002f;  // the handles never meet while dragged
}  // namespace

void ofxTLZoomer::setViewExponent(float exponent) {
    if (exponent > 0) exponent_ = exponent;
}

void ofxTLZoomer::setViewRange(ofRange range) {
    view_ = ofRange(std::clamp(range.min, 0.0f, 1.0f), std::clamp(range.max, 0.0f, 1.0f));
}

// The inverse of toView: with exponent 2, a view value of 0.25 stands at handle 0.5. Exponent 1
// skips pow, so values pass unchanged.
float ofxTLZoomer::toHandle(float view) const {
    return exponent_ == 1.0f ? view : std::pow(view, 1.0f / exponent_);
}

float ofxTLZoomer::toView(float handle) const {
    return exponent_ == 1.0f ? handle : std::pow(handle, exponent_);
}

void ofxTLZoomer::draw(const ofRectangle& bar, const ofxTLColors& colors) const {
    const float x0 = bar.x + toHandle(view_.min) * bar.width;
    const float x1 = bar.x + toHandle(view_.max) * bar.width;
    const float w = std::max(1.0f, x1 - x0);
    const float handle = std::min(kHandleWidth, w / 2);
    ofPushStyle();
    ofSetColor(colors.background);
    ofRect(bar);
    ofSetColor(colors.zoom);
    ofRect(x0, bar.y + 1, w, bar.height - 2);
    ofSetColor(colors.zoomHandle);
    ofRect(x0, bar.y + 1, handle, bar.height - 2);
    ofRect(x0 + w - handle, bar.y + 1, handle, bar.height - 2);
    ofNoFill();
    ofSetColor(colors.outline);
    ofRect(bar);
    ofPopStyle();
}

bool ofxTLZoomer::mousePressed(const ofRectangle& bar, float x, float y) {
    if (x < bar.x || x > bar.x + bar.width || y < bar.y || y > bar.y + bar.height || bar.width <= 0) return false;
    const float x0 = bar.x + toHandle(view_.min) * bar.width;
    const float x1 = bar.x + toHandle(view_.max) * bar.width;
    // Neither grab zone exceeds half the range, so both handles stay reachable when it is narrow:
    // 8 pixels give 4 to each.
    const float grab = std::min(kHandleWidth, (x1 - x0) / 2);
    if (x >= x0 && x <= x0 + grab) {
        drag_ = Drag::Min;
    } else if (x <= x1 && x >= x1 - grab) {
        drag_ = Drag::Max;
    } else if (x > x0 && x < x1) {
        drag_ = Drag::Body;
        grabOffset_ = (x - x0) / bar.width;
    }
    return true;  // a press on the bar outside the range is taken, but moves nothing
}

void ofxTLZoomer::mouseDragged(const ofRectangle& bar, float x) {
    if (drag_ == Drag::None || bar.width <= 0) return;
    const float pos = std::clamp((x - bar.x) / bar.width, 0.0f, 1.0f);
    float lo = toHandle(view_.min), hi = toHandle(view_.max);
    switch (drag_) {
        case Drag::Min: lo = std::min(pos, hi - kMinHandleGap); break;
        case Drag::Max: hi = std::max(pos, lo + kMinHandleGap); break;
        case Drag::Body: {
            const float span = hi - lo;
            // The body keeps its width in handle positions, so with an exponent other than 1 the
            // view's span changes as it moves.
            lo = std::clamp(pos - grabOffset_, 0.0f, 1.0f - span);
            hi = lo + span;
            break;
        }
        case Drag::None: break;
    }
    // The clamp guards pow: with hi at 0.001 the gap puts lo at -0.001, and a negative base with a
    // fractional exponent gives NaN.
    view_ = ofRange(toView(std::clamp(lo, 0.0f, 1.0f)), toView(std::clamp(hi, 0.0f, 1.0f)));
}

void ofxTLZoomer::mouseReleased() { drag_ = Drag::None; }
