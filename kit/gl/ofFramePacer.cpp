#include "ofFramePacer.h"

#include <thread>

void ofFramePacer::setFrameRate(float fps) {
    fps_ = fps;
    started_ = false;  // a new rate starts its own grid
}

ofFramePacer::Clock::time_point ofFramePacer::nextFrame(Clock::time_point now) {
    if (fps_ <= 0) return now;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps_));
    if (!started_) {
        due_ = now;  // the frame that just ended counts as having started now
        started_ = true;
    }
    due_ += period;
    if (now >= due_ + period) due_ = now;  // more than a whole frame behind: start a new grid now
    return due_;
}

void ofFramePacer::wait() { std::this_thread::sleep_until(nextFrame(Clock::now())); }
