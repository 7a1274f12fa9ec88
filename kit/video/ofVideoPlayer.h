// ofVideoPlayer: the display player. A shared handle: copies hold the same movie, so a seek or a step
// through one moves what every copy shows. Decodes like ofQTKitPlayer (frame-exact, synchronous) and draws
// its current frame into a rectangle, uploading the texture on the main thread only.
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

    bool loadMovie(std::string path);
    bool isLoaded() const;
    void close();
    void closeMovie();

    void play();
    void stop();
    void setPaused(bool paused);
    bool isPaused() const;
    bool isPlaying() const;
    void setVolume(float volume);

    void setFrame(int frame);
    void nextFrame();
    void previousFrame();
    void firstFrame();
    void update();
    bool isFrameNew();

    int getCurrentFrame() const;
    int getTotalNumFrames() const;
    float getDuration() const;
    float getWidth() const;
    float getHeight() const;

    unsigned char* getPixels() override;
    ofPixels& getPixelsRef() override;

    // Draws the current frame stretched over the rectangle (main thread; uploads the texture when the
    // frame changed). Draws nothing while no frame is available.
    void draw(const ofRectangle& r);
    void draw(float x, float y, float w, float h);

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};
