// Headless processing passes of the loop studio, unpaced, over 20-second H.264 clips with periodic motion
// (colour bars with a box that swings once a second, so that a loop is found at nearly every frame):
// 1280 x 720 at 30 fps with 300-frame groups of pictures, and 1920 x 1080 at 60 fps. Each clip is passed
// at the start settings (0.5 to 2 s, Min Movement on) and at the widest (0.25 to 8 s, both movement limits
// on). For each pass: the frames processed per second as a ratio to the video's own rate, the frames
// decoded per video frame (by the players, once the timeline's strip has its thumbnails, against the goal
// of 2 plus the first filling of the comparison window), the worst time of one frame's update and draw,
// and the peak memory of the process during the pass.
// Usage: bench_app_pass [clip [start|widest]]   (with a clip, only that one is passed, at both settings or
// the one named; without, the two clips are made once and kept beside the program)
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ofApp.h"
#include "ofHeadless.h"
#include "ofMovieDecoder.h"
#include "ofTestVideo.h"

namespace {
using clock_type = std::chrono::steady_clock;

struct clipSpec {
    const char* name;
    int width, height, fps;
    const char* groupArgs;  // x264 parameters for the groups of pictures
};

const clipSpec clips[] = {
    {"720p30-gop300", 1280, 720, 30, "keyint=300:min-keyint=300:scenecut=0"},
    {"1080p60", 1920, 1080, 60, "keyint=120:min-keyint=120:scenecut=0"},
};

std::string makeClip(const clipSpec& c) {
    // Kept beside the program, in the build folder, for the next run.
    const std::string path = (std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                              (std::string("bench-app-pass-") + c.name + "-swing.mp4"))
                                 .string();
    if (std::filesystem::exists(path)) return path;
    std::printf("making %s ...\n", path.c_str());
    std::fflush(stdout);
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const std::string rate = std::to_string(c.fps);
    const int box = c.height / 8;
    const std::string graph = "smptehdbars=size=" + size + ":rate=" + rate + ":duration=20[bars];" +
                              "color=c=white:size=" + std::to_string(box) + "x" + std::to_string(box) + ":rate=" +
                              rate + ":duration=20[box];" + "[bars][box]overlay=x='" + std::to_string(c.width / 2) +
                              "+" + std::to_string(c.width / 4) + "*sin(2*PI*t)':y=" + std::to_string(c.height / 3) +
                              ":eval=frame";
    const int status = ofRunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", graph, "-c:v", "libx264",
                                     "-preset", "veryfast", "-x264-params", c.groupArgs, "-pix_fmt", "yuv420p",
                                     path});
    return status == 0 ? path : std::string();
}

// Counts the loops the runs find, before any near-duplicate removal (worker thread).
struct foundCounter {
    std::atomic<int> count{0};
    void onFound(loopFoundEventArgs&) { ++count; }
};

double ms(clock_type::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The peak resident memory of the process since the last reset, in MiB (Linux).
double peakMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct settingsSpec {
    const char* key;
    const char* name;
    float low, high;
    bool useMaxMovement;
};
const settingsSpec settings[] = {
    {"start", "start settings (0.5 to 2 s, Min Movement on)", 0.5f, 2.0f, false},
    {"widest", "widest settings (0.25 to 8 s, both movement limits on)", 0.25f, 8.0f, true},
};

bool runPass(const std::string& clip, const settingsSpec& s) {
    ofHeadlessRunner runner(1024, 768);
    ofApp app;
    runner.dialogs().answerLoad(std::filesystem::absolute(clip).string());
    runner.start(&app);
    runner.step(2);
    if (!app.videoLoaded) {
        std::fprintf(stderr, "bench_app_pass: %s did not load\n", clip.c_str());
        return false;
    }

    // The timeline's strip decodes its thumbnails on a thread of its own once it is first drawn: let it
    // finish, so that the decodes counted are the players'.
    uint64_t decodedSoFar = ~0ull;
    for (int i = 0; i < 100 && ofMovieDecodedFrames() != decodedSoFar; ++i) {
        decodedSoFar = ofMovieDecodedFrames();
        runner.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    // The settings, as the panel sets them.
    app.lengthRangeSlider->setValueHigh(s.high);
    app.lengthRangeSlider->setValueLow(s.low);
    app.minLoopLength = static_cast<int>(app.minLoopSeconds * app.videoFps);
    app.maxLoopLength = static_cast<int>(app.videoFps * app.maxLoopSeconds);
    app.useMinMovement = true;
    app.useMaxMovement = s.useMaxMovement;
    app.needInitEnds = true;
    resetPeak();
    const uint64_t decodedBefore = ofMovieDecodedFrames();
    runner.step();  // the first filling of the window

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
    const double decoded = static_cast<double>(ofMovieDecodedFrames() - decodedBefore);
    const double peak = peakMiB();

    const double processed = frames / seconds;
    std::printf("%s, %d frames at %.2f fps, %s: loop lengths %d to %d frames\n", clip.c_str(), frames, app.videoFps,
                s.name, app.minLoopLength, app.maxLoopLength);
    std::printf("  pass: %.2f s, %ld application frames, %d loops found, %zu kept\n", seconds, steps,
                found.count.load(), app.loops.size());
    std::printf("  frames processed per second: %.1f = %.2f x real time (goal: at least 2.00 x)\n", processed,
                processed / app.videoFps);
    std::printf("  decodes per video frame, by the players: %.2f (goal: at most %.2f, 2 plus the first filling)\n",
                decoded / frames,
                2.0 + static_cast<double>(app.maxLoopLength) / frames);
    std::printf("  worst update + draw: %.2f ms\n", worst);
    std::printf("  peak memory during the pass: %.1f MiB\n", peak);
    std::fflush(stdout);
    runner.finish();
    ofRemoveListener(app.loopWorker.findEvents.foundLoopEvent, &found, &foundCounter::onFound, 200);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> paths;
    if (argc > 1) {
        paths.push_back(argv[1]);
    } else {
        for (const clipSpec& c : clips) paths.push_back(makeClip(c));
    }
    for (const std::string& clip : paths) {
        if (clip.empty()) {
            std::fprintf(stderr, "bench_app_pass: no clip\n");
            return 1;
        }
        for (const settingsSpec& s : settings)
            if ((argc < 3 || std::string(argv[2]) == s.key) && !runPass(clip, s)) return 1;
    }
    return 0;
}
