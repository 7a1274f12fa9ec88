// ofMovie: positions, lazy decoding and the playing state shared by both players.
#include "ofMovie.h"

#include <algorithm>

#include "ofLog.h"

bool ofMovie::load(const std::string& path, const std::string& module) {
    // Closing first means a failed open leaves no movie loaded rather than the previous one.
    close();
    std::string error;
    if (!decoder_.open(path, error)) {
        ofLogError(module) << "loadMovie(): " << path << ": " << error;
        return false;
    }
    // Black until a frame decodes, so that a loaded movie always has pixels of its size.
    pixels_.allocate(decoder_.width(), decoder_.height(), 3);
    pixels_.set(0);
    return true;
}

void ofMovie::close() {
    decoder_.close();
    pixels_.clear();
    requested_ = current_ = 0;
    positioned_ = broughtFrame_ = exact_ = false;
    attempted_ = shown_ = -1;
    playing = paused = false;
}

// The upper bound is the frame count itself: with 100 frames, 500 becomes 100, one past the last.
int ofMovie::clamp(int frame) const { return std::clamp(frame, 0, totalFrames()); }

void ofMovie::setFrame(int frame) {
    requested_ = clamp(frame);
    positioned_ = true;
}
// Steps from the request, not the current position, so two calls before one update() move two
// frames.
void ofMovie::nextFrame() { setFrame(requested_ + 1); }
void ofMovie::previousFrame() { setFrame(requested_ - 1); }

void ofMovie::update() {
    if (!isLoaded()) return;
    current_ = requested_;
    broughtFrame_ = positioned_;
    positioned_ = false;
}

void ofMovie::decodeCurrent() {
    const int target = std::min(current_, totalFrames() - 1);
    if (!isLoaded() || target < 0 || target == attempted_) return;
    // Recorded whatever the outcome, so a frame that fails is not decoded again on each request
    // while the position stays.
    attempted_ = target;
    const int got = decoder_.decode(target, pixels_);
    exact_ = got == target;
    if (got >= 0) shown_ = got;
}

bool ofMovie::isFrameNew() {
    if (!isLoaded() || !broughtFrame_ || current_ >= totalFrames()) return false;
    decodeCurrent();
    // When the decoder falls back to another frame, exact_ is false, so the substitute is not
    // reported as new.
    return exact_ && attempted_ == current_;
}

ofPixels& ofMovie::pixels() {
    decodeCurrent();
    return pixels_;
}
