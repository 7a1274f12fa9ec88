// ofMovieDecoder: demuxing, seeking and decoding with FFmpeg; frames numbered through ofMovieIndex.
#include "ofMovieDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace {
std::atomic<uint64_t> gDecodedFrames{0};
std::atomic<int> gOpenDecoders{0};

// A gap this small is decoded through rather than sought over: a seek costs a flush of the decoder's
// threads and at least the frames from the keyframe on.
constexpr int kForwardLimit = 12;
// Pictures decoded at load to see whether they come out in the order of their presentation times and one
// a packet: enough to show the reordering of a group of B-frames, and fields coded as pictures of their
// own. They are decoded on few threads: the more threads, the more pictures are decoded before the first
// comes out.
constexpr int kCheckedPictures = 4;
// nextPicture: a picture that did not decode is reported once; this many reports in a row without a
// picture or a request for input mean the decoder is stuck.
constexpr int kMaxErrors = 1000;
// nextPicture: the end of the stream.
constexpr int kEnd = -3;

std::string errorText(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// FFmpeg's log: the kit logs its own one-line errors, and FFmpeg's messages about damaged data would only
// repeat them, so nothing is printed. One message is noted: a picture about to be concealed (damaged
// data), reported on its decoding thread before the concealment starts. The mark FFmpeg sets on such a
// picture can be lost between decoding threads; this report cannot. A decoder context names the flag to
// set in its opaque field; only flags of decoders alive in this process are set.
std::mutex gWatchMutex;
std::unordered_set<const void*> gWatches;

void listenToFfmpeg(void* from, int level, const char* format, va_list) {
    if (level > AV_LOG_INFO || !from || !format || std::strncmp(format, "concealing ", 11) != 0) return;
    if (*static_cast<const AVClass* const*>(from) != avcodec_get_class()) return;
    void* opaque = static_cast<AVCodecContext*>(from)->opaque;
    std::lock_guard<std::mutex> lock(gWatchMutex);
    if (gWatches.count(opaque)) *static_cast<std::atomic<bool>*>(opaque) = true;
}

void quietFfmpeg() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(listenToFfmpeg); });
}

ofMoviePacketInfo packetInfo(const AVPacket* p) {
    ofMoviePacketInfo info;
    info.hasPts = p->pts != AV_NOPTS_VALUE;
    info.hasDts = p->dts != AV_NOPTS_VALUE;
    info.pts = p->pts;
    info.dts = p->dts;
    info.duration = p->duration;
    info.pos = p->pos;
    info.size = p->size;
    info.key = (p->flags & AV_PKT_FLAG_KEY) != 0;
    info.discard = (p->flags & AV_PKT_FLAG_DISCARD) != 0;
    info.corrupt = (p->flags & AV_PKT_FLAG_CORRUPT) != 0;
    return info;
}

// The packet read is the one the index lists: by its place in the file where both know it.
bool samePacket(const AVPacket* p, const ofMoviePacketInfo& k) {
    if (p->size != k.size) return false;
    return p->pos < 0 || k.pos < 0 || p->pos == k.pos;
}

void discardOtherStreams(AVFormatContext* fmt, int stream) {
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        if (static_cast<int>(i) != stream) fmt->streams[i]->discard = AVDISCARD_ALL;
}
}  // namespace

uint64_t ofMovieDecodedFrames() { return gDecodedFrames.load(); }

ofMovieDecoder::ofMovieDecoder() {
    std::lock_guard<std::mutex> lock(gWatchMutex);
    gWatches.insert(&concealing_);
}

ofMovieDecoder::~ofMovieDecoder() {
    close();
    std::lock_guard<std::mutex> lock(gWatchMutex);
    gWatches.erase(&concealing_);
}

void ofMovieDecoder::close() {
    if (openCounted_) --gOpenDecoders;
    openCounted_ = false;
    source_.close();
    fmt_ = nullptr;
    avcodec_free_context(&codec_);
    sws_freeContext(sws_);
    sws_ = nullptr;
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    av_frame_free(&held_);
    concealing_ = false;
    stream_ = -1;
    width_ = height_ = 0;
    index_ = ofMovieIndex();
    shown_.clear();
    heldNumber_ = -1;
    nextNumber_ = first_ = countFrom_ = countRun_ = counted_ = 0;
    skipBelow_ = -1;
    skipped_ = false;
    nextPacket_ = 0;
    inStep_ = false;
    syncTo_ = -1;
    packetPending_ = demuxEnded_ = drainSent_ = reopened_ = false;
}

