// Saving 24 frames of a generated clip with camera-like content (ffmpeg's testsrc2 with noise added) as
// an animated GIF with a palette per frame and no dithering, at 1920x1080 and at 640x480: this encoder
// (as the program uses it: addFrame, save, the finished event) against ffmpeg (palettegen=stats_mode=single,
// paletteuse=new=1:dither=none) and ImageMagick (convert +dither -colors 256), all in one run. Prints per
// size the wall time, the CPU time (user + system, all threads) and the peak memory of each, the ratios
// to the encoder's, and the colour reduction the encoder used.
// Goals: the encoder's time at most half that of the faster of ffmpeg and ImageMagick; its CPU time at
// most 1.2 times ffmpeg's on a machine with AVX2 only.
// Usage: bench_gif_save [FOLDER [FRAMES]]
//   FOLDER: where the files go and stay (default: a new folder under /tmp, removed afterwards)
//   FRAMES: number of frames (default 24)
#include <malloc.h>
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
#include "ofxGifQuantizer.h"

extern char** environ;

namespace {


int N = 24;

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }
double cpuSeconds(const rusage& ru) { return seconds(ru.ru_utime) + seconds(ru.ru_stime); }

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

struct Measure {
    bool ok = false;
    double wall = 0, cpu = 0;
    long peakKb = -1;
};

// Runs a command line with sh, output discarded: its wall and CPU time and its peak memory.
Measure runTimed(const std::string& cmd) {
    Measure m;
    std::string line = cmd + " >/dev/null 2>&1";
    const char* argv[] = {"sh", "-c", line.c_str(), nullptr};
    double t0 = now();
    pid_t pid;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return m;
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) return m;
    m.wall = now() - t0;
    m.cpu = cpuSeconds(ru);
    m.peakKb = ru.ru_maxrss;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

std::string size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// N frames of the clip at w x h, RGB, as a raw file and in memory.
std::vector<std::vector<unsigned char>> makeFrames(int w, int h, const std::string& raw) {
    const std::string graph = "testsrc2=size=" + size(w, h) + ":rate=25,noise=alls=12:allf=t";
    if (!runTimed("ffmpeg -y -v error -f lavfi -i '" + graph + "' -frames:v " + std::to_string(N) +
                  " -f rawvideo -pix_fmt rgb24 '" + raw + "'")
             .ok)
        return {};
    std::vector<std::vector<unsigned char>> frames(N, std::vector<unsigned char>(static_cast<size_t>(w) * h * 3));
    std::ifstream in(raw, std::ios::binary);
    for (auto& f : frames) in.read(reinterpret_cast<char*>(f.data()), static_cast<std::streamsize>(f.size()));
    return in ? frames : std::vector<std::vector<unsigned char>>();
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

// This encoder as the program uses it; the peak is the growth over the resident size before the frames
// were added, their copies included.
Measure encoderSave(const std::vector<std::vector<unsigned char>>& frames, int w, int h, const std::string& path) {
    Measure m;
    Waiter waiter;
    ofAddListener(ofxGifEncoder::OFX_GIF_SAVE_FINISHED, &waiter, &Waiter::onGifSaved);
    malloc_trim(0);  // what an earlier save freed must not count as room for this one
    const long rssBefore = statusKb("VmRSS");
    resetPeak();
    rusage r0{}, r1{};
    getrusage(RUSAGE_SELF, &r0);
    const double t0 = now();
    {
        ofxGifEncoder enc;
        enc.setup(w, h, 1.0f / 25, 256);
        for (auto& f : frames) enc.addFrame(const_cast<unsigned char*>(f.data()), w, h, 24, 0);
        enc.save(path);
        std::unique_lock<std::mutex> l(waiter.m);
        waiter.cv.wait(l, [&] { return waiter.done; });
        l.unlock();
        m.ok = enc.lastSaveSucceeded();
    }
    m.wall = now() - t0;
    getrusage(RUSAGE_SELF, &r1);
    m.cpu = cpuSeconds(r1) - cpuSeconds(r0);
    m.peakKb = statusKb("VmHWM") - rssBefore;
    ofRemoveListener(ofxGifEncoder::OFX_GIF_SAVE_FINISHED, &waiter, &Waiter::onGifSaved);
    return m;
}

void row(const char* name, const Measure& m, const Measure& encoder) {
    if (!m.ok) {
        std::printf("  %-30s failed or not installed\n", name);
        return;
    }
    std::printf("  %-30s %7.2f s   CPU %7.2f s   peak %7.1f MB", name, m.wall, m.cpu, m.peakKb / 1024.0);
    if (&m != &encoder)
        std::printf("   encoder's time / this = %.2f, encoder's CPU / this = %.2f", encoder.wall / m.wall,
                    encoder.cpu / m.cpu);
    std::printf("\n");
}

void benchSize(int w, int h, const std::string& dir) {
    const std::string raw = dir + "/source-" + size(w, h) + ".rgb";
    const auto frames = makeFrames(w, h, raw);
    if (frames.empty()) {
        std::printf("%s: ffmpeg could not make the frames, skipped\n", size(w, h).c_str());
        return;
    }
    std::printf("\n%d frames of %s:\n", N, size(w, h).c_str());
    const Measure enc = encoderSave(frames, w, h, dir + "/encoder-" + size(w, h) + ".gif");
    Measure ff, im;
    if (haveProgram("ffmpeg"))
        ff = runTimed("ffmpeg -y -v error -f rawvideo -pix_fmt rgb24 -s " + size(w, h) + " -r 25 -i '" + raw +
                      "' -filter_complex \"split[a][b];[a]palettegen=stats_mode=single[p];"
                      "[b][p]paletteuse=new=1:dither=none\" '" + dir + "/ffmpeg-" + size(w, h) + ".gif'");
    if (haveProgram("convert"))
        im = runTimed("convert -size " + size(w, h) + " -depth 8 -delay 4 'rgb:" + raw + "' +dither -colors 256 '" +
                      dir + "/convert-" + size(w, h) + ".gif'");
    row("kelvora encoder", enc, enc);
    row("ffmpeg (palette per frame)", ff, enc);
    row("ImageMagick convert +dither", im, enc);
    if (!enc.ok) return;
    double fastest = 0;
    for (const Measure* m : {&ff, &im})
        if (m->ok && (fastest == 0 || m->wall < fastest)) fastest = m->wall;
    if (fastest > 0)
        std::printf("  goal: encoder's time / the faster one's = %.2f (at most 0.50)\n", enc.wall / fastest);
    if (ff.ok) std::printf("  goal: encoder's CPU / ffmpeg's = %.2f (at most 1.20 with AVX2 only)\n", enc.cpu / ff.cpu);
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const std::string dir =
        argc > 1 ? argv[1] : (fs::temp_directory_path() / ("bench_gif_" + std::to_string(getpid()))).string();
    if (argc > 2) N = std::max(1, std::atoi(argv[2]));
    fs::create_directories(dir);
    std::printf("GIF save, %u hardware threads, files in %s\ncolour reduction: our NeuQuant, %s path\n",
                std::thread::hardware_concurrency(), dir.c_str(), ofxGifSimdName(ofxGifQuantizerSimd()));
    if (!haveProgram("ffmpeg")) {
        std::printf("ffmpeg is not installed: it makes the frames, nothing to measure\n");
        return 1;
    }
    benchSize(1920, 1080, dir);
    benchSize(640, 480, dir);
    std::printf("\n(peak: the encoder's growth over the process's resident size before the save, the frame "
                "copies included; the programs' whole peak resident size)\n");
    if (argc <= 1) fs::remove_all(dir);
    return 0;
}
