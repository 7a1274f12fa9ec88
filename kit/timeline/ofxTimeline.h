// ofxTimeline: the timeline across the top of the window: an optional ticker, the in/out bar, one
// header and body per track, and the zoom bar, with the playhead over them.
// Supports video tracks only; the playback state (play/stop) and the wrap at the out point; frame-based
// time with a video track as time control. Playback does not move the video: the application steps the
// time-control player; the timeline checks for the wrap in its update listener.
// Not supported: keyframe tracks, pages, beat grid, editable headers, footers, autosave (those setters
// only keep their flag), running on a thread of its own.
//
// Threads: everything here is main thread only. The timeline registers its listeners on the kit's core
// events at priority 200 when first set up: update (wrap check, thumbnail uploads), keyPressed (space:
// toggle playback; Ctrl+s: save the in/out file), mousePressed/Dragged/Released (scrub, in/out handles,
// zoom bar). Its events are raised from those listeners and from play/stop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ofEvents.h"
#include "ofTrueTypeFont.h"
#include "ofTypes.h"
#include "ofxTLColors.h"
#include "ofxTLEvents.h"
#include "ofxTLTrack.h"
#include "ofxTLVideoTrack.h"
#include "ofxTLZoomer.h"
#include "ofxTimecode.h"

class ofxTimeline {
public:
    // Loop types for setLoopType.
    static constexpr int LOOP_NONE = 1;    // playback stops (playbackEnded) when it passes the out point
    static constexpr int LOOP_NORMAL = 3;  // playback wraps to the in point (playbackLooped)

    // The name of the in/out file in the data folder.
    static constexpr const char* IN_OUT_FILE = "timelineInOut.xml";

    ofxTimeline();
    ~ofxTimeline();
    ofxTimeline(const ofxTimeline&) = delete;
    ofxTimeline& operator=(const ofxTimeline&) = delete;

    // --- Set-up (main thread) ---
    // First call: loads the colours and the font ("sans-serif", 9), reads the in/out file when present,
    // registers the listeners. A repeated call keeps the tracks, the in/out points and the zoom.
    void setup();
    bool isSetup() const { return setup_; }
    // Clears every track's contents (ofxTLTrack::clear); the tracks stay.
    void clear();
    // This timeline is always updated on the main thread, in its update listener: no effect.
    void removeFromThread() {}
    void setAutosave(bool autosave) { autosave_ = autosave; }
    void setEditableHeaders(bool editable) { editableHeaders_ = editable; }
    void setFootersHidden(bool hidden) { footersHidden_ = hidden; }
    // The ticker: a strip above the in/out bar; clicking or dragging on it scrubs. Off until set.
    void setShowTicker(bool show) { showTicker_ = show; }
    void setShowBPMGrid(bool show) { showBPMGrid_ = show; }
    void setFrameBased(bool frameBased) { frameBased_ = frameBased; }
    bool getIsFrameBased() const { return frameBased_; }

    // --- Length, time control, playback (main thread) ---
    // The length in frames; frames 0 .. n-1 lie at normalised 0 .. 1. Values below 1 are taken as 1.
    void setDurationInFrames(int frames);
    int getDurationInFrames() const { return durationInFrames_; }
    // LOOP_NORMAL (3) or LOOP_NONE (1); LOOP_NONE at start.
    void setLoopType(int loopType) { loopType_ = loopType; }
    int getLoopType() const { return loopType_; }
    // Playing is a state: play raises playbackStarted unless already playing; stop raises playbackEnded
    // only when playback was running. Neither moves the video.
    void play();
    void stop();
    bool getIsPlaying() const { return playing_; }
    // The track whose player is the playhead; null for none. addVideoTrack sets it on a successful load.
    void setTimecontrolTrack(ofxTLVideoTrack* track) { timeControl_ = track; }
    ofxTLVideoTrack* getTimecontrolTrack() const { return timeControl_; }
    // The frame of the time-control track's player; 0 while it holds no movie.
    int getCurrentFrame() const;

