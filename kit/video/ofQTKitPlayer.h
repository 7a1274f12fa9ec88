// ofQTKitPlayer: a movie player that decodes frames to RGB pixels, frame-exactly, on FFmpeg's libraries.
// Frame n is the n-th picture FFmpeg's decoder puts out when the movie is decoded from its start (0
// first), as FFmpeg's own command and other players show it, whatever the file's timestamps claim;
// seeking to n, stepping to n and reading n after any history give the same pixels. With synchronous
// seeking, after setFrame(n) or nextFrame()/previousFrame() followed by update(), getPixels() holds that
// frame when the call returns. The player never advances by itself: play/stop/setPaused only keep the playing state.
// Supports every container and codec FFmpeg reads from a regular file (the first video stream). Not: FIFOs,
// devices, folders, and playlists or lists that name other files (refused at load); sound (setVolume only
// keeps the value), textures (every decode mode decodes to pixels only), rotation metadata (frames are
// delivered as decoded, in the stream's own width and height).
// Decoding is lazy: positioning and update() only move the position; the frame is decoded when its
// pixels are read (getPixels, getPixelsRef, isFrameNew). Stepping on to the next frame never seeks.
// Threads: one player is used by one thread at a time, any thread; several players of one file may run
// on different threads at once (each has its own demuxer and decoder).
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

    // Closes any open movie, then opens path and indexes its frames (reading the file once and decoding its
    // first pictures; of a damaged file, the part from the keyframe before the damage is decoded once so
    // that the count is exact). False (and one kit error line) when it is not a regular file or holds no
    // decodable video; the player is closed.
    bool loadMovie(std::string path, ofQTKitDecodeMode mode);
    bool loadMovie(std::string path) { return loadMovie(path, OF_QTKIT_DECODE_PIXELS_ONLY); }
    bool isLoaded() const;
    // Both release the movie, the decoder and the pixels; the position goes back to 0.
    void close();
    void closeMovie();

    // Playing state only: it is kept and reported, and moves nothing. Seeking is always synchronous.
    void setSynchronousSeeking(bool synchronous);
    bool getSynchronousSeeking() const;
    void play();
    void stop();
    void setPaused(bool paused);
    bool isPaused() const;
    bool isPlaying() const;
    void setVolume(float volume);

    // Positioning: takes effect at the next update(). Positions are clamped to 0 .. frame count.
    // nextFrame and previousFrame step from the last position asked for.
    void setFrame(int frame);
    void nextFrame();
    void previousFrame();
    void firstFrame();
    // Makes the position asked for current (decoding when its pixels are read).
    void update();
    // True when the last update() followed positioning and the current frame decoded (decodes it now).
    // False at the frame count, for a frame that does not decode, and when nothing is loaded.
    bool isFrameNew();

    // The position; after stepping past the last frame it is the frame count.
    int getCurrentFrame() const;
    // The number of pictures the movie decodes to; 0 while no movie is open.
    int getTotalNumFrames() const;
    // Seconds; N / R for a constant-rate video of N frames at R per second, else the span from the
    // first frame's start to the last frame's end.
    float getDuration() const;
    // The frame size in pixels; 0 while no movie is open.
    float getWidth() const;
    float getHeight() const;

    // The current frame, width x height x 3 bytes, RGB (as FFmpeg's command converts it), top row first;
    // at the frame count the last frame. When a frame does not decode, the nearest one before it that
    // does. Null / empty while nothing is loaded. Valid until the next call on this player.
    unsigned char* getPixels() override;
    ofPixels& getPixelsRef() override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
