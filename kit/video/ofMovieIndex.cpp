// ofMovieIndex: the frame table of a video stream, built from its packets.
#include "ofMovieIndex.h"

#include <algorithm>
#include <cmath>

namespace {
// The rate FFmpeg assumes for a stream that states none (still images, raw streams).
constexpr double kFallbackRate = 25.0;
}  // namespace

void ofMovieIndex::build(const std::vector<ofMoviePacketInfo>& packets, int tbNum, int tbDen, int rateNum,
                         int rateDen) {
    frames_.clear();
    keyBefore_.clear();
    duration_ = 0;
    presentationTimes_ = true;
    untimed_ = false;
    tbNum_ = tbNum;
    tbDen_ = tbDen;
    rateNum_ = rateNum;
    rateDen_ = rateDen;

    size_t end = packets.size();
    // A last packet cut short by the end of the file holds only part of its frame.
    if (end > 0 && packets[end - 1].corrupt) --end;

    // A raw stream carries no timestamps at all: its frames are numbered in the order they come, and
    // decoding starts from the beginning of the stream.
    untimed_ = end > 0 && std::none_of(packets.begin(), packets.begin() + static_cast<long>(end),
                                       [](const ofMoviePacketInfo& p) { return p.hasPts || p.hasDts; });
    if (untimed_) {
        presentationTimes_ = false;
        size_t first = 0;
        while (first < end && !packets[first].key) ++first;
        for (size_t i = first; i < end; ++i) {
            ofMovieFrame f;
            f.pts = f.dts = f.order = static_cast<int64_t>(i - first);
            f.key = i == first;
            f.damaged = packets[i].corrupt;
            frames_.push_back(f);
        }
        finish();
        return;
    }

    // Some containers (AVI) give presentation times only to frames that are shown at once (B-frames).
    // A reference frame without one is shown when the next reference frame arrives: its place is just
    // before that frame's decoding time. Such places are kept in half ticks (order, not time).
    for (size_t i = 0; i < end; ++i)
        if (!packets[i].hasPts && packets[i].hasDts) presentationTimes_ = false;
    std::vector<int64_t> order(end);
    if (!presentationTimes_) {
        int64_t nextRef = INT64_MAX;
        for (size_t i = end; i-- > 0;) {
            const ofMoviePacketInfo& p = packets[i];
            if (p.hasPts) {
                order[i] = 2 * p.pts;
            } else if (p.hasDts) {
                order[i] = nextRef == INT64_MAX ? INT64_MAX : nextRef - 1;
                nextRef = 2 * p.dts;
            }
        }
    }

    bool seenKey = false;
    for (size_t i = 0; i < end; ++i) {
        const ofMoviePacketInfo& p = packets[i];
        if (p.discard || (!p.hasPts && !p.hasDts)) continue;
        if (!seenKey && !p.key) continue;  // nothing before the first keyframe can be decoded
        seenKey = true;
        ofMovieFrame f;
        f.pts = p.hasPts ? p.pts : p.dts;
        f.dts = p.hasDts ? p.dts : f.pts;
        f.order = presentationTimes_ ? f.pts : order[i];
        f.duration = p.duration;
        f.key = p.key;
        f.damaged = p.corrupt;
        frames_.push_back(f);
    }
    if (frames_.empty()) return;

    // Frames shown before the first keyframe belong to a group whose start is missing.
    const int64_t first = frames_.front().order;
    std::erase_if(frames_, [&](const ofMovieFrame& f) { return f.order < first; });
    std::stable_sort(frames_.begin(), frames_.end(),
                     [](const ofMovieFrame& a, const ofMovieFrame& b) { return a.order < b.order; });
    // Two packets shown at one instant cannot be told apart in the decoder's output: keep the first.
    frames_.erase(std::unique(frames_.begin(), frames_.end(),
                              [](const ofMovieFrame& a, const ofMovieFrame& b) { return a.order == b.order; }),
                  frames_.end());

    finish();
}

void ofMovieIndex::drop(const std::vector<bool>& gone) {
    std::vector<ofMovieFrame> kept;
    for (size_t i = 0; i < frames_.size(); ++i)
        if (i >= gone.size() || !gone[i]) kept.push_back(frames_[i]);
    frames_ = std::move(kept);
    finish();
}

int ofMovieIndex::firstDamaged() const {
    for (size_t i = 0; i < frames_.size(); ++i)
        if (frames_[i].damaged) return static_cast<int>(i);
    return -1;
}

void ofMovieIndex::finish() {
    keyBefore_.clear();
    duration_ = 0;
    if (frames_.empty()) return;
    if (!frames_.front().key) frames_.front().key = true;  // decoding starts there in any case
    keyBefore_.resize(frames_.size());
    int key = 0;
    for (size_t i = 0; i < frames_.size(); ++i) {
        if (frames_[i].key) key = static_cast<int>(i);
        keyBefore_[i] = key;
    }

    // The frames' start times in presentation order; without presentation times, the decoding times
    // (one per frame, in order) stand for them.
    std::vector<int64_t> t;
    for (const ofMovieFrame& f : frames_) t.push_back(presentationTimes_ ? f.pts : f.dts);
    if (!presentationTimes_) std::sort(t.begin(), t.end());

    const double tb = !untimed_ && tbDen_ > 0 && tbNum_ > 0 ? static_cast<double>(tbNum_) / tbDen_ : 0;
    const size_t n = frames_.size();
    const int rateNum = rateNum_, rateDen = rateDen_;
    const bool haveRate = rateNum > 0 && rateDen > 0;
    if (untimed_ && haveRate) {
        duration_ = static_cast<double>(n) * rateDen / rateNum;
        return;
    }
    if (tb > 0 && haveRate) {
        // Constant rate when every step is one frame interval, give or take a tick of rounding.
        const double step = static_cast<double>(rateDen) / rateNum / tb;
        bool constant = true;
        for (size_t i = 1; i < n && constant; ++i)
            constant = std::fabs(static_cast<double>(t[i] - t[i - 1]) - step) <= 1.0;
        if (constant) {
            duration_ = static_cast<double>(n) * rateDen / rateNum;
            return;
        }
    }
    if (tb > 0) {
        // A last frame of unstated length lasts as long as the one before it.
        int64_t last = frames_.back().duration;
        if (last <= 0 && n > 1) last = t[n - 1] - t[n - 2];
        duration_ = static_cast<double>(t.back() - t.front() + std::max<int64_t>(last, 0)) * tb;
        if (n == 1 && duration_ <= 0 && haveRate) duration_ = static_cast<double>(rateDen) / rateNum;
    }
    if (duration_ <= 0) duration_ = static_cast<double>(n) / kFallbackRate;
}

int ofMovieIndex::frameAt(int64_t pts) const {
    if (frames_.empty() || pts < frames_.front().pts) return -1;
    auto it = std::lower_bound(frames_.begin(), frames_.end(), pts,
                               [](const ofMovieFrame& f, int64_t v) { return f.pts < v; });
    return static_cast<int>(it - frames_.begin());
}
