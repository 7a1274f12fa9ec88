// ofMovieIndex: the frame table of a video stream, built from its packets and completed from the decoder.
#include "ofMovieIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The rate FFmpeg assumes for a stream that states none (still images, raw streams).
constexpr double kFallbackRate = 25.0;

// Multiplying by an odd constant modulo 2^64 maps different positions to different values, but
// mixing in the size can still make two pairs share a key. So find() compares the stored position
// and size again before it trusts a match.
uint64_t positionKey(int64_t pos, int size) {
    return static_cast<uint64_t>(pos) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(static_cast<uint32_t>(size));
}
}  // namespace

// The steps depend on each other: holdsFrame() needs the runs and end_, the checks walk the runs,
// and their verdict picks the numbering. Exclusions made by an earlier drop() are cleared, so a
// rebuilt index starts from the full packet list.
void ofMovieIndex::build(const std::vector<ofMoviePacketInfo>& packets, int tbNum, int tbDen, int rateNum,
                         int rateDen) {
    packets_ = packets;
    tbNum_ = tbNum;
    tbDen_ = tbDen;
    rateNum_ = rateNum;
    rateDen_ = rateDen;
    excluded_.assign(packets_.size(), false);
    end_ = packets_.size();
    // A last packet cut short by the end of the file holds only part of its picture.
    if (end_ > 0 && packets_[end_ - 1].corrupt) --end_;

    byPosition_.clear();
    for (size_t p = 0; p < packets_.size(); ++p) {
        // A packet without a file position is left out of the table, so find() never returns it.
        if (packets_[p].pos < 0) continue;
        auto [it, fresh] = byPosition_.emplace(positionKey(packets_[p].pos, packets_[p].size), static_cast<int>(p));
        if (!fresh) it->second = kUnknown;  // not telling two packets apart
    }

    resetRuns();
    computeChecks();
    if (timestampsUsable_)
        numberByTimestamps();
    else
        numberByOutputOrder();
}

// The common test for whether a packet counts as a frame. Packets before the first run, a trimmed
// last packet, discarded packets and those excluded by drop() all fail it. It reads runs_, so
// resetRuns() must have run first.
bool ofMovieIndex::holdsFrame(size_t p) const {
    return !runs_.empty() && p >= static_cast<size_t>(runs_.front().key) && p < end_ && !packets_[p].discard &&
           !excluded_[p];
}

// Splits the packets into runs, each reaching from a keyframe up to the next. With keyframes at
// packets 0, 3 and 7 of 10, the runs are 0-2, 3-6 and 7-9.
void ofMovieIndex::resetRuns() {
    runs_.clear();
    // Decoding starts at the first keyframe; a stream that marks none is decoded from its first packet.
    size_t first = 0;
    while (first < end_ && !packets_[first].key) ++first;
    if (first == end_) first = 0;
    if (packets_.empty()) return;
    for (size_t p = first; p < packets_.size(); ++p) {
        // A keyframe at or beyond end_ opens no run of its own; it stays in the last run, where
        // holdsFrame() rejects it.
        if (p != first && !(packets_[p].key && p < end_)) continue;
        if (!runs_.empty()) runs_.back().end = static_cast<int>(p);
        Run r;
        r.key = static_cast<int>(p);
        r.end = static_cast<int>(packets_.size());
        runs_.push_back(r);
    }
}

// Times are usable when every frame has one, none repeats, and each run's times all lie after
// those of the runs before. Order inside a run is free: times 0, 3, 1, 2 are usable, yet clear
// timesInDecodingOrder_ because 1 follows 3.
void ofMovieIndex::computeChecks() {
    timestampsUsable_ = !runs_.empty();
    timesInDecodingOrder_ = true;
    const ofMoviePacketInfo& key0 = packets_[static_cast<size_t>(runs_.empty() ? 0 : runs_.front().key)];
    std::vector<int64_t> all;
    int64_t before = std::numeric_limits<int64_t>::min();  // the latest time of the runs before
    int64_t last = std::numeric_limits<int64_t>::min();
    bool any = false;
    for (size_t r = 0; r < runs_.size(); ++r) {
        int64_t lo = std::numeric_limits<int64_t>::max(), hi = std::numeric_limits<int64_t>::min();
        for (int p = runs_[r].key; p < runs_[r].end; ++p) {
            const ofMoviePacketInfo& k = packets_[static_cast<size_t>(p)];
            if (!holdsFrame(static_cast<size_t>(p))) continue;
            if (!k.hasPts) {
                timestampsUsable_ = false;
                timesInDecodingOrder_ = false;
                continue;
            }
            // Pictures shown before the first keyframe belong to a group whose start is missing.
            if (r == 0 && key0.hasPts && k.pts < key0.pts) continue;
            lo = std::min(lo, k.pts);
            hi = std::max(hi, k.pts);
            if (any && k.pts <= last) timesInDecodingOrder_ = false;
            last = k.pts;
            any = true;
            all.push_back(k.pts);
        }
        if (lo > hi) continue;  // no frame in this run
        // Overlapping runs would interleave their frames once sorted by time, and a run could no
        // longer be described by one base and one size.
        if (lo <= before) timestampsUsable_ = false;
        before = std::max(before, hi);
    }
    std::sort(all.begin(), all.end());
    if (std::adjacent_find(all.begin(), all.end()) != all.end()) timestampsUsable_ = false;
    if (all.empty()) timestampsUsable_ = false;
}