    // --- Tracks (main thread) ---
    // Adds a video track (the name made unique with a number when taken) and loads the file into it.
    // When the load succeeds the track becomes the time control and the timecode's frame rate and the
    // duration are taken from the video. The track is returned either way; the timeline owns it.
    ofxTLVideoTrack* addVideoTrack(std::string name, std::string path);
    // The video track of that name, or null.
    ofxTLVideoTrack* getVideoTrack(std::string name);

    // --- In/out points and zoom (main thread) ---
    // The in/out range, normalised 0..1, smaller end first; exactly (0, 1) after clearInOut.
    ofRange getInOutRange() const { return ofRange(inPoint_, outPoint_); }
    void clearInOut();
    // Frame f sets the point positionForFrame(f); getInFrame/getOutFrame give the nearest frames of the
    // range's ends, so a frame inside the duration comes back unchanged.
    void setInPointAtFrame(int frame);
    void setOutPointAtFrame(float frame);
    int getInFrame() const;
    int getOutFrame() const;
    // Writes the in/out range to IN_OUT_FILE in the data folder; false (and one error line) on failure.
    // The timeline calls it when an in or out handle is let go and on Ctrl+s.
    bool saveInOut() const;
    ofxTLZoomer* getZoomer() { return &zoomer_; }
    const ofxTLZoomer* getZoomer() const { return &zoomer_; }
    // The normalised position of a frame (f / (duration - 1), clamped to 0..1; 0 for a duration of 1) and
    // the nearest frame of a position (clamped to 0 .. duration - 1).
    float positionForFrame(float frame) const;
    int frameForPosition(float position) const;

    // --- Drawing (main thread) ---
    // Draws everything across the window's width from y = 0; nothing before setup.
    void draw();
    // The bottom-left corner of what draw covers: (0, its height); (0, 0) before setup.
    ofPoint getBottomLeft() const;

    ofxTimecode& getTimecode() { return timecode_; }
    ofxTLEvents& events() { return events_; }

    // Called by a video track when a load succeeded: the timecode takes the video's frame rate.
    void videoLoaded(ofxTLVideoTrack& track);

private:
    struct Layout {
        ofRectangle ticker, inOut, zoom;
        std::vector<ofRectangle> headers, bodies, footers;
        float bottom = 0;
    };
    Layout layout() const;
    float viewXForNormalised(const ofRectangle& r, float point) const;
    float normalisedForViewX(const ofRectangle& r, float x) const;
    void scrubTo(int frame);
    void notify(ofEvent<ofxTLPlaybackEventArgs>& event);
    void drawTicker(const ofRectangle& r) const;
    void drawInOut(const ofRectangle& r) const;
    void drawPlayhead(const Layout& l) const;

    void onUpdate(ofEventArgs& args);
    void onKeyPressed(ofKeyEventArgs& args);
    void onMousePressed(ofMouseEventArgs& args);
    void onMouseDragged(ofMouseEventArgs& args);
    void onMouseReleased(ofMouseEventArgs& args);

    bool setup_ = false;
    bool autosave_ = false, editableHeaders_ = false, footersHidden_ = false;
    bool showTicker_ = false, showBPMGrid_ = false, frameBased_ = false;
    int durationInFrames_ = 1;
    int loopType_ = LOOP_NONE;
    bool playing_ = false;
    float inPoint_ = 0.0f, outPoint_ = 1.0f;

    std::vector<std::unique_ptr<ofxTLTrack>> tracks_;
    ofxTLVideoTrack* timeControl_ = nullptr;
    ofxTLZoomer zoomer_;
    ofxTimecode timecode_;
    ofxTLEvents events_;
    ofxTLColors colors_;
    ofTrueTypeFont font_;

    // The mouse drag under way: what the press hit.
    enum class Drag { None, Scrub, InHandle, OutHandle, Zoom };
    Drag drag_ = Drag::None;
    ofxTLVideoTrack* scrubTrack_ = nullptr;  // Scrub on a track body; null when on the ticker
    int lastScrubFrame_ = -1;
};
