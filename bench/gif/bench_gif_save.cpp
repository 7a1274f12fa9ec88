// Writing frames of 1920 x 1080 (10 by default) as an animated GIF with a palette per frame and no
// dithering: this encoder (quantising frames in parallel, and on one thread for reference) against ffmpeg
// (palettegen=stats_mode=single, paletteuse=new=1:dither=none) and ImageMagick (convert +dither -colors
// 256), all in one run. Prints the times, the ratios and the peak memory of each save.
// Usage: bench_gif_save [FOLDER [FRAMES]]
//   FOLDER: where the files go and stay (default: a new folder under /tmp, removed afterwards)
//   FRAMES: number of frames (default 10); the one-thread reference runs for 10 frames or fewer only
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ofxGifEncoder.h"
#include "ofxGifFile.h"

extern char** environ;

namespace {

constexpr int W = 1920, H = 1080;
int N = 10;
constexpr size_t FRAME_BYTES = static_cast<size_t>(W) * H * 3;

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A value in kB from /proc/self/status ("VmRSS", "VmHWM").
long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key) + 1);
    return -1;
}
// Sets the peak resident size back to the current one.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

bool haveProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a command line with sh, output discarded; returns the seconds taken and the child's peak memory.
bool runTimed(const std::string& cmd, double& seconds, long& peakKb) {
    std::string line = cmd + " >/dev/null 2>&1";
    const char* argv[] = {"sh", "-c", line.c_str(), nullptr};
    double t0 = now();
    pid_t pid;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) return false;
    seconds = now() - t0;
    peakKb = ru.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// N frames of moving picture: ffmpeg's test source when ffmpeg is there, otherwise a synthetic pattern.
std::vector<std::vector<unsigned char>> makeFrames(const std::string& dir) {
    std::vector<std::vector<unsigned char>> frames(N, std::vector<unsigned char>(FRAME_BYTES));
    std::string raw = dir + "/source.rgb";
    double s;
    long kb;
    if (haveProgram("ffmpeg") &&
        runTimed("ffmpeg -y -v error -f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v " + std::to_string(N) +
                     " -f rawvideo -pix_fmt rgb24 '" + raw + "'",
                 s, kb)) {
        std::ifstream in(raw, std::ios::binary);
        for (auto& f : frames) in.read(reinterpret_cast<char*>(f.data()), static_cast<std::streamsize>(f.size()));
        if (in) return frames;
    }
    for (int i = 0; i < N; ++i)
        for (size_t p = 0; p < FRAME_BYTES; ++p)
            frames[i][p] = static_cast<unsigned char>(((p % (W * 3)) / 3 + p / (W * 3) * (p % 3 + 1) + i * 9) & 0xff);
    std::ofstream out(raw, std::ios::binary);
    for (auto& f : frames) out.write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
    return frames;
}

struct Waiter {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    void onGifSaved(const void*, std::string&) {
        std::lock_guard<std::mutex> g(m);
        done = true;
        cv.notify_all();
    }
};

// One line of results; with a reference, the ratio of this time to the encoder's (above 1: the encoder
// is faster).
void row(const char* name, double seconds, long peakKb, double reference) {
    std::printf("%-30s %7.2f s", name, seconds);
    if (peakKb >= 0) std::printf("   peak %7.1f MB", peakKb / 1024.0);
    else std::printf("   %15s", "");
    if (reference > 0) std::printf("   time / encoder's = %.2f", seconds / reference);
    std::printf("\n");
}

// The same write with one quantiser thread: the reference for the parallel speed-up and the bytes.
void oneThreadReference(const std::vector<std::vector<unsigned char>>& frames, const std::string& dir,
                        double encoderSeconds) {
    std::vector<ofxGifFrame> copies(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) copies[i] = {frames[i], W, H, 1.0f / 25};
    std::string error;
    double t0 = now();
    ofxGifWriteFile(copies, dir + "/sequential.gif", 256, 1, error);
    row("kelvora encoder (one thread)", now() - t0, -1, encoderSeconds);
    const std::string cmp = "cmp -s '" + dir + "/encoder.gif' '" + dir + "/sequential.gif'";
    std::printf("  parallel file identical to one-thread file: %s\n", std::system(cmp.c_str()) == 0 ? "yes" : "NO");
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const std::string dir =
        argc > 1 ? argv[1] : (fs::temp_directory_path() / ("bench_gif_" + std::to_string(getpid()))).string();
    if (argc > 2) N = std::max(1, std::atoi(argv[2]));
    fs::create_directories(dir);
    std::printf("%d frames of %dx%d, %u hardware threads, files in %s\n", N, W, H,
                std::thread::hardware_concurrency(), dir.c_str());
    auto frames = makeFrames(dir);

    // This encoder, as the program uses it: addFrame, save, wait for the event.
    Waiter waiter;
    ofAddListener(ofxGifEncoder::OFX_GIF_SAVE_FINISHED, &waiter, &Waiter::onGifSaved);
    long rssBefore = statusKb("VmRSS");
    resetPeak();
    double t0 = now();
    bool ok;
    {
        ofxGifEncoder enc;
        enc.setup(W, H, 1.0f / 25, 256);
        for (auto& f : frames) enc.addFrame(f.data(), W, H, 24, 0);
        enc.save(dir + "/encoder.gif");
        std::unique_lock<std::mutex> l(waiter.m);
        waiter.cv.wait(l, [&] { return waiter.done; });
        ok = enc.lastSaveSucceeded();
    }
    double encoderSeconds = now() - t0;
    long encoderPeak = statusKb("VmHWM") - rssBefore;
    ofRemoveListener(ofxGifEncoder::OFX_GIF_SAVE_FINISHED, &waiter, &Waiter::onGifSaved);
    if (!ok) {
        std::printf("the encoder's save failed\n");
        return 1;
    }

    std::printf("\n");
    row("kelvora encoder (parallel)", encoderSeconds, encoderPeak, 0);
    if (N <= 10) oneThreadReference(frames, dir, encoderSeconds);

    const std::string raw = "'" + dir + "/source.rgb'";
    double s;
    long kb;
    if (!haveProgram("ffmpeg")) {
        std::printf("ffmpeg is not installed: skipped\n");
    } else if (runTimed("ffmpeg -y -v error -f rawvideo -pix_fmt rgb24 -s 1920x1080 -r 25 -i " + raw +
                            " -filter_complex \"split[a][b];[a]palettegen=stats_mode=single[p];"
                            "[b][p]paletteuse=new=1:dither=none\" '" + dir + "/ffmpeg.gif'",
                        s, kb)) {
        row("ffmpeg (palette per frame)", s, kb, encoderSeconds);
    } else {
        std::printf("ffmpeg failed\n");
    }
    if (!haveProgram("convert")) {
        std::printf("ImageMagick's convert is not installed: skipped\n");
    } else if (runTimed("convert -size 1920x1080 -depth 8 -delay 4 rgb:" + raw + " +dither -colors 256 '" + dir +
                            "/convert.gif'",
                        s, kb)) {
        row("ImageMagick convert +dither", s, kb, encoderSeconds);
    } else {
        std::printf("ImageMagick's convert failed\n");
    }
    std::printf("(peak: the encoder's growth over the process's resident size before the save, the frame "
                "copies of %.1f MB included; the programs' whole peak resident size)\n",
                N * FRAME_BYTES / 1048576.0);
    if (argc <= 1) fs::remove_all(dir);
    return 0;
}