// Sorts the frame packets by time, so frames_ maps a frame to its packet and frameOf_ maps back.
// drop() calls this again, so everything derived from the numbering is recomputed here, including
// each run's base, size and floor.
void ofMovieIndex::numberByTimestamps() {
    byTimestamps_ = true;
    const ofMoviePacketInfo& key0 = packets_[static_cast<size_t>(runs_.front().key)];
    std::vector<int> order;
    for (size_t p = 0; p < packets_.size(); ++p) {
        if (!holdsFrame(p) || !packets_[p].hasPts) continue;
        // Pictures timed before the first keyframe get no frame number; their frameOf_ entry stays
        // kUnknown.
        if (runOfPacket(static_cast<int>(p)) == 0 && key0.hasPts && packets_[p].pts < key0.pts) continue;
        order.push_back(static_cast<int>(p));
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return packets_[static_cast<size_t>(a)].pts < packets_[static_cast<size_t>(b)].pts;
    });
    frames_ = order;
    frameOf_.assign(packets_.size(), kUnknown);
    for (size_t n = 0; n < frames_.size(); ++n) frameOf_[static_cast<size_t>(frames_[n])] = static_cast<int>(n);

    const int total = size();
    for (Run& r : runs_) {
        r.size = 0;
        // Starting from total lets the minimum below settle on the run's lowest frame number,
        // which need not be its keyframe's.
        r.base = total;
        for (int p = r.key; p < r.end; ++p) {
            const int n = frameOf_[static_cast<size_t>(p)];
            if (n < 0) continue;
            r.base = std::min(r.base, n);
            ++r.size;
        }
        r.learned = r.size;
        r.done = true;
    }
    // A run without frames sits where the next one starts.
    for (size_t i = runs_.size(); i-- > 0;)
        if (runs_[i].size == 0) runs_[i].base = i + 1 < runs_.size() ? runs_[i + 1].base : total;
    // From a keyframe on, every frame shown at or after it decodes exactly.
    for (Run& r : runs_) {
        const ofMoviePacketInfo& k = packets_[static_cast<size_t>(r.key)];
        if (!k.hasPts) {
            r.floor = r.base;
            continue;
        }
        // If a run's keyframe has time 6 and its other pictures 4, 5 and 7, with frames numbered
        // from time 0 in steps of 1, base is 4 and floor is 6. Searching by time also works when
        // the keyframe itself was excluded: the floor is then the next frame shown.
        auto it = std::lower_bound(frames_.begin(), frames_.end(), k.pts, [&](int p, int64_t pts) {
            return packets_[static_cast<size_t>(p)].pts < pts;
        });
        r.floor = static_cast<int>(it - frames_.begin());
    }
}

// Reserves one frame number per frame packet without saying yet which packet fills it. Runs of 3
// and 4 packets get bases 0 and 3 and seven unknown slots, which learn() and finishRun() fill
// later.
void ofMovieIndex::numberByOutputOrder() {
    byTimestamps_ = false;
    int base = 0;
    for (Run& r : runs_) {
        r.base = base;
        r.size = 0;
        for (int p = r.key; p < r.end; ++p)
            if (holdsFrame(static_cast<size_t>(p))) ++r.size;
        // Stays negative until the keyframe's own picture is placed; until then startFor() does
        // not start at this run's keyframe for a frame inside it.
        r.floor = -1;
        r.learned = 0;
        r.done = false;
        base += r.size;
    }
    frames_.assign(static_cast<size_t>(base), kUnknown);
    frameOf_.assign(packets_.size(), kUnknown);
}

