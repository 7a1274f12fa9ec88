// Pacing of the frame loop: frames start on a fixed grid of 1 / rate seconds, so that sleeping never
// adds up to drift. A frame that runs late is followed at once by the next one on the grid; one that runs
// more than a whole period late (a dialog, a long load) starts a new grid instead of a burst of
// catch-up frames. Rate 0 or less: no pacing. Used on the main thread only.
#pragma once

#include <chrono>

class ofFramePacer {
public:
    using Clock = std::chrono::steady_clock;

    void setFrameRate(float fps);
    float getFrameRate() const { return fps_; }
    // Called once at the end of every frame with the time now: when the next frame is due (now or earlier
    // when it is late); moves the grid on by one frame.
    Clock::time_point nextFrame(Clock::time_point now);
    // Sleeps until the next frame is due.
    void wait();

private:
    float fps_ = 60;
    Clock::time_point due_{};
    bool started_ = false;
};
