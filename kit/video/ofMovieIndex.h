// ofMovieIndex: the frames of one video stream in presentation order, built from the packets alone (no
// decoding): each frame's timestamps and whether it is a keyframe, the keyframe to seek to for any frame,
// and the stream's duration. Internal to kit/video.
// Supports streams whose packets carry a presentation or a decoding timestamp. Packets before the first
// keyframe, frames shown before it, packets the container marks as discarded and a last packet cut
// short by the end of the file are left out: they cannot be decoded.
// Built and read on the thread that owns the player.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ofMovieFrame {
    int64_t pts = 0;  // presentation timestamp in the stream's time base
    int64_t dts = 0;  // decoding timestamp (pts when the container gives none)
    int64_t duration = 0;
    int64_t order = 0;  // sorts the frames into presentation order (pts unless the container lacks them)
    bool key = false;
    bool damaged = false;  // the container flagged its packet as corrupt
};

// One packet as the demuxer gave it, in decoding order.
struct ofMoviePacketInfo {
    int64_t pts = 0, dts = 0, duration = 0;
    bool hasPts = false, hasDts = false;
    bool key = false, discard = false, corrupt = false;
};

class ofMovieIndex {
public:
    // Builds the index from the packets of the stream in decoding order. timeBase and rate are the
    // stream's (num/den); rate may be 0/0 when unknown.
    void build(const std::vector<ofMoviePacketInfo>& packets, int tbNum, int tbDen, int rateNum, int rateDen);

    // Removes the frames marked in gone (by index), e.g. those found not to decode.
    void drop(const std::vector<bool>& gone);
    // The first frame whose packet was flagged corrupt, -1 when none was.
    int firstDamaged() const;

    int size() const { return static_cast<int>(frames_.size()); }
    const ofMovieFrame& frame(int i) const { return frames_[static_cast<size_t>(i)]; }
    // The keyframe with the latest presentation at or before frame i.
    int keyframeFor(int i) const { return keyBefore_[static_cast<size_t>(i)]; }
    // The frame shown at pts: the first frame whose pts is at or after it; -1 before the first frame,
    // size() after the last.
    int frameAt(int64_t pts) const;
    // False when the container gives only decoding timestamps: frames are then numbered by counting the
    // decoder's output from a keyframe (whose place is the same in both orders in a closed group).
    bool hasPresentationTimes() const { return presentationTimes_; }
    // True for a stream without any timestamps (a raw stream): it can only be decoded from its start.
    bool isUntimed() const { return untimed_; }
    // Seconds: N / rate for a constant-rate stream of N frames, else from the first frame's start to the
    // last frame's end.
    double duration() const { return duration_; }

private:
    void finish();

    std::vector<ofMovieFrame> frames_;
    std::vector<int> keyBefore_;
    double duration_ = 0;
    bool presentationTimes_ = true;
    bool untimed_ = false;
    int tbNum_ = 0, tbDen_ = 0, rateNum_ = 0, rateDen_ = 0;
};