// Replaces the runs from first on with the given packet lists, one list per run, and carries the
// other runs over. A list may differ in length from the run it replaces, so later bases shift: a
// run going from 5 frames to 4 moves every later frame down by one.
void ofMovieIndex::setRuns(int first, const std::vector<std::vector<int>>& runs) {
    std::vector<int> frames;
    for (size_t r = 0; r < runs_.size(); ++r) {
        Run& run = runs_[r];
        // The old base is still needed to copy a kept run out of frames_, which is replaced only
        // after the loop.
        const int oldBase = run.base;
        run.base = static_cast<int>(frames.size());
        // This wraps to a huge value for runs before first, so the test of r against first must
        // accompany its use.
        const size_t i = r - static_cast<size_t>(first);
        if (r >= static_cast<size_t>(first) && i < runs.size()) {
            run.size = static_cast<int>(runs[i].size());
            run.learned = run.size;
            run.done = true;
            run.floor = -1;
            for (int p : runs[i]) {
                if (p == run.key) run.floor = static_cast<int>(frames.size());
                frames.push_back(p);
            }
        } else {
            if (run.floor >= 0) run.floor += run.base - oldBase;
            frames.insert(frames.end(), frames_.begin() + oldBase, frames_.begin() + oldBase + run.size);
        }
    }
    frames_ = std::move(frames);
    frameOf_.assign(packets_.size(), kUnknown);
    for (size_t n = 0; n < frames_.size(); ++n)
        if (frames_[n] >= 0) frameOf_[static_cast<size_t>(frames_[n])] = static_cast<int>(n);
}

// gone is indexed by the current frame numbers. The remaining frames close up: dropping frame 2
// turns frame 3 into frame 2, so numbers obtained before the call no longer hold. In output order
// nothing changes.
void ofMovieIndex::drop(const std::vector<bool>& gone) {
    if (!byTimestamps_) return;
    for (size_t n = 0; n < frames_.size() && n < gone.size(); ++n)
        if (gone[n]) excluded_[static_cast<size_t>(frames_[n])] = true;
    numberByTimestamps();
}

// Gives kUnknown rather than a guess when the position is negative, absent or shared by several
// packets.
int ofMovieIndex::find(int64_t pos, int size) const {
    if (pos < 0) return kUnknown;
    auto it = byPosition_.find(positionKey(pos, size));
    if (it == byPosition_.end() || it->second < 0) return kUnknown;
    const ofMoviePacketInfo& p = packets_[static_cast<size_t>(it->second)];
    return p.pos == pos && p.size == size ? it->second : kUnknown;
}

// Returns -1 for a packet before the first run.
int ofMovieIndex::runOfPacket(int p) const {
    auto it = std::upper_bound(runs_.begin(), runs_.end(), p, [](int v, const Run& r) { return v < r.key; });
    return it == runs_.begin() ? -1 : static_cast<int>(it - runs_.begin()) - 1;
}

// Relies on bases never decreasing. An empty run shares its base with the run after it, and the
// search takes the last run whose base is not above n: with bases 0, 4, 4, 8, frame 4 falls in the
// third run, which holds it.
int ofMovieIndex::runOfFrame(int n) const {
    auto it = std::upper_bound(runs_.begin(), runs_.end(), n, [](int v, const Run& r) { return v < r.base; });
    return it == runs_.begin() ? 0 : static_cast<int>(it - runs_.begin()) - 1;
}

bool ofMovieIndex::damaged() const {
    for (size_t p = 0; p < packets_.size(); ++p)
        if (holdsFrame(p) && packets_[p].corrupt) return true;
    return false;
}

// Finds the first in display order, which can differ from the first in packet order.
int ofMovieIndex::firstDamaged() const {
    if (!byTimestamps_) return -1;
    for (size_t n = 0; n < frames_.size(); ++n)
        if (packets_[static_cast<size_t>(frames_[n])].corrupt) return static_cast<int>(n);
    return -1;
}

// With a run of base 4 and floor 6, frame 7 can start at the run's own keyframe, while frame 5
// must start one run earlier.
ofMovieIndex::Start ofMovieIndex::startFor(int n) const {
    const int r = runOfFrame(n);
    const Run& run = runs_[static_cast<size_t>(r)];
    if (run.floor >= 0 && n >= run.floor && runKnown(r)) return {run.key, run.floor, r + 1};
    // Frame 0's run has nothing before it; a picture shown before its keyframe, or a run not learned yet,
    // is decoded from the keyframe before, which gives the whole run its references.
    if (r == 0) return {run.key, 0, 0};
    const Run& before = runs_[static_cast<size_t>(r - 1)];
    // When the earlier run's floor is not known, only frames from the requested run's base on are
    // taken as exact.
    const int first = before.floor >= 0 && runKnown(r - 1) ? before.floor : run.base;
    return {before.key, first, r};
}

