// ofQTKitPlayer: the pixel player, a thin face over ofMovie.
#include "ofQTKitPlayer.h"

#include "ofMovie.h"

struct ofQTKitPlayer::Impl {
    ofMovie movie;
};

ofQTKitPlayer::ofQTKitPlayer() : impl_(std::make_unique<Impl>()) {}
// Defaulted here and not in the header: unique_ptr can delete an Impl only where that type is
// complete.
ofQTKitPlayer::~ofQTKitPlayer() = default;

// Pixels are the only output: the decode mode asks at most for a texture as well, which this player
// leaves to the display player.
bool ofQTKitPlayer::loadMovie(std::string path, ofQTKitDecodeMode) {
    return impl_->movie.load(path, "ofQTKitPlayer");
}
bool ofQTKitPlayer::isLoaded() const { return impl_->movie.isLoaded(); }
void ofQTKitPlayer::close() { impl_->movie.close(); }
void ofQTKitPlayer::closeMovie() { impl_->movie.close(); }

void ofQTKitPlayer::setSynchronousSeeking(bool synchronous) { impl_->movie.synchronous = synchronous; }
bool ofQTKitPlayer::getSynchronousSeeking() const { return impl_->movie.synchronous; }
// Clears a pause as well, so isPlaying() is true right after it; with playing alone set, a movie
// paused earlier would still report false.
void ofQTKitPlayer::play() {
    impl_->movie.playing = true;
    impl_->movie.paused = false;
}
// Leaves paused as it is: after a pause and a stop, isPaused() still reports true.
void ofQTKitPlayer::stop() { impl_->movie.playing = false; }
void ofQTKitPlayer::setPaused(bool paused) { impl_->movie.paused = paused; }
bool ofQTKitPlayer::isPaused() const { return impl_->movie.paused; }
// Two flags, not one state: play() then setPaused(true) gives false, and setPaused(false) gives
// true again without another play().
bool ofQTKitPlayer::isPlaying() const { return impl_->movie.playing && !impl_->movie.paused; }
void ofQTKitPlayer::setVolume(float volume) { impl_->movie.volume = volume; }

void ofQTKitPlayer::setFrame(int frame) { impl_->movie.setFrame(frame); }
void ofQTKitPlayer::nextFrame() { impl_->movie.nextFrame(); }
void ofQTKitPlayer::previousFrame() { impl_->movie.previousFrame(); }
void ofQTKitPlayer::firstFrame() { impl_->movie.firstFrame(); }
void ofQTKitPlayer::update() { impl_->movie.update(); }
bool ofQTKitPlayer::isFrameNew() { return impl_->movie.isFrameNew(); }

int ofQTKitPlayer::getCurrentFrame() const { return impl_->movie.currentFrame(); }
int ofQTKitPlayer::getTotalNumFrames() const { return impl_->movie.totalFrames(); }
float ofQTKitPlayer::getDuration() const { return impl_->movie.duration(); }
float ofQTKitPlayer::getWidth() const { return impl_->movie.width(); }
float ofQTKitPlayer::getHeight() const { return impl_->movie.height(); }

// Points into the same ofPixels that getPixelsRef() returns, so the caller must not free it.
unsigned char* ofQTKitPlayer::getPixels() { return impl_->movie.pixels().getPixels(); }
ofPixels& ofQTKitPlayer::getPixelsRef() { return impl_->movie.pixels(); }
