// ofMovie: what both movie players share: an open movie, its position and playing state, and the current
// frame's pixels, decoded lazily. Internal to kit/video.
// Positioning (setFrame, nextFrame, previousFrame, firstFrame) only records a request; update() makes it
// the position; the decoder runs when the pixels are asked for (pixels(), isFrameNew()). The movie never
// advances by itself: play, stop and setPaused only keep their state. Positions lie in 0 .. frame count;
// at the frame count (one past the last frame) the pixels hold the last frame.
// Used by one thread at a time.
#pragma once

#include <string>

#include "ofMovieDecoder.h"
#include "ofPixels.h"

class ofMovie {
public:
    // Closes any open movie, then opens path; false after one error line under module.
    bool load(const std::string& path, const std::string& module);
    void close();
    bool isLoaded() const { return decoder_.isOpen(); }

    void setFrame(int frame);
    void nextFrame();
    void previousFrame();
    void firstFrame() { setFrame(0); }
    void update();
    // True when the last update() was preceded by positioning and brought the requested frame, decoded.
    bool isFrameNew();

    int currentFrame() const { return current_; }
    int totalFrames() const { return decoder_.frameCount(); }
    float duration() const { return static_cast<float>(decoder_.duration()); }
    float width() const { return static_cast<float>(decoder_.width()); }
    float height() const { return static_cast<float>(decoder_.height()); }

    // The current frame's pixels (empty while no movie is open); decodes when they are out of date.
    ofPixels& pixels();
    // The frame whose pixels pixels() holds, -1 for none.
    int shownFrame() const { return shown_; }

    bool synchronous = true;
    bool playing = false;
    bool paused = false;
    float volume = 1;

private:
    int clamp(int frame) const;
    void decodeCurrent();

    ofMovieDecoder decoder_;
    ofPixels pixels_;
    int requested_ = 0;
    int current_ = 0;
    bool positioned_ = false;  // positioning since the last update
    bool broughtFrame_ = false;  // the last update followed positioning
    int attempted_ = -1;  // the frame last given to the decoder
    int shown_ = -1;
    bool exact_ = false;  // the attempt delivered that very frame
};
