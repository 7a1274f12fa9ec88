// ofxGifEncoder: collects RGB frames and writes them as one animated GIF89a file on a thread of its own.
// Each frame is reduced on its own to a palette by the NeuQuant quantiser (no dithering), compressed on the
// thread that reduced it, and gets its own local colour table; the animation repeats for ever. The frames
// of a save are reduced in parallel and written in order, so the file is the same as a sequential write.
// The file is written to a temporary file beside the file it replaces (where a symbolic link at the path
// leads) and renamed over it, with its mode, only when it is complete: a failed save leaves any earlier
// file at the path as it was.
// At process end (exit handlers) the kit waits for saves still being written, logging one line while it
// waits, so a started save is not lost; then it joins the threads of encoders left to the process.
// Supports: 24-bit RGB frames, rows top to bottom, all of the set-up size. Not: other pixel formats,
// transparency, frame offsets, reading GIF files.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "ofEvent.h"
#include "ofThread.h"
#include "ofxGifFrame.h"

class ofxGifEncoder : public ofThread {
public:
    // Raised on the encoder's thread when a save has ended, written or not, with the encoder as the sender
    // and the save's file name. Listeners use the form (const void* sender, std::string& fileName). While
    // the event is delivered the encoder holds none of its locks: a listener may call exit(),
    // lastSaveSucceeded() and lastSaveError() on the sender, but must not delete it.
    static ofEvent<std::string> OFX_GIF_SAVE_FINISHED;

    ofxGifEncoder();
    // Waits for a save in progress to end (without limit; it logs one line when it has to wait), then ends
    // the thread.
    ~ofxGifEncoder() override;

    // --- Owner's thread (the thread that creates the encoder, usually the main thread) ---

    // The size every frame must have, the duration in seconds of a frame added with duration 0, and the
    // palette size for each frame (2 to 256; the program uses 256). Forgets frames added before.
    void setup(int width, int height, float frameDuration = 0.1f, int nColors = 256);

    // Copies one frame of width x height pixels, 3 bytes per pixel (red, green, blue), top row first.
    // duration is in seconds; 0 stands for the set-up duration. A frame of another size than the set-up
    // size is skipped with the warning "ofxGifEncoder::addFrame image dimensions don't match, skipping
    // frame"; one with another bitsPerPixel than 24, or without pixels, is skipped with a warning too.
    void addFrame(unsigned char* pixels, int width, int height, int bitsPerPixel = 24, float duration = 0.f);

    // Number of frames added since setup or the last save.
    int getNumFrames() const;

    // Returns at once. Hands the frames added so far to the encoder's thread, which writes them to
    // fileName (an absolute path is used unchanged, a relative one from the working directory), releases
    // them and raises OFX_GIF_SAVE_FINISHED. With no frames no file is written; the event still comes and
    // the save counts as failed. A save requested while isSaving() is true (which it still is while the
    // event of the previous save is being delivered), or from a listener on the encoder's own thread, is
    // refused with a warning and raises no event.
    void save(std::string fileName = "test.gif");

    // Tells the encoder's thread to end after its current pass, without waiting: a save being written is
    // still completed and its event still comes. Also safe from a listener of OFX_GIF_SAVE_FINISHED.
    void exit();

    // --- Any thread ---

    // True while a save has been requested and its event has not yet been delivered to the end.
    bool isSaving() const;
    // Whether the last finished save wrote its file; false before the first save ends. Set before the
    // save-finished event is raised, so a listener reads the outcome of the save it is told about.
    bool lastSaveSucceeded() const;
    // Why the last finished save failed, a short text ("no frames to write", "cannot create ... : reason",
    // ...); empty when it succeeded or before the first save ends.
    std::string lastSaveError() const;

protected:
    void threadedFunction() override;

private:
    // Owner's thread only.
    int width_ = 0;
    int height_ = 0;
    float frameDuration_ = 0.1f;
    int nColors_ = 256;
    std::vector<ofxGifFrame> frames_;

    // Handed over by save() to the encoder's thread, guarded by statusMutex_.
    std::vector<ofxGifFrame> job_;
    std::string jobFileName_;
    int jobColors_ = 256;

    // The outcome, guarded by statusMutex_.
    mutable std::mutex statusMutex_;
    std::condition_variable savedCv_;  // signalled when saving_ goes false
    bool saving_ = false;
    bool lastOk_ = false;
    std::string lastError_;
};
