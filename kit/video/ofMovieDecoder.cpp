// ofMovieDecoder: demuxing, seeking and decoding with FFmpeg; frames numbered through ofMovieIndex.
#include "ofMovieDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <mutex>

namespace {
std::atomic<uint64_t> gDecodedFrames{0};

// A gap this small is decoded through rather than sought over: a seek costs a flush of the decoder's
// threads and at least the frames from the keyframe on.
constexpr int kForwardLimit = 12;

std::string errorText(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// The kit logs its own one-line errors; FFmpeg's messages about damaged data would only repeat them.
void quietFfmpeg() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

ofMoviePacketInfo packetInfo(const AVPacket* p) {
    ofMoviePacketInfo info;
    info.hasPts = p->pts != AV_NOPTS_VALUE;
    info.hasDts = p->dts != AV_NOPTS_VALUE;
    info.pts = p->pts;
    info.dts = p->dts;
    info.duration = p->duration;
    info.key = (p->flags & AV_PKT_FLAG_KEY) != 0;
    info.discard = (p->flags & AV_PKT_FLAG_DISCARD) != 0;
    info.corrupt = (p->flags & AV_PKT_FLAG_CORRUPT) != 0;
    return info;
}
}  // namespace

uint64_t ofMovieDecodedFrames() { return gDecodedFrames.load(); }

ofMovieDecoder::ofMovieDecoder() = default;
ofMovieDecoder::~ofMovieDecoder() { close(); }

void ofMovieDecoder::close() {
    if (fmt_) avformat_close_input(&fmt_);
    avcodec_free_context(&codec_);
    sws_freeContext(sws_);
    sws_ = nullptr;
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    av_frame_free(&held_);
    stream_ = -1;
    width_ = height_ = 0;
    index_ = ofMovieIndex();
    heldNumber_ = -1;
    nextNumber_ = 0;
    packetPending_ = demuxEnded_ = drainSent_ = false;
    skipUntilKey_ = -1;
    reopened_ = false;
    // A target left from the last movie would make indexing the next one skip frames it must decode.
    targetPts_ = INT64_MIN;
}

bool ofMovieDecoder::openDemuxer(std::string& error) {
    int r = avformat_open_input(&fmt_, path_.c_str(), nullptr, nullptr);
    if (r < 0) {
        fmt_ = nullptr;
        error = "cannot open the file (" + errorText(r) + ")";
        return false;
    }
    r = avformat_find_stream_info(fmt_, nullptr);
    if (r < 0) {
        error = "cannot read the file's streams (" + errorText(r) + ")";
        return false;
    }
    return true;
}

bool ofMovieDecoder::open(const std::string& path, std::string& error) {
    close();
    quietFfmpeg();
    path_ = path;
    if (!openDemuxer(error)) {
        close();
        return false;
    }
    for (unsigned i = 0; i < fmt_->nb_streams; ++i) {
        const AVStream* st = fmt_->streams[i];
        if (stream_ < 0 && st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            stream_ = static_cast<int>(i);
    }
    if (stream_ < 0) {
        error = "the file holds no video stream";
        close();
        return false;
    }
    AVStream* st = fmt_->streams[stream_];
    for (unsigned i = 0; i < fmt_->nb_streams; ++i)
        if (static_cast<int>(i) != stream_) fmt_->streams[i]->discard = AVDISCARD_ALL;

    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) {
        error = std::string("no decoder for the video codec ") + avcodec_get_name(st->codecpar->codec_id);
        close();
        return false;
    }
    codec_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    held_ = av_frame_alloc();
    if (!codec_ || !packet_ || !frame_ || !held_ || avcodec_parameters_to_context(codec_, st->codecpar) < 0) {
        error = "out of memory";
        close();
        return false;
    }
    codec_->pkt_timebase = st->time_base;
    codec_->thread_count = 0;  // as many as the machine has
    codec_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    int r = avcodec_open2(codec_, codec, nullptr);
    if (r < 0) {
        error = "cannot start the video decoder (" + errorText(r) + ")";
        close();
        return false;
    }
    width_ = st->codecpar->width;
    height_ = st->codecpar->height;
    if (width_ <= 0 || height_ <= 0) {
        error = "the video has no frame size";
        close();
        return false;
    }
    if (!buildIndex(error)) {
        close();
        return false;
    }
    seekTo(0);
    return true;
}

bool ofMovieDecoder::buildIndex(std::string& error) {
    std::vector<ofMoviePacketInfo> packets;
    int r = 0;
    while ((r = av_read_frame(fmt_, packet_)) >= 0) {
        if (packet_->stream_index == stream_) packets.push_back(packetInfo(packet_));
        av_packet_unref(packet_);
    }
    // Reading that ends in an error rather than at the end of the file, or on a packet cut short: the
    // file ends in the middle of a frame, and the packets before it may be short as well. The check
    // below then covers the last two groups.
    const bool cutShort = !packets.empty() && (r != AVERROR_EOF || packets.back().corrupt);
    const AVStream* st = fmt_->streams[stream_];
    AVRational rate = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate
                                                                               : st->r_frame_rate;
    index_.build(packets, st->time_base.num, st->time_base.den, rate.num, rate.den);
    // Where the container flagged damage (a file cut short, a broken transfer), decode from the keyframe
    // before it to the end and keep only the frames that came out, so that the count is exact.
    int damaged = index_.firstDamaged();
    if (cutShort && index_.size() > 0) {
        const int last = index_.keyframeFor(index_.size() - 1);
        const int check = last > 0 ? index_.keyframeFor(last - 1) : 0;
        damaged = damaged < 0 ? check : std::min(damaged, check);
    }
    if (damaged >= 0 && index_.hasPresentationTimes() && index_.size() > 0) {
        const int from = index_.keyframeFor(damaged);
        std::vector<bool> gone(static_cast<size_t>(index_.size()), false);
        for (int i = from; i < index_.size(); ++i) gone[static_cast<size_t>(i)] = true;
        seekTo(from);
        for (;;) {
            const int got = avcodec_receive_frame(codec_, frame_);
            if (got == 0) {
                const int n = frameNumber(frame_, true);
                if (n >= 0) gone[static_cast<size_t>(n)] = false;
                av_frame_unref(frame_);
            } else if (got == AVERROR_EOF || !feed()) {
                break;
            }
        }
        index_.drop(gone);
    }
    if (index_.size() == 0) {
        error = "the video holds no decodable frame";
        return false;
    }
    return true;
}

void ofMovieDecoder::seekTo(int key) {
    avcodec_flush_buffers(codec_);
    av_frame_unref(held_);
    heldNumber_ = -1;
    if (packetPending_) av_packet_unref(packet_);
    packetPending_ = demuxEnded_ = drainSent_ = false;
    reopened_ = false;
    if (index_.isUntimed()) {
        // Only the start of the stream is a known place: read it again from there.
        reopenDemuxer();
        skipUntilKey_ = -1;
        nextNumber_ = 0;
        return;
    }
    const ofMovieFrame& k = index_.frame(key);
    if (av_seek_frame(fmt_, stream_, std::min(k.dts, k.pts), AVSEEK_FLAG_BACKWARD) < 0) reopenDemuxer();
    skipUntilKey_ = key;
    nextNumber_ = key;
}

bool ofMovieDecoder::reopenDemuxer() {
    reopened_ = true;
    avformat_close_input(&fmt_);
    std::string error;
    if (!openDemuxer(error) || stream_ >= static_cast<int>(fmt_->nb_streams)) {
        demuxEnded_ = true;  // nothing more can be read; decoding ends with what the decoder holds
        return false;
    }
    for (unsigned i = 0; i < fmt_->nb_streams; ++i)
        if (static_cast<int>(i) != stream_) fmt_->streams[i]->discard = AVDISCARD_ALL;
    return true;
}

bool ofMovieDecoder::feed() {
    if (packetPending_) {
        if (avcodec_send_packet(codec_, packet_) != AVERROR(EAGAIN)) {
            av_packet_unref(packet_);
            packetPending_ = false;
        }
        return true;
    }
    for (;;) {
        if (demuxEnded_ || !fmt_) {
            if (drainSent_) return false;
            avcodec_send_packet(codec_, nullptr);
            drainSent_ = true;
            return true;
        }
        if (av_read_frame(fmt_, packet_) < 0) {
            demuxEnded_ = true;
            continue;
        }
        if (packet_->stream_index != stream_) {
            av_packet_unref(packet_);
            continue;
        }
        if (skipUntilKey_ >= 0) {
            const ofMovieFrame& k = index_.frame(skipUntilKey_);
            const ofMoviePacketInfo p = packetInfo(packet_);
            const int64_t pts = p.hasPts ? p.pts : p.dts;
            const int64_t dts = p.hasDts ? p.dts : pts;
            if (p.key && pts == k.pts) {
                skipUntilKey_ = -1;
            } else {
                av_packet_unref(packet_);
                // The seek landed past the keyframe: start again from the beginning of the file.
                if (dts > k.dts && !reopened_) reopenDemuxer();
                continue;
            }
        }
        // Frames shown before the target that no other frame refers to need not be decoded at all.
        if (index_.hasPresentationTimes()) {
            const AVDiscard skip =
                packet_->pts != AV_NOPTS_VALUE && packet_->pts < targetPts_ ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
            if (codec_->skip_frame != skip) codec_->skip_frame = skip;
        }
        if (avcodec_send_packet(codec_, packet_) == AVERROR(EAGAIN))
            packetPending_ = true;
        else
            av_packet_unref(packet_);
        return true;
    }
}

int ofMovieDecoder::frameNumber(const AVFrame* f, bool exact) const {
    if (!index_.hasPresentationTimes()) return nextNumber_ < index_.size() ? nextNumber_ : -1;
    // A frame with its packet's timestamp is the index's frame of that time, or none of its frames (a
    // frame the index left out). Without one, FFmpeg's guess places it, and failing that its order.
    const bool own = f->pts != AV_NOPTS_VALUE;
    const int64_t ts = own ? f->pts : f->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE) return exact || nextNumber_ >= index_.size() ? -1 : nextNumber_;
    const int n = index_.frameAt(ts);
    if (n < 0 || n >= index_.size()) return -1;
    return (own || exact) && index_.frame(n).pts != ts ? -1 : n;
}

