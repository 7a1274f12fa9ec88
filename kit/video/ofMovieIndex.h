// ofMovieIndex: the frames of one video stream and where decoding starts for each, built from the stream's
// packets (read once, in decoding order) and completed from what the decoder puts out. Internal to
// kit/video.
// Frame n is the n-th picture the decoder puts out when the stream is decoded from its start. The packets
// fall into runs, each from a keyframe to the next; the pictures of a run come out after those of the runs
// before it (pictures of an open group that are shown before their keyframe come out just before it), so
// run r holds the frames base .. base + size - 1. Which packet gives which of them is known in one of two
// ways, chosen per file by the decoder:
//  - by timestamps, where the packets' presentation times give that order (each frame's packet has one,
//    no two are equal and the runs' times do not overlap): frame n is the packet with the n-th time;
//  - by output order elsewhere: a run's frames are learned by decoding it with its references (from the
//    keyframe before it) and counting its pictures as they come out. Until then a run counts one frame per
//    packet; runs learned while the movie loads count what came out instead.
// A frame whose picture did not come out where it was counted is a gap: it keeps its number and shows no
// picture of its own. Packets before the first keyframe, packets the container marks as discarded and a
// last packet cut short by the end of the file hold no frame.
// Built and read on the thread that owns the decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// One packet as the demuxer gave it, in decoding order.
struct ofMoviePacketInfo {
    int64_t pts = 0, dts = 0, duration = 0;
    int64_t pos = -1;  // byte position in the file, -1 when unknown
    int size = 0;
    bool hasPts = false, hasDts = false;
    bool key = false, discard = false, corrupt = false;
};

class ofMovieIndex {
public:
    // frameOfPacket and packetOfFrame: not known yet, or no such frame.
    static constexpr int kUnknown = -1;
    // packetOfFrame: the frame's picture did not come out.
    static constexpr int kGap = -2;

    // Builds the index from the packets of the stream in decoding order; frames are numbered by timestamps
    // when timestampsUsable(), else by output order. timeBase and rate are the stream's (num/den); rate may
    // be 0/0 when unknown.
    void build(const std::vector<ofMoviePacketInfo>& packets, int tbNum, int tbDen, int rateNum, int rateDen);

    // Every frame's packet has a presentation time, no two are equal, and the runs' times do not overlap.
    bool timestampsUsable() const { return timestampsUsable_; }
    // The frames' presentation times rise in decoding order (the file shows no reordering).
    bool timesInDecodingOrder() const { return timesInDecodingOrder_; }
    bool byTimestamps() const { return byTimestamps_; }
    // Numbers every frame by output order, none known yet (the index's runs count one frame per packet).
    void numberByOutputOrder();
    // Output order: sets the pictures of runs first .. first + runs.size() - 1 to the packets that came
    // out, in order, and renumbers every later frame (used while the movie loads).
    void setRuns(int first, const std::vector<std::vector<int>>& runs);
    // Timestamps: removes the frames marked in gone (by number), e.g. those found not to decode.
    void drop(const std::vector<bool>& gone);

    int size() const { return static_cast<int>(frames_.size()); }
    int packetCount() const { return static_cast<int>(packets_.size()); }
    const ofMoviePacketInfo& packet(int p) const { return packets_[static_cast<size_t>(p)]; }
    int frameOfPacket(int p) const { return frameOf_[static_cast<size_t>(p)]; }
    int packetOfFrame(int n) const { return frames_[static_cast<size_t>(n)]; }
    // The packet with this position and size; kUnknown when there is none or more than one.
    int find(int64_t pos, int size) const;
    // The packet holds a frame (it is not before the first keyframe, discarded or cut short).
    bool holdsFrame(size_t p) const;
    // Packets before the first keyframe belong to no run (-1).
    int runOfPacket(int p) const;
    int runOfFrame(int n) const;
    int runCount() const { return static_cast<int>(runs_.size()); }
    // Every frame of the run is known (a packet or a gap).
    bool runKnown(int r) const { return byTimestamps_ || runs_[static_cast<size_t>(r)].done; }
    // Any frame's packet was flagged by the container as corrupt.
    bool damaged() const;
    // The first frame whose packet was flagged corrupt, -1 when none was (timestamps only).
    int firstDamaged() const;

    // Where decoding starts for frame n: the keyframe packet to start from, the lowest frame that is
    // decoded right from there (pictures before it are not used), and the first run whose pictures all
    // come out from there (they can be counted).
    struct Start {
        int key = 0;
        int first = 0;
        int countFrom = 0;
    };
    Start startFor(int n) const;

    // Output order: the picture of packet came out as the rank-th of its run in a decoding that counts the
    // run. Returns its frame number, or kUnknown when the run has no such frame.
    int learn(int run, int rank, int packet);
    // Output order: every picture of the run has come out; its frames not learned are gaps.
    void finishRun(int run);

    // Seconds: N / rate for a constant-rate stream of N frames, else from the first frame's start to the
    // last frame's end.
    double duration() const;

private:
    struct Run {
        int key = 0;       // its keyframe packet
        int end = 0;       // one past its last packet
        int base = 0;      // its first frame
        int size = 0;      // its frames
        int floor = -1;    // the frame of its keyframe's picture: decoded exactly from the keyframe on
        int learned = 0;   // output order: frames known from base on
        bool done = false;  // output order: every frame known
    };

    void numberByTimestamps();
    void resetRuns();
    void computeChecks();

    std::vector<ofMoviePacketInfo> packets_;
    std::vector<int> frameOf_;
    std::vector<int> frames_;
    std::vector<bool> excluded_;  // timestamps: packets whose frame was dropped
    std::vector<Run> runs_;
    std::unordered_map<uint64_t, int> byPosition_;
    size_t end_ = 0;  // packets past the end hold no frame (a last packet cut short)
    bool timestampsUsable_ = false;
    bool timesInDecodingOrder_ = true;
    bool byTimestamps_ = false;
    int tbNum_ = 0, tbDen_ = 0, rateNum_ = 0, rateDen_ = 0;
};
