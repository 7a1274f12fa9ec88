// ofxTLStrip: the thumbnail strip of a video track. A thread of its own opens the track's file in a
// pixel-only player of its own and decodes the frames asked for, scaled to the thumbnail size; the main
// thread turns finished thumbnails into textures and draws them. One file at a time; a new request
// replaces the frames still waiting.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ofPixels.h"
#include "ofTexture.h"
#include "ofThread.h"

class ofxTLStrip : public ofThread {
public:
    ofxTLStrip();
    // Stops the thread (see stop).
    ~ofxTLStrip() override;

    // --- Main thread ---
    // Asks for the thumbnails of these frames at w x h pixels, decoded from path. A path other than the
    // one in work stops the old work first and starts the thread anew. Frames already at hand (at this
    // size) are not asked for again; the same request twice in a row does nothing.
    void request(const std::string& path, const std::vector<int>& frames, int w, int h);
    // Uploads the thumbnails finished since the last call as textures; once it holds more than twice as
    // many textures as the last request has frames (plus 16), drops those of frames outside that request.
    void update();
    // The texture of frame at the requested size, or null when it is not decoded yet.
    const ofTexture* texture(int frame) const;
    // Ends the work: wakes the thread, waits for it, and drops every request, thumbnail and texture.
    void stop();

private:
    struct Job {
        int frame, w, h;
    };
    struct Thumb {
        int frame, w, h;
        ofPixels pixels;
    };
    void threadedFunction() override;

    // Shared with the thread, under queueMutex_.
    std::mutex queueMutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::vector<Thumb> finished_;
    bool quit_ = false;
    std::string path_;  // written before the thread starts, read by it only

    // Main thread only.
    std::string workPath_;
    std::vector<int> lastFrames_;
    int w_ = 0, h_ = 0;
    std::map<int, ofTexture> textures_;
};
