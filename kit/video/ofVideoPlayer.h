// ofVideoPlayer: the display player. A shared handle: copies hold the same movie, so a seek or a step
// through one moves what every copy shows, and closing one closes it for all. Decodes like ofQTKitPlayer
// (frame-exact, synchronous, lazy: a frame is decoded when its pixels are read or it is drawn) and
// draws its current frame into a rectangle.
// Supports what ofQTKitPlayer supports, frames numbered the same way; not sound (setVolume only keeps the
// value) nor rotation metadata (frames are drawn as decoded).
// Threads: the movie is used by one thread at a time; draw() and everything touching the texture run on
// the main thread only.
#pragma once

#include <memory>
#include <string>

#include "ofPixels.h"
#include "ofTypes.h"

class ofVideoPlayer : public ofBaseHasPixels_<unsigned char> {
public:
    ofVideoPlayer();
    ~ofVideoPlayer() override;
    ofVideoPlayer(const ofVideoPlayer&) = default;
    ofVideoPlayer& operator=(const ofVideoPlayer&) = default;

    // Any thread that owns the movie (the main thread for the display player):

    // Closes the shared movie, then opens path in it for every copy. False (and one kit error line) when
    // it is not a regular file or holds no decodable video.
    bool loadMovie(std::string path);
    bool isLoaded() const;
    // Both release the movie, the decoder and the texture, for every copy.
    void close();
    void closeMovie();

    // Playing state only: it is kept and reported, and moves nothing.
    void play();
    void stop();
    void setPaused(bool paused);
    bool isPaused() const;
    bool isPlaying() const;
    void setVolume(float volume);

    // As ofQTKitPlayer: positioning takes effect at update(); positions lie in 0 .. frame count.
    void setFrame(int frame);
    void nextFrame();
    void previousFrame();
    void firstFrame();
    void update();
    // True when the last update() followed positioning and the current frame decoded.
    bool isFrameNew();

    int getCurrentFrame() const;
    int getTotalNumFrames() const;
    float getDuration() const;
    float getWidth() const;
    float getHeight() const;

    unsigned char* getPixels() override;
    ofPixels& getPixelsRef() override;

    // Main thread only:

    // Draws the current frame stretched over the rectangle (uploads the texture when the frame changed).
    // Draws nothing while no frame is available.
    void draw(const ofRectangle& r);
    void draw(float x, float y, float w, float h);

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};
