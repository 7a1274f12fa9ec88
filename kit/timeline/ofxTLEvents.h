// The timeline's playback events and their record.
// Supports the four notifications the application listens to; they carry no payload beyond the frame.
// Every event is raised on the main thread, synchronously, from the timeline's own operations or its
// input and update listeners.
#pragma once

#include "ofEvent.h"

class ofxTimeline;

struct ofxTLPlaybackEventArgs {
    ofxTimeline* sender = nullptr;
    int currentFrame = 0;      // the timeline's frame when the event was raised
    int durationInFrames = 0;  // the timeline's length
};

class ofxTLEvents {
public:
    // play() (or the space bar) while stopped.
    ofEvent<ofxTLPlaybackEventArgs> playbackStarted;
    // stop() (or the space bar) while playing; also when playback reaches the out point with a loop type
    // other than 3. Never raised when playback was not running.
    ofEvent<ofxTLPlaybackEventArgs> playbackEnded;
    // Loop type 3: the time-control player passed the out point and was set back to the in point.
    // Raised once per wrap, after the player stands on the in point.
    ofEvent<ofxTLPlaybackEventArgs> playbackLooped;
    // A click or drag on a video track (or on the ticker, when shown) moved the playhead.
    ofEvent<ofxTLPlaybackEventArgs> playheadScrubbed;
};
