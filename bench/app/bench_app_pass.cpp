// One headless processing pass of the loop studio over a 20-second 1920 x 1080 60 fps H.264 clip with the
// widest settings (loop lengths 0.25 to 8 seconds, both movement limits on), unpaced: the frames processed
// per second against the video's own 60, the worst time of one frame's update and draw, and the peak
// memory of the process. The clip repeats a one-second stretch (colour bars with a small box that swings
// out and back in its first quarter second and rests for the rest), so loops are found all along it.
// Usage: bench_app_pass [clip]   (without a clip one is made once and kept beside the program)
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ofApp.h"
#include "ofHeadless.h"
#include "ofTestVideo.h"

namespace {
using clock_type = std::chrono::steady_clock;

std::string makeClip() {
    // Kept beside the program, in the build folder, for the next run.
    const std::string path =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "bench-app-pass-1080p60-swing.mp4").string();
    if (std::filesystem::exists(path)) return path;
    std::printf("making %s ...\n", path.c_str());
    std::fflush(stdout);
    const int status = ofRunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                     "smptehdbars=size=1920x1080:rate=60:duration=1[bars];"
                                     "color=c=white:size=80x80:rate=60:duration=1[box];"
                                     "[bars][box]overlay=x='900+400*sin(PI*min(4*t,1))':y=500:eval=frame,"
                                     "loop=loop=19:size=60:start=0",
                                     "-c:v", "libx264", "-preset", "veryfast", "-g", "120", "-pix_fmt", "yuv420p",
                                     path});
    return status == 0 ? path : std::string();
}

// Counts the loops the runs find, before any near-duplicate removal (worker thread).
struct foundCounter {
    std::atomic<int> count{0};
    void onFound(loopFoundEventArgs&) { ++count; }
};

double ms(clock_type::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
}  // namespace

int main(int argc, char** argv) {
    const std::string clip = argc > 1 ? argv[1] : makeClip();
    if (clip.empty()) {
        std::fprintf(stderr, "bench_app_pass: no clip\n");
        return 1;
    }

    ofHeadlessRunner runner(1024, 768);
    ofApp app;
    runner.dialogs().answerLoad(std::filesystem::absolute(clip).string());
    runner.start(&app);
    runner.step(2);
    if (!app.videoLoaded) {
        std::fprintf(stderr, "bench_app_pass: the clip did not load\n");
        return 1;
    }

    // The widest settings, as the panel sets them.
    app.lengthRangeSlider->setValueHigh(8.0f);
    app.lengthRangeSlider->setValueLow(0.25f);
    app.minLoopLength = static_cast<int>(app.minLoopSeconds * app.videoFps);
    app.maxLoopLength = static_cast<int>(app.videoFps * app.maxLoopSeconds);
    app.useMinMovement = true;
    app.useMaxMovement = true;
    app.needInitEnds = true;
    runner.step();

    foundCounter found;
    ofAddListener(app.loopWorker.findEvents.foundLoopEvent, &found, &foundCounter::onFound, 200);
    const int frames = app.videoPlayer.getTotalNumFrames();
    double worst = 0;
    long steps = 0;
    runner.key(' ');
    const auto start = clock_type::now();
    while (!app.reachedEnd) {
        const auto before = clock_type::now();
        runner.step();
        worst = std::max(worst, ms(clock_type::now() - before));
        ++steps;
    }
    const double seconds = ms(clock_type::now() - start) / 1000.0;
    while (!app.loopWorker.isThreadDone() || app.newLoopFound) runner.step();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double processed = frames / seconds;
    std::printf("clip: %s, %d frames at %.2f fps, loop lengths %d to %d frames, both movement limits on\n",
                clip.c_str(), frames, app.videoFps, app.minLoopLength, app.maxLoopLength);
    std::printf("pass: %.2f s, %ld application frames, %d loops found, %zu kept\n", seconds, steps,
                found.count.load(), app.loops.size());
    std::printf("frames processed per second: %.1f = %.2f x real time (goal: at least 2.00 x)\n", processed,
                processed / app.videoFps);
    std::printf("worst update + draw: %.2f ms\n", worst);
    std::printf("peak memory: %.1f MiB\n", usage.ru_maxrss / 1024.0);
    runner.finish();
    ofRemoveListener(app.loopWorker.findEvents.foundLoopEvent, &found, &foundCounter::onFound, 200);
    return 0;
}
