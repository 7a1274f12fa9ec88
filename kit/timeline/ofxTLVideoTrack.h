// ofxTLVideoTrack: a track that holds the display player of one movie and shows the frames of the
// timeline's view range as a strip of thumbnails.
// The strip is decoded on a thread of the track's own, with a pixel-only player of its own; the main
// thread only uploads finished thumbnails as textures (in update) and draws them. No audio, no
// per-track in/out.
// Main thread only (the strip thread is internal).
#pragma once

#include <memory>
#include <string>

#include "ofVideoPlayer.h"
#include "ofxTLTrack.h"

class ofxTLStrip;

class ofxTLVideoTrack : public ofxTLTrack {
public:
    ofxTLVideoTrack();
    ~ofxTLVideoTrack() override;
    ofxTLVideoTrack(const ofxTLVideoTrack&) = delete;
    ofxTLVideoTrack& operator=(const ofxTLVideoTrack&) = delete;

    // Opens the file in a new player. True: the new player replaces the track's player (copies made
    // earlier with getPlayer keep the old movie), the old strip work is stopped and the timeline's
    // timecode takes the new video's frame rate. False: one error line; the previous player stays.
    bool load(const std::string& path);
    // True only while the track holds a loaded player (closing a shared copy of it closes it here too).
    bool isLoaded() const;
    // The track's player, a shared handle: a copy made by assignment is the same movie.
    ofVideoPlayer& getPlayer() { return player_; }
    const ofVideoPlayer& getPlayer() const { return player_; }
    const std::string& getPath() const { return path_; }

    // Stops the strip's thread and drops its thumbnails; the player stays as it is.
    void clear() override;

    // Takes the thumbnails the strip thread has finished and uploads them as textures.
    void update() override;
    // Draws the thumbnails of the view range across the body (decoded ones; a plain cell for the rest)
    // and asks the strip thread for the frames not decoded yet.
    void draw(const ofRectangle& body, const ofxTLColors& colors) override;

    // The frame shown at window x within body for the timeline's view range (for scrubbing).
    int frameAtX(const ofRectangle& body, float x) const;

private:
    ofVideoPlayer player_;
    std::string path_;
    std::unique_ptr<ofxTLStrip> strip_;
};
