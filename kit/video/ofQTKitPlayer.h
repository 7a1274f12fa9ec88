// ofQTKitPlayer: a movie player that decodes frames to RGB pixels, frame-exactly.
// Frame n is the n-th frame in presentation order (0 first). With synchronous seeking, after setFrame(n)
// or nextFrame()/previousFrame() followed by update(), getPixels() holds that frame when the call
// returns. The player never advances by itself: play/stop/setPaused only keep the playing state.
// One player is used by one thread at a time; several players of one file may run on different threads.
#pragma once

#include <memory>
#include <string>

#include "ofPixels.h"

enum ofQTKitDecodeMode {
    OF_QTKIT_DECODE_PIXELS_ONLY = 0,
    OF_QTKIT_DECODE_TEXTURE_ONLY = 1,
    OF_QTKIT_DECODE_PIXELS_AND_TEXTURE = 2,
};

class ofQTKitPlayer : public ofBaseHasPixels_<unsigned char> {
public:
    ofQTKitPlayer();
    ~ofQTKitPlayer() override;
    ofQTKitPlayer(const ofQTKitPlayer&) = delete;
    ofQTKitPlayer& operator=(const ofQTKitPlayer&) = delete;

    // Closes any open movie, then opens path. False (and one kit error line) when it holds no video.
    bool loadMovie(std::string path, ofQTKitDecodeMode mode);
    bool loadMovie(std::string path) { return loadMovie(path, OF_QTKIT_DECODE_PIXELS_ONLY); }
    bool isLoaded() const;
    void close();
    void closeMovie();

    void setSynchronousSeeking(bool synchronous);
    bool getSynchronousSeeking() const;
    void play();
    void stop();
    void setPaused(bool paused);
    bool isPaused() const;
    bool isPlaying() const;
    void setVolume(float volume);

    // Positioning: takes effect at the next update(). Positions are clamped to 0 .. frame count.
    void setFrame(int frame);
    void nextFrame();
    void previousFrame();
    void firstFrame();
    // Makes the current position's frame available (decoding when it is read).
    void update();
    // True when the last update() brought a frame that was decoded.
    bool isFrameNew();

    // The position; after stepping past the last frame it is the frame count.
    int getCurrentFrame() const;
    // The exact number of decodable frames; 0 while no movie is open.
    int getTotalNumFrames() const;
    // Seconds; N / R for a constant-rate video of N frames at R per second.
    float getDuration() const;
    float getWidth() const;
    float getHeight() const;

    unsigned char* getPixels() override;
    ofPixels& getPixelsRef() override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
