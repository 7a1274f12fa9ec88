// ofMovieDecoder: one video file opened with FFmpeg (its own demuxer and decoder), decoding any frame by
// its number to RGB pixels. Internal to kit/video; the players build on it.
// Frame n is the n-th picture FFmpeg's decoder puts out when the stream is decoded from its start. Where
// the file's presentation times give that order (and the first pictures decoded agree) frames are found
// by them; elsewhere (packets stamped in decoding order, times missing or repeated) they are numbered by
// counting the decoder's pictures, one run of packets from a keyframe at a time (see ofMovieIndex).
// Every packet sent to the decoder carries its own number in place of its presentation time, so each
// picture that comes out names its packet, whatever the order and however late a decoding thread reports.
// A frame whose picture does not come out shows the nearest earlier frame that does. Once FFmpeg conceals
// a damaged picture, the decoder decodes on one thread: with several, the pictures that refer to a
// concealed one may differ from run to run. FFmpeg reports the concealment before any picture decoded
// after the damaged one comes out, so no such picture is handed out.
// Supports every container and codec FFmpeg reads from a regular file (see ofMovieSource); the first video
// stream is used, audio is ignored. Frames are delivered as decoded: rotation metadata is not applied, and
// a frame whose size differs from the stream's is scaled to the stream's size so that the pixel buffer
// keeps one size. Colours are converted as FFmpeg's own command converts them to rgb24.
// Not thread-safe: one decoder is used by one thread at a time; separate decoders may run in parallel.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "ofMovieIndex.h"
#include "ofMovieSource.h"
#include "ofPixels.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

class ofMovieDecoder {
public:
    // Decoding threads: by default the machine's cores are shared among the decoders open in this process
    // (each time a decoder starts, at a seek), at least kMinThreads each. A decoder alone decodes as fast
    // as FFmpeg's own command; the studio's four decoders of a 4K movie peak at well under half the memory
    // of one thread per core each, and decode faster (bench_video measures both).
    static constexpr int kShareOfCores = -1;
    static constexpr int kMinThreads = 4;
    static constexpr int kMaxThreads = 16;  // FFmpeg's own limit for its automatic count

    ofMovieDecoder();
    ~ofMovieDecoder();
    ofMovieDecoder(const ofMovieDecoder&) = delete;
    ofMovieDecoder& operator=(const ofMovieDecoder&) = delete;

    // Opens the file and indexes its video stream (reading its packets once and decoding its first
    // pictures). False with a one-line reason in error when the file cannot be read or holds no decodable
    // video; the decoder is then closed. threads: decoding threads (0: as many as FFmpeg chooses).
    bool open(const std::string& path, std::string& error, int threads = kShareOfCores);
    void close();
    bool isOpen() const { return fmt_ != nullptr; }

    int frameCount() const { return index_.size(); }
    double duration() const { return index_.duration(); }
    int width() const { return width_; }
    int height() const { return height_; }
    // True when the frames are found by their presentation times, false when counted in output order.
    bool numberedByTimestamps() const { return index_.byTimestamps(); }

    // Decodes frame i (0 <= i < frameCount()) into rgb (width x height x 3, allocated here when needed).
    // Returns i when that frame decoded. When it did not, rgb holds the nearest frame before it that
    // decodes (or, when there is none, the next one) and its number is returned; -1 when nothing decoded.
    int decode(int i, ofPixels& rgb);

private:
    bool startDecoder(std::string& error);
    bool scan(std::string& error, bool& cutShort);
    // Output order: what loading counts of the file (see learnAtLoad).
    enum class Count { None, Check, Every };
    Count chooseNumbering();
    int inFlight() const;
    void dropWhatDoesNotDecode(bool cutShort);
    void learnAtLoad(Count what);
    // count: runs are counted as their pictures come out (not while loading, which counts its own way).
    void seekTo(const ofMovieIndex::Start& start, bool count = true);
    bool reopen();
    bool feed();
    int nextPicture();
    int number(int packet);
    void finishCounting(int beforeRun);
    int attempt(int i, ofPixels& rgb, bool mayReuse);
    void keep(int n);
    void forgetPosition();
    void toRgb(const AVFrame* f, ofPixels& rgb);

    ofMovieSource source_;
    AVFormatContext* fmt_ = nullptr;  // the source's demuxer
    AVCodecContext* codec_ = nullptr;
    SwsContext* sws_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVFrame* held_ = nullptr;  // the last usable picture the decoder gave
    int stream_ = -1;
    int threads_ = kShareOfCores;
    bool openCounted_ = false;  // counted among the decoders open in this process
    bool checking_ = false;     // the decoder being started checks the first pictures only
    int width_ = 0, height_ = 0;
    ofMovieIndex index_;
    std::unordered_map<int, int> shown_;  // frames that do not decode: the frame shown in their place
    // FFmpeg reported concealing a damaged picture (on any decoding thread): decode on one thread.
    std::atomic<bool> concealing_{false};

    // The decoding under way, from its last seek.
    int heldNumber_ = -1;   // frame number of held_, -1 when it holds nothing
    int nextNumber_ = 0;    // the first frame the decoder can still give without a seek
    int first_ = 0;         // pictures numbered below this were decoded without their references
    int countFrom_ = 0;     // runs from this one on are counted as their pictures come out
    int countRun_ = 0;      // the run being counted, and how many of its pictures came out
    int counted_ = 0;
    int skipBelow_ = -1;    // frames below this that no other frame refers to need not be decoded
    bool skipped_ = false;  // some were not
    int nextPacket_ = 0;    // the number of the next packet read, once inStep_
    int sent_ = 0;          // packets holding a frame sent to the decoder
    bool inStep_ = false;   // the demuxer's place in the packet list is known
    int syncTo_ = -1;       // after a seek: packets before this one are dropped
    bool reopened_ = false;  // this seek already fell back to reading from the start
    bool packetPending_ = false;  // packet_ holds a packet the decoder did not take yet
    bool demuxEnded_ = false;
    bool drainSent_ = false;
};

// Frames the decoders of this process have given since it started (benchmarks count decodes with it).
uint64_t ofMovieDecodedFrames();
