// ofxTimecode: frame numbers as time texts at a frame rate.
// Supports hours:minutes:seconds plus milliseconds; no parsing of texts back into frames.
// Plain value; any thread, but one thread at a time.
#pragma once

#include <string>

class ofxTimecode {
public:
    // Frames per second used by timecodeForFrame; 30 until set. The timeline sets it on every successful
    // video load (frame count / duration of that video). Values that are not positive are ignored.
    void setFPS(float fps);
    float getFPS() const { return fps_; }

    // "HH:MM:SS" + delimiter + "mmm": milliseconds = frame x 1000 / fps, truncated; hours are not wrapped
    // at 24. Frame 45 at 30 fps gives "00:00:01:500" with delimiter ":".
    std::string timecodeForFrame(int frame, std::string delimiter = ":") const;

private:
    float fps_ = 30.0f;
};
