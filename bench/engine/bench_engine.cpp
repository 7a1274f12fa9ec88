// The loop search and the loop capture of the worker.
// SearchWorstCase: one search of a 480-frame window in which every frame matches, shortest loop 15, both
// movement tests on (the maximum is reached exactly at the last candidate, so the run tests all 465
// candidates and ends without a capture); the counters give the literal search's time, measured in the
// same run, and the speed-up against it. SearchCommonCase: a window where few frames match, with the
// start settings; the counter gives its share of a 1/60 s frame. Capture: a 120-frame loop of a 1920x1080
// H.264 clip taken from the window's 271 x 152 thumbnails, in milliseconds per loop; beside it the time
// the window takes to make one thumbnail from a decoded frame, once per frame of the video, against
// OpenCV's bicubic resize of the same frame (the same bytes) measured in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include <opencv2/imgproc.hpp>

#include "kelvoraCompare.h"
#include "kelvoraThread.h"
#include "literal_search.h"
#include "ofQTKitPlayer.h"
#include "ofTestVideo.h"

namespace {
using clock_type = std::chrono::steady_clock;

double msSince(clock_type::time_point t) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - t).count();
}

// The movement messages go to standard output; keep them out of the report while timing.
class quietStdout {
public:
    quietStdout() {
        std::fflush(stdout);
        saved_ = dup(1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~quietStdout() {
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
    }

private:
    int saved_;
};

cv::Mat noise(std::mt19937& rng) {
    cv::Mat m(64, 64, CV_8UC1);
    for (int i = 0; i < 4096; ++i) m.data[i] = static_cast<unsigned char>(rng());
    return m;
}

// The first frame with a little noise: it matches the first frame at 80 percent.
cv::Mat nearCopy(const cv::Mat& base, std::mt19937& rng) {
    cv::Mat m = base.clone();
    for (int i = 0; i < 4096; ++i) m.data[i] = cv::saturate_cast<unsigned char>(base.data[i] + int(rng() % 7) - 3);
    return m;
}

float percentHitting(float v) {
    float m = v * 100.0f;
    for (int i = 0; i < 64 && m / 100.0f != v; ++i) m = std::nextafter(m, m / 100.0f < v ? INFINITY : -INFINITY);
    return m;
}

struct lists {
    std::vector<ofImage> thumbnails;  // the window's
    std::vector<std::vector<int>> loops;
    std::vector<std::vector<ofImage*>> loopFrames;
    std::vector<cv::Mat> loopStartMats;
    std::vector<int> loopFrameCounts, loopFrameIndex;
    std::vector<float> loopMatches;
    void clear() {
        for (auto& v : loopFrames)
            for (ofImage* t : v) delete t;
        loops.clear();
        loopFrames.clear();
        loopStartMats.clear();
        loopFrameCounts.clear();
        loopFrameIndex.clear();
        loopMatches.clear();
    }
    ~lists() { clear(); }
    void setup(kelvoraThread& w, std::vector<cv::Mat>& window, const literalSettings& s, ofQTKitPlayer* player,
               float tw, float th) {
        w.setup(&loops, &loopFrames, &loopStartMats, &loopFrameCounts, &loopFrameIndex, &loopMatches, tw, th,
                s.minLoopLength, s.startFrame, &window, &thumbnails, s.minMovement, s.maxMovement, s.matchPercent,
                s.useMinMovement, s.useMaxMovement, player);
    }
};

void SearchWorstCase(benchmark::State& state) {
    std::mt19937 rng(1);
    cv::Mat base = noise(rng);
    std::vector<cv::Mat> window{base};
    while (window.size() < 480) window.push_back(nearCopy(base, rng));
    literalSettings s;
    s.minLoopLength = 15;
    s.matchPercent = 80;
    s.useMinMovement = true;
    s.minMovement = 1;
    s.useMaxMovement = true;
    s.maxMovement = percentHitting(literalMovement(window, 478));  // 479 is just above it

    quietStdout quiet;
    double literalMs = 1e300;
    for (int i = 0; i < 3; ++i) {
        auto t = clock_type::now();
        literalResult r = literalCheckForLoop(window, s);
        literalMs = std::min(literalMs, msSince(t));
        if (r.output != "too much movement\n" || r.movements.size() != 465) state.SkipWithError("fixture");
    }
    kelvoraThread worker;
    lists l;
    double engineMs = 0;
    for (auto _ : state) {
        l.setup(worker, window, s, nullptr, 0, 0);
        auto t = clock_type::now();
        benchmark::DoNotOptimize(worker.checkForLoop());
        engineMs += msSince(t);
    }
    engineMs /= static_cast<double>(state.iterations());
    state.counters["literal_ms"] = literalMs;
    state.counters["engine_ms"] = engineMs;
    state.counters["speedup"] = literalMs / engineMs;
}
BENCHMARK(SearchWorstCase)->Unit(benchmark::kMillisecond);

void SearchCommonCase(benchmark::State& state) {
    std::mt19937 rng(2);
    cv::Mat base = noise(rng);
    std::vector<cv::Mat> window{base};
    while (window.size() < 480) window.push_back(window.size() % 150 == 0 ? nearCopy(base, rng) : noise(rng));
    literalSettings s;  // the start settings: accuracy 80, minimum movement on at 1 percent
    s.minLoopLength = 15;
    s.useMinMovement = true;
    s.minMovement = 1;
    // Make the last near copy fail the maximum, so that the run ends without a capture.
    s.useMaxMovement = true;
    s.maxMovement = percentHitting(literalMovement(window, 300));
    quietStdout quiet;
    kelvoraThread worker;
    lists l;
    double ms = 0;
    for (auto _ : state) {
        l.setup(worker, window, s, nullptr, 0, 0);
        auto t = clock_type::now();
        benchmark::DoNotOptimize(worker.checkForLoop());
        ms += msSince(t);
    }
    ms /= static_cast<double>(state.iterations());
    state.counters["engine_ms"] = ms;
    state.counters["share_of_frame"] = ms / (1000.0 / 60.0);
}
BENCHMARK(SearchCommonCase)->Unit(benchmark::kMillisecond);

void Capture(benchmark::State& state) {
    ofTestVideoSpec spec;
    spec.width = 1920;
    spec.height = 1080;
    spec.frames = 130;
    std::string path = ofMakeTestVideo(spec);
    ofQTKitPlayer player;
    if (path.empty() || !player.loadMovie(path, OF_QTKIT_DECODE_PIXELS_ONLY)) {
        state.SkipWithError("no test clip");
        return;
    }
    player.setSynchronousSeeking(true);
    player.play();
    player.setPaused(true);
    std::mt19937 rng(3);
    std::vector<cv::Mat> window(120, noise(rng));  // every frame matches: the loop is the whole window
    literalSettings s;
    s.startFrame = 5;
    s.minLoopLength = 1;
    kelvoraThread worker;
    lists l;
    // The window's thumbnails, made as each frame enters it: decoded before, so only the making is timed.
    player.setFrame(s.startFrame);
    player.update();
    double makeMs = 0, opencvMs = 0;
    for (int i = 0; i < 120; ++i) {
        const ofPixels& frame = player.getPixelsRef();
        auto t = clock_type::now();
        l.thumbnails.push_back(makeThumbnail(frame, 271, 152));
        makeMs += msSince(t);
        // The reference: OpenCV's own bicubic resize of the same frame.
        cv::Mat src(frame.getHeight(), frame.getWidth(), CV_8UC3, const_cast<unsigned char*>(frame.getPixels()));
        cv::Mat dst;
        t = clock_type::now();
        cv::resize(src, dst, cv::Size(271, 152), 0, 0, cv::INTER_CUBIC);
        opencvMs += msSince(t);
        player.nextFrame();
        player.update();
    }
    double ms = 0;
    for (auto _ : state) {
        l.setup(worker, window, s, &player, 271.0f, 152.0f);
        auto t = clock_type::now();
        worker.checkForLoop();
        ms += msSince(t);
        state.PauseTiming();
        if (l.loopFrameCounts.size() != 1 || l.loopFrameCounts[0] != 120) state.SkipWithError("no loop");
        l.clear();
        state.ResumeTiming();
    }
    state.counters["ms_per_loop"] = ms / static_cast<double>(state.iterations());
    state.counters["ms_per_window_thumbnail"] = makeMs / 120.0;
    state.counters["opencv_ms_per_thumbnail"] = opencvMs / 120.0;
    state.counters["thumbnail_speedup"] = opencvMs / makeMs;
}
BENCHMARK(Capture)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

BENCHMARK_MAIN();
