// ofxTLTrack: the base of the timeline's tracks: a name, a header and a body drawn in the rectangles the
// timeline lays out. Supports what a video track needs; no keyframes, no per-track footers.
// Main thread only.
#pragma once

#include <string>

#include "ofTypes.h"

class ofxTimeline;
struct ofxTLColors;

class ofxTLTrack {
public:
    virtual ~ofxTLTrack() = default;

    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // Clears the track's contents; the track itself stays on its timeline.
    virtual void clear() {}

    // Called by the timeline: once per frame from its update listener, and when it draws the body.
    virtual void update() {}
    virtual void draw(const ofRectangle& body, const ofxTLColors& colors) = 0;

    // The timeline this track belongs to; set when the timeline adds it.
    ofxTimeline* getTimeline() const { return timeline_; }
    void setTimeline(ofxTimeline* timeline) { timeline_ = timeline; }

private:
    std::string name_;
    ofxTimeline* timeline_ = nullptr;
};