bool ofMovieDecoder::open(const std::string& path, std::string& error, int threads) {
    close();
    quietFfmpeg();
    if (!source_.open(path, error)) {
        close();
        return false;
    }
    fmt_ = source_.demuxer();
    for (unsigned i = 0; i < fmt_->nb_streams && stream_ < 0; ++i) {
        const AVStream* st = fmt_->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            stream_ = static_cast<int>(i);
    }
    if (stream_ < 0) {
        error = "the file holds no video stream";
        close();
        return false;
    }
    AVStream* st = fmt_->streams[stream_];
    discardOtherStreams(fmt_, stream_);

    if (!avcodec_find_decoder(st->codecpar->codec_id)) {
        error = std::string("no decoder for the video codec ") + avcodec_get_name(st->codecpar->codec_id);
        close();
        return false;
    }
    threads_ = threads;
    ++gOpenDecoders;
    openCounted_ = true;
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    held_ = av_frame_alloc();
    if (!packet_ || !frame_ || !held_) {
        error = "out of memory";
        close();
        return false;
    }
    if (!startDecoder(error)) {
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
    bool cutShort = false;
    if (!scan(error, cutShort)) {
        close();
        return false;
    }
    const Count count = chooseNumbering();
    if (index_.byTimestamps())
        dropWhatDoesNotDecode(cutShort);
    else
        learnAtLoad(cutShort || index_.damaged() ? Count::Every : count);
    if (concealing_) threads_ = 1;
    forgetPosition();
    if (index_.size() == 0) {
        error = "the video holds no decodable frame";
        close();
        return false;
    }
    return true;
}

bool ofMovieDecoder::scan(std::string& error, bool& cutShort) {
    std::vector<ofMoviePacketInfo> packets;
    int r = 0;
    while ((r = av_read_frame(fmt_, packet_)) >= 0) {
        if (packet_->stream_index == stream_) packets.push_back(packetInfo(packet_));
        av_packet_unref(packet_);
    }
    if (packets.empty()) {
        error = "the video holds no decodable frame";
        return false;
    }
    // Reading that ends in an error rather than at the end of the file, or on a packet cut short: the
    // file ends in the middle of a frame, and the packets before it may be short as well.
    cutShort = r != AVERROR_EOF || packets.back().corrupt;
    const AVStream* st = fmt_->streams[stream_];
    const AVRational rate = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate
                                                                                     : st->r_frame_rate;
    index_.build(packets, st->time_base.num, st->time_base.den, rate.num, rate.den);
    return true;
}

// Pictures sent to the decoder that have not come out yet: those in its threads and those it holds back to
// reorder them, and a margin.
int ofMovieDecoder::inFlight() const {
    return codec_ ? std::max(codec_->thread_count, 1) + codec_->has_b_frames + 2 : 0;
}

// Frames are found by their presentation times only when the file shows that those give the decoder's
// output order: the index's checks on the packets hold, the first pictures come out in that order, one
// picture a packet, and the times reorder the packets exactly when the decoder does. Returns what loading
// still has to count in output order.
ofMovieDecoder::Count ofMovieDecoder::chooseNumbering() {
    if (!index_.timestampsUsable()) {
        index_.numberByOutputOrder();
        return Count::Check;
    }
    checking_ = true;
    seekTo(index_.startFor(0), false);
    checking_ = false;
    sent_ = 0;
    bool inOrder = true, reordered = false;
    int lastFrame = -1, lastPacket = -1, seen = 0;
    while (seen < kCheckedPictures && inOrder) {
        const int packet = nextPicture();
        if (packet == kEnd) break;
        if (packet < 0) continue;
        const int n = index_.frameOfPacket(packet);
        if (n < 0) continue;  // a picture the index holds no frame for
        if (n <= lastFrame) inOrder = false;
        if (packet < lastPacket) reordered = true;
        lastFrame = n;
        lastPacket = packet;
        ++seen;
    }
    const bool decoderReorders = reordered || (codec_ && codec_->has_b_frames > 0);
    if (inOrder && seen == kCheckedPictures && sent_ - seen > inFlight()) {
        index_.numberByOutputOrder();
        return Count::Every;
    }
    if (!inOrder || decoderReorders == index_.timesInDecodingOrder()) index_.numberByOutputOrder();
    return Count::None;
}

// Where the container flagged damage (a file cut short, a broken transfer), decode from the keyframe
// before it to the end and keep only the frames that came out, so that the count is exact.
void ofMovieDecoder::dropWhatDoesNotDecode(bool cutShort) {
    int damaged = index_.firstDamaged();
    if (cutShort) {  // the last two groups may be short
        const int last = index_.startFor(index_.size() - 1).first;
        const int check = last > 0 ? index_.startFor(last - 1).first : 0;
        damaged = damaged < 0 ? check : std::min(damaged, check);
    }
    if (damaged < 0 || index_.size() == 0) return;
    const ofMovieIndex::Start from = index_.startFor(damaged);
    seekTo(from, false);
    std::vector<bool> gone(static_cast<size_t>(index_.size()), false);
    for (int n = from.first; n < index_.size(); ++n) gone[static_cast<size_t>(n)] = true;
    for (int packet; (packet = nextPicture()) != kEnd;) {
        const int n = packet >= 0 ? index_.frameOfPacket(packet) : -1;
        if (n >= from.first) gone[static_cast<size_t>(n)] = false;
    }
    index_.drop(gone);
}

// Output order: what is counted while loading. Check: the first pictures are decoded to see that each
// packet gives one picture (fields stored as packets of their own give one picture for two); runs are
// then counted when they are first decoded. Every run is counted now (the decoder's own count of the whole
// file) where that does not hold, where the container flagged damage, and for a file shorter than the
// check.
void ofMovieDecoder::learnAtLoad(Count what) {
    if (what == Count::None) return;
    bool everyRun = what == Count::Every;
    checking_ = !everyRun;
    seekTo(index_.startFor(0), false);
    checking_ = false;
    std::vector<std::vector<int>> runs(1);
    int pictures = 0;
    sent_ = 0;
    for (int packet; (packet = nextPicture()) != kEnd;) {
        const int run = packet >= 0 ? index_.runOfPacket(packet) : -1;
        if (run < static_cast<int>(runs.size()) - 1) continue;  // before the first run, or out of order
        while (static_cast<int>(runs.size()) <= run) runs.emplace_back();
        runs[static_cast<size_t>(run)].push_back(packet);
        if (!everyRun && ++pictures >= kCheckedPictures) {
            if (sent_ - pictures <= inFlight()) return;
            everyRun = true;
        }
    }
    runs.resize(static_cast<size_t>(index_.runCount()));
    index_.setRuns(0, runs);
}

bool ofMovieDecoder::startDecoder(std::string& error) {
    avcodec_free_context(&codec_);
    const AVStream* st = fmt_->streams[stream_];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    codec_ = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!codec_ || avcodec_parameters_to_context(codec_, st->codecpar) < 0) {
        error = "out of memory";
        avcodec_free_context(&codec_);
        return false;
    }
    codec_->pkt_timebase = st->time_base;
    codec_->opaque = &concealing_;  // copied into every decoding thread's context
    int threads = threads_ != kShareOfCores ? threads_
                                            : std::clamp(static_cast<int>(std::thread::hardware_concurrency()) /
                                                             std::max(gOpenDecoders.load(), 1),
                                                         kMinThreads, kMaxThreads);
    if (checking_ && threads != 1) threads = std::min(threads == 0 ? kMinThreads : threads, kMinThreads);
    codec_->thread_count = threads;
    codec_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    const int r = avcodec_open2(codec_, codec, nullptr);
    if (r < 0) {
        error = "cannot start the video decoder (" + errorText(r) + ")";
        avcodec_free_context(&codec_);
        return false;
    }
    return true;
}