// rank is the picture's place among those that came out of its run, so rank 2 in a run with base 3
// is frame 5. Once the numbering is settled, rank is ignored and the packet's existing number is
// returned.
int ofMovieIndex::learn(int run, int rank, int packet) {
    Run& r = runs_[static_cast<size_t>(run)];
    if (byTimestamps_ || r.done) return frameOf_[static_cast<size_t>(packet)];
    // More pictures than the run has frame packets would spill into the next run's numbers.
    if (rank >= r.size) return kUnknown;
    const int n = r.base + rank;
    int& slot = frames_[static_cast<size_t>(n)];
    // Both sides must be free, so that one packet never holds two frames and one frame never gets
    // two packets.
    if (slot == kUnknown && frameOf_[static_cast<size_t>(packet)] == kUnknown) {
        slot = packet;
        frameOf_[static_cast<size_t>(packet)] = n;
    }
    // A count that disagrees with an earlier one keeps what was learned first.
    if (slot != packet) return frameOf_[static_cast<size_t>(packet)];
    if (packet == r.key) r.floor = n;
    r.learned = std::max(r.learned, rank + 1);
    return n;
}

// Closes an output-order run: unfilled slots become kGap and keep their numbers, so the frames of
// later runs do not move.
void ofMovieIndex::finishRun(int run) {
    Run& r = runs_[static_cast<size_t>(run)];
    if (byTimestamps_ || r.done) return;
    // Whatever was not counted did not come out.
    for (int n = r.base; n < r.base + r.size; ++n)
        if (frames_[static_cast<size_t>(n)] == kUnknown) frames_[static_cast<size_t>(n)] = kGap;
    r.learned = r.size;
    r.done = true;
}

double ofMovieIndex::duration() const {
    // The frames' start times: presentation times where every frame has one, else decoding times.
    std::vector<int64_t> t;
    bool pts = true, dts = true;
    for (size_t p = 0; p < packets_.size(); ++p) {
        if (!holdsFrame(p)) continue;
        // With numbering by time, pictures without a frame number must not stretch the duration.
        if (byTimestamps_ && frameOf_[p] < 0) continue;
        pts = pts && packets_[p].hasPts;
        dts = dts && packets_[p].hasDts;
    }
    for (size_t p = 0; p < packets_.size() && (pts || dts); ++p) {
        if (!holdsFrame(p) || (byTimestamps_ && frameOf_[p] < 0)) continue;
        t.push_back(pts ? packets_[p].pts : packets_[p].dts);
    }
    std::sort(t.begin(), t.end());

    const size_t n = frames_.size();
    if (n == 0) return 0;
    const double tb = tbDen_ > 0 && tbNum_ > 0 ? static_cast<double>(tbNum_) / tbDen_ : 0;
    const bool haveRate = rateNum_ > 0 && rateDen_ > 0;
    if (haveRate && (t.empty() || tb <= 0)) return static_cast<double>(n) * rateDen_ / rateNum_;
    if (tb > 0 && haveRate) {
        // Constant rate when every step is one frame interval, give or take a tick of rounding.
        const double step = static_cast<double>(rateDen_) / rateNum_ / tb;
        bool constant = true;
        for (size_t i = 1; i < t.size() && constant; ++i)
            constant = std::fabs(static_cast<double>(t[i] - t[i - 1]) - step) <= 1.0;
        if (constant) return static_cast<double>(n) * rateDen_ / rateNum_;
    }
    double seconds = 0;
    if (tb > 0 && !t.empty()) {
        // A last frame of unstated length lasts as long as the one before it.
        int64_t last = 0;
        for (size_t p = packets_.size(); p-- > 0;)
            if (holdsFrame(p) && (pts ? packets_[p].pts : packets_[p].dts) == t.back()) last = packets_[p].duration;
        // Times 0, 40 and 100 in ticks of 1/1000 s with no stated length give a last frame of 60
        // ticks, and 0.16 s in all.
        if (last <= 0 && t.size() > 1) last = t[t.size() - 1] - t[t.size() - 2];
        seconds = static_cast<double>(t.back() - t.front() + std::max<int64_t>(last, 0)) * tb;
        if (t.size() == 1 && seconds <= 0 && haveRate) seconds = static_cast<double>(rateDen_) / rateNum_;
    }
    return seconds > 0 ? seconds : static_cast<double>(n) / kFallbackRate;
}
