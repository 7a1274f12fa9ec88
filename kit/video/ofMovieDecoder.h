// ofMovieDecoder: one video file opened with FFmpeg (its own demuxer and decoder), decoding any frame by
// its number in presentation order to RGB pixels. Internal to kit/video; the players build on it.
// Supports every container and codec FFmpeg reads; the first video stream is used, audio is ignored.
// Frames are delivered as decoded: rotation metadata is not applied, and a frame whose size differs from
// the stream's is scaled to the stream's size so that the pixel buffer keeps one size.
// Not thread-safe: one decoder is used by one thread at a time; separate decoders may run in parallel.
#pragma once

#include <cstdint>
#include <string>

#include "ofMovieIndex.h"
#include "ofPixels.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

class ofMovieDecoder {
public:
    ofMovieDecoder();
    ~ofMovieDecoder();
    ofMovieDecoder(const ofMovieDecoder&) = delete;
    ofMovieDecoder& operator=(const ofMovieDecoder&) = delete;

    // Opens the file and indexes its video stream. False with a one-line reason in error when the file
    // cannot be read or holds no decodable video; the decoder is then closed.
    bool open(const std::string& path, std::string& error);
    void close();
    bool isOpen() const { return fmt_ != nullptr; }

    int frameCount() const { return index_.size(); }
    double duration() const { return index_.duration(); }
    int width() const { return width_; }
    int height() const { return height_; }

    // Decodes frame i (0 <= i < frameCount()) into rgb (width x height x 3, allocated here when needed).
    // Returns i when that frame decoded. When it did not, rgb holds the nearest frame before it that
    // decoded on the way (or the next one) and its number is returned; -1 when nothing decoded.
    int decode(int i, ofPixels& rgb);

private:
    bool openDemuxer(std::string& error);
    bool reopenDemuxer();
    bool buildIndex(std::string& error);
    void seekTo(int key);
    bool feed();
    // The number of a decoded frame by its timestamp; with exact, -1 unless the index holds that very time.
    int frameNumber(const AVFrame* f, bool exact) const;
    void toRgb(const AVFrame* f, ofPixels& rgb);

    std::string path_;
    AVFormatContext* fmt_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    SwsContext* sws_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVFrame* held_ = nullptr;  // the frame the decoder gave last
    int stream_ = -1;
    int width_ = 0, height_ = 0;
    ofMovieIndex index_;

    int heldNumber_ = -1;  // frame number of held_, -1 when it holds nothing
    int nextNumber_ = 0;   // the first frame the decoder can still give without a seek
    bool packetPending_ = false;  // packet_ holds a packet the decoder did not take yet
    bool demuxEnded_ = false;
    bool drainSent_ = false;
    int skipUntilKey_ = -1;  // after a seek: packets before this keyframe are dropped
    bool reopened_ = false;  // this seek already fell back to reading from the start
    int64_t targetPts_ = INT64_MIN;  // the frame decode() is after; earlier frames may be skipped
};

// Frames the decoders of this process have given since it started (benchmarks count decodes with it).
uint64_t ofMovieDecodedFrames();