void ofMovieDecoder::forgetPosition() {
    av_frame_unref(held_);
    heldNumber_ = -1;
    nextNumber_ = INT_MAX;  // the next decode seeks, and starts a new decoder
    avcodec_free_context(&codec_);
}

void ofMovieDecoder::seekTo(const ofMovieIndex::Start& start, bool count) {
    // A new decoder rather than a flushed one: with several threads a flush keeps state that changes how
    // a damaged picture is concealed, so that the same frame would decode differently after a seek.
    std::string error;
    startDecoder(error);
    av_frame_unref(held_);
    heldNumber_ = -1;
    if (packetPending_) av_packet_unref(packet_);
    packetPending_ = demuxEnded_ = drainSent_ = false;
    reopened_ = false;
    skipped_ = false;
    first_ = nextNumber_ = start.first;
    countFrom_ = countRun_ = count ? start.countFrom : INT_MAX;
    counted_ = 0;
    syncTo_ = start.key;
    const ofMoviePacketInfo& k = index_.packet(start.key);
    // Seek to a time at or before the keyframe; packets up to it are then dropped by their place in the
    // file. Without a time, and when the demuxer cannot seek, read again from the start.
    inStep_ = false;
    if (k.hasPts || k.hasDts) {
        const int64_t ts = k.hasPts && k.hasDts ? std::min(k.pts, k.dts) : k.hasDts ? k.dts : k.pts;
        if (av_seek_frame(fmt_, stream_, ts, AVSEEK_FLAG_BACKWARD) >= 0) return;
    }
    reopen();
}

