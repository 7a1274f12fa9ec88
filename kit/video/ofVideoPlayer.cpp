// ofVideoPlayer: the display player, a shared ofMovie with a texture for drawing.
#include "ofVideoPlayer.h"

#include "ofMovie.h"
#include "ofTexture.h"

// One instance serves every copy of a player. The texture and its frame number sit beside the
// movie, so a frame uploaded by one copy's draw() is not uploaded again by another's.
struct ofVideoPlayer::Shared {
    ofMovie movie;
    ofTexture texture;    // main thread only
    int uploaded = -1;    // the frame the texture holds
};

ofVideoPlayer::ofVideoPlayer() : shared_(std::make_shared<Shared>()) {}
ofVideoPlayer::~ofVideoPlayer() = default;

bool ofVideoPlayer::loadMovie(std::string path) {
    shared_->texture.clear();
    // Frame numbers do not tell two movies apart: if the old movie left 0 here, frame 0 of the new
    // one would pass for already uploaded. Reset before the load, so it also holds when the load
    // fails.
    shared_->uploaded = -1;
    return shared_->movie.load(path, "ofVideoPlayer");
}
bool ofVideoPlayer::isLoaded() const { return shared_->movie.isLoaded(); }
void ofVideoPlayer::close() {
    shared_->movie.close();
    shared_->texture.clear();
    shared_->uploaded = -1;
}
void ofVideoPlayer::closeMovie() { close(); }

// Also lifts a pause, which would otherwise keep isPlaying() false.
void ofVideoPlayer::play() {
    shared_->movie.playing = true;
    shared_->movie.paused = false;
}
void ofVideoPlayer::stop() { shared_->movie.playing = false; }
void ofVideoPlayer::setPaused(bool paused) { shared_->movie.paused = paused; }
bool ofVideoPlayer::isPaused() const { return shared_->movie.paused; }
bool ofVideoPlayer::isPlaying() const { return shared_->movie.playing && !shared_->movie.paused; }
void ofVideoPlayer::setVolume(float volume) { shared_->movie.volume = volume; }

void ofVideoPlayer::setFrame(int frame) { shared_->movie.setFrame(frame); }
void ofVideoPlayer::nextFrame() { shared_->movie.nextFrame(); }
void ofVideoPlayer::previousFrame() { shared_->movie.previousFrame(); }
void ofVideoPlayer::firstFrame() { shared_->movie.firstFrame(); }
void ofVideoPlayer::update() { shared_->movie.update(); }
bool ofVideoPlayer::isFrameNew() { return shared_->movie.isFrameNew(); }

int ofVideoPlayer::getCurrentFrame() const { return shared_->movie.currentFrame(); }
int ofVideoPlayer::getTotalNumFrames() const { return shared_->movie.totalFrames(); }
float ofVideoPlayer::getDuration() const { return shared_->movie.duration(); }
float ofVideoPlayer::getWidth() const { return shared_->movie.width(); }
float ofVideoPlayer::getHeight() const { return shared_->movie.height(); }

unsigned char* ofVideoPlayer::getPixels() { return shared_->movie.pixels().getPixels(); }
ofPixels& ofVideoPlayer::getPixelsRef() { return shared_->movie.pixels(); }

void ofVideoPlayer::draw(const ofRectangle& r) { draw(r.x, r.y, r.width, r.height); }

void ofVideoPlayer::draw(float x, float y, float w, float h) {
    Shared& s = *shared_;
    if (!s.movie.isLoaded()) return;
    // Fetched before shownFrame() is asked, because reading the pixels is what decodes the frame.
    const ofPixels& pixels = s.movie.pixels();
    if (s.movie.shownFrame() < 0 || !pixels.isAllocated()) return;
    // Compares the frame really shown, not the position asked for. With uploaded at 7 and frame 7
    // shown, the texture is drawn again as it is; with -1 or another number it is loaded first.
    if (s.uploaded != s.movie.shownFrame() || !s.texture.isAllocated()) {
        s.texture.loadData(pixels);
        s.uploaded = s.movie.shownFrame();
    }
    s.texture.draw(x, y, w, h);
}