int ofMovieDecoder::decode(int i, ofPixels& rgb) {
    if (!isOpen() || i < 0 || i >= index_.size()) return -1;
    if (heldNumber_ == i) {
        toRgb(held_, rgb);
        return i;
    }
    targetPts_ = index_.frame(i).pts;
    const int key = index_.keyframeFor(i);
    const bool forward = i >= nextNumber_ && (key <= nextNumber_ || i - nextNumber_ < kForwardLimit);
    if (!forward) seekTo(key);

    for (;;) {
        int r = avcodec_receive_frame(codec_, frame_);
        if (r == 0) {
            ++gDecodedFrames;
            const int n = frameNumber(frame_, false);
            if (n < 0) {
                av_frame_unref(frame_);
                continue;
            }
            if (n > i && heldNumber_ >= 0 && heldNumber_ < i) {
                // Frame i did not come out of the decoder: give the one before it.
                const int before = heldNumber_;
                toRgb(held_, rgb);
                av_frame_unref(held_);
                av_frame_move_ref(held_, frame_);
                heldNumber_ = n;
                nextNumber_ = std::max(nextNumber_, n + 1);
                return before;
            }
            av_frame_unref(held_);
            av_frame_move_ref(held_, frame_);
            heldNumber_ = n;
            nextNumber_ = std::max(nextNumber_, n + 1);
            if (n >= i) {
                toRgb(held_, rgb);
                return n;
            }
            continue;
        }
        if (r == AVERROR_EOF) break;
        if (!feed()) break;
    }
    if (heldNumber_ < 0) return -1;
    toRgb(held_, rgb);
    return heldNumber_;
}

void ofMovieDecoder::toRgb(const AVFrame* f, ofPixels& rgb) {
    if (rgb.getWidth() != width_ || rgb.getHeight() != height_ || rgb.getNumChannels() != 3)
        rgb.allocate(width_, height_, 3);
    sws_ = sws_getCachedContext(sws_, f->width, f->height, static_cast<AVPixelFormat>(f->format), width_,
                                height_, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws_) {
        rgb.set(0);
        return;
    }
    uint8_t* dst[4] = {rgb.getPixels(), nullptr, nullptr, nullptr};
    int stride[4] = {width_ * 3, 0, 0, 0};
    sws_scale(sws_, f->data, f->linesize, 0, f->height, dst, stride);
}