bool ofMovieDecoder::reopen() {
    reopened_ = true;
    std::string error;
    const bool ok = source_.reopen(error);
    fmt_ = source_.demuxer();
    if (!ok || !fmt_ || stream_ >= static_cast<int>(fmt_->nb_streams)) {
        demuxEnded_ = true;  // nothing more can be read; decoding ends with what the decoder holds
        return false;
    }
    discardOtherStreams(fmt_, stream_);
    inStep_ = true;  // the packets come again from the first
    nextPacket_ = 0;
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
            // The keyframe sought was not found after the seek: read from the start.
            if (syncTo_ >= 0 && !reopened_ && reopen()) continue;
            demuxEnded_ = true;
            continue;
        }
        if (packet_->stream_index != stream_) {
            av_packet_unref(packet_);
            continue;
        }
        // Which packet of the index this is: the next one once in step, else found by its place.
        int tag = ofMovieIndex::kUnknown;
        if (inStep_ && nextPacket_ < index_.packetCount() &&
            samePacket(packet_, index_.packet(nextPacket_)))
            tag = nextPacket_;
        else
            tag = index_.find(packet_->pos, packet_->size);
        if (tag >= 0) {
            inStep_ = true;
            nextPacket_ = tag + 1;
        }
        if (syncTo_ >= 0) {
            if (tag == syncTo_) {
                syncTo_ = -1;
            } else {
                av_packet_unref(packet_);
                // The seek landed past the keyframe: start again from the beginning of the file.
                if (tag > syncTo_ && !reopened_) reopen();
                continue;
            }
        }
        // Frames before the target that no other frame refers to need not be decoded at all.
        const int n = tag >= 0 ? index_.frameOfPacket(tag) : -1;
        const bool skip = n >= 0 && n < skipBelow_ && index_.runKnown(index_.runOfPacket(tag));
        const AVDiscard discard = skip ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
        if (codec_->skip_frame != discard) codec_->skip_frame = discard;
        skipped_ = skipped_ || skip;
        // The picture that comes out of this packet will carry the packet's number.
        packet_->pts = tag >= 0 ? tag : AV_NOPTS_VALUE;
        if (tag >= 0 && index_.holdsFrame(static_cast<size_t>(tag))) ++sent_;
        if (avcodec_send_packet(codec_, packet_) == AVERROR(EAGAIN))
            packetPending_ = true;
        else
            av_packet_unref(packet_);
        return true;
    }
}

int ofMovieDecoder::nextPicture() {
    if (!codec_) return kEnd;  // the decoder could not be started again
    for (int errors = 0;;) {
        const int r = avcodec_receive_frame(codec_, frame_);
        if (r == 0) {
            ++gDecodedFrames;
            const int64_t p = frame_->pts;
            return p >= 0 && p < index_.packetCount() ? static_cast<int>(p) : ofMovieIndex::kUnknown;
        }
        if (r == AVERROR_EOF) {
            finishCounting(index_.runCount());
            return kEnd;
        }
        // A picture that did not decode: with several decoding threads its error may be reported
        // several packets late. Decoding goes on either way; only the pictures that come out count.
        if (r != AVERROR(EAGAIN) && ++errors < kMaxErrors) continue;
        errors = 0;
        if (!feed()) return kEnd;
    }
}

int ofMovieDecoder::number(int packet) {
    if (packet < 0) return -1;
    const int run = packet < index_.packetCount() ? index_.runOfPacket(packet) : -1;
    if (run < 0) return -1;
    if (run < countFrom_ || run < countRun_) return index_.frameOfPacket(packet);
    // The runs before this one have given all their pictures.
    if (run > countRun_) {
        finishCounting(run);
        countRun_ = run;
        counted_ = 0;
    }
    return index_.learn(run, counted_++, packet);
}

void ofMovieDecoder::finishCounting(int beforeRun) {
    for (int r = std::max(countRun_, countFrom_); r < beforeRun; ++r) index_.finishRun(r);
}

void ofMovieDecoder::keep(int n) {
    av_frame_unref(held_);
    av_frame_move_ref(held_, frame_);
    heldNumber_ = n;
    nextNumber_ = std::max(nextNumber_, n + 1);
}

int ofMovieDecoder::attempt(int i, ofPixels& rgb, bool mayReuse) {
    if (mayReuse && heldNumber_ == i) {
        toRgb(held_, rgb);
        return i;
    }
    const ofMovieIndex::Start start = index_.startFor(i);
    const bool countable = index_.packetOfFrame(i) >= 0 || index_.runOfFrame(i) >= countFrom_;
    const bool forward = mayReuse && i >= nextNumber_ && countable &&
                         (start.first <= nextNumber_ || i - nextNumber_ < kForwardLimit);
    if (!forward) seekTo(start);
    skipBelow_ = mayReuse ? i : -1;
    for (;;) {
        const int packet = nextPicture();
        if (packet == kEnd) break;
        // A picture concealed on one of several threads: this picture, and those after it, may differ
        // from run to run. Decode the frame again, on one thread from now on.
        if (concealing_ && threads_ != 1) {
            threads_ = 1;
            return attempt(i, rgb, false);
        }
        const int n = number(packet);
        if (n < first_ || n <= heldNumber_) {  // not usable, or out of order
            av_frame_unref(frame_);
            continue;
        }
        if (n > i) {  // frame i did not come out: give the one before it
            const int before = heldNumber_;
            if (before >= 0) toRgb(held_, rgb);
            keep(n);
            return before;
        }
        keep(n);
        if (n == i) {
            toRgb(held_, rgb);
            return i;
        }
    }
    if (heldNumber_ >= 0 && heldNumber_ < i) {
        toRgb(held_, rgb);
        return heldNumber_;
    }
    return -1;
}

int ofMovieDecoder::decode(int i, ofPixels& rgb) {
    if (!isOpen() || i < 0 || i >= index_.size()) return -1;
    if (auto known = shown_.find(i); known != shown_.end())
        return known->second < 0 ? -1 : attempt(known->second, rgb, true);
    int target = i, got = -1;
    for (;;) {
        // A gap shows the nearest frame before it.
        while (target >= 0 && index_.packetOfFrame(target) == ofMovieIndex::kGap) --target;
        if (target < 0) break;
        got = attempt(target, rgb, true);
        // Frames skipped on the way might have been nearer: decode every one of them.
        if (got != target && skipped_) got = attempt(target, rgb, false);
        if (got >= 0) break;
        // Nothing at or before the target came out from where decoding started: look before that.
        if (first_ <= 0) break;
        target = first_ - 1;
    }
    if (got < 0 && heldNumber_ >= 0) {  // nothing before it decodes: the next frame that does
        toRgb(held_, rgb);
        got = heldNumber_;
    }
    if (got != i) shown_[i] = got;
    return got;
}

void ofMovieDecoder::toRgb(const AVFrame* f, ofPixels& rgb) {
    if (rgb.getWidth() != width_ || rgb.getHeight() != height_ || rgb.getNumChannels() != 3)
        rgb.allocate(width_, height_, 3);
    // Bicubic is the conversion FFmpeg's command uses; at equal sizes it differs from the others only
    // where chroma is upsampled from more than eight bits.
    sws_ = sws_getCachedContext(sws_, f->width, f->height, static_cast<AVPixelFormat>(f->format), width_,
                                height_, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!sws_) {
        rgb.set(0);
        return;
    }
    uint8_t* dst[4] = {rgb.getPixels(), nullptr, nullptr, nullptr};
    int stride[4] = {width_ * 3, 0, 0, 0};
    sws_scale(sws_, f->data, f->linesize, 0, f->height, dst, stride);
}
