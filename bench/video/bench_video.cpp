// Decoding speed of the pixel player, each figure measured in this run against a reference:
//  1. sequential decode to RGB of a 1920x1080 H.264 clip (nextFrame + update + getPixels) against
//     `ffmpeg -threads N -i clip -f null -pix_fmt rgb24 -` on the same file (goal: ratio >= 0.9);
//  2. the comparison window's walk (read n + L, set back to n, L = 120): decoded frames per step
//     (goal <= 1.05) and steps per second against the sequential decode of 1. (goal >= 0.9);
//  3. the capture's worst case on a long-GOP clip (setFrame(s - 1), update, nextFrame, update, read for
//     random s) against decoding one whole group of frames.
// Usage: bench_video [frames] (default 300). The clips are made with the ffmpeg command at start.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "ofMovieDecoder.h"
#include "ofQTKitPlayer.h"
#include "ofTestVideo.h"

namespace {
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

std::string makeClip(const std::string& name, int frames, const std::string& gop) {
    const std::string path = ofTestTempDir() + "/" + name + ".mp4";
    const int rc = ofRunProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "testsrc2=size=1920x1080:rate=30", "-vf", "noise=alls=12:allf=t", "-frames:v",
                                 std::to_string(frames), "-c:v", "libx264", "-preset", "veryfast", "-bf", "3", "-g",
                                 gop, "-keyint_min", gop, "-sc_threshold", "0", "-pix_fmt", "yuv420p", path});
    return rc == 0 ? path : "";
}

// One run of the ffmpeg command over the clip: seconds.
double ffmpegRun(const std::string& clip) {
    const std::string threads = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
    auto t0 = Clock::now();
    ofRunProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-threads", threads, "-i", clip, "-f", "null",
                  "-pix_fmt", "rgb24", "-"});
    return seconds(t0, Clock::now());
}

unsigned checksum(ofQTKitPlayer& p) {
    const unsigned char* px = p.getPixels();
    return px ? px[0] + px[p.getPixelsRef().size() / 2] : 0;
}

// One sequential pass through the player, load included as ffmpeg's includes its start: seconds.
double playerRun(const std::string& clip, unsigned& sink) {
    auto t0 = Clock::now();
    ofQTKitPlayer p;
    p.loadMovie(clip);
    p.setFrame(0);
    p.update();
    while (p.getCurrentFrame() < p.getTotalNumFrames()) {
        sink += checksum(p);
        p.nextFrame();
        p.update();
    }
    return seconds(t0, Clock::now());
}
// The comparison window's walk: the window is built by stepping through frames 0 .. L - 1, as the
// program does; then each step reads frame n + L and sets the player back to n without reading. Only
// the steps are timed: seconds.
double walkRun(const std::string& clip, int L, unsigned& sink) {
    ofQTKitPlayer p;
    p.loadMovie(clip);
    p.setFrame(0);
    p.update();
    for (int f = 0; f < L; ++f) {
        sink += checksum(p);
        p.nextFrame();
        p.update();
    }
    p.setFrame(0);
    p.update();
    const int steps = p.getTotalNumFrames() - L;
    auto t0 = Clock::now();
    for (int n = 0; n < steps; ++n) {
        p.setFrame(n + L);
        p.update();
        sink += checksum(p);
        p.setFrame(n);
        p.update();
    }
    return seconds(t0, Clock::now());
}
}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(130, std::atoi(argv[1])) : 300;
    const std::string clip = makeClip("clip1080", frames, "250");
    const std::string longGop = makeClip("longgop1080", frames, std::to_string(frames));
    if (clip.empty() || longGop.empty()) {
        std::fprintf(stderr, "bench_video: could not make the clips with ffmpeg\n");
        return 1;
    }
    unsigned sink = 0;

    {
        auto t0 = Clock::now();
        ofQTKitPlayer p;
        p.loadMovie(clip);
        std::printf("load (index of %d frames): %.1f ms\n", p.getTotalNumFrames(), 1000 * seconds(t0, Clock::now()));
    }

    // Runs of the two alternate, so that a change in the machine's load touches both; best of each.
    double refTime = 1e30, seqTime = 1e30;
    for (int i = 0; i < 4; ++i) {
        refTime = std::min(refTime, ffmpegRun(clip));
        seqTime = std::min(seqTime, playerRun(clip, sink));
    }
    const double ref = frames / refTime, seq = frames / seqTime;
    std::printf("sequential 1920x1080 H.264 to RGB: player %.1f fps, ffmpeg %.1f fps, ratio %.3f (goal >= 0.9)\n",
                seq, ref, seq / ref);

    {
        // The walk against sequential passes made right beside it, best of a few of each.
        const int L = 120, steps = frames - L;
        double walkTime = 1e30, seqBeside = 1e30, perStep = 0;
        for (int i = 0; i < 3; ++i) {
            seqBeside = std::min(seqBeside, playerRun(clip, sink));
            const uint64_t d0 = ofMovieDecodedFrames();
            walkTime = std::min(walkTime, walkRun(clip, L, sink));
            perStep = static_cast<double>(ofMovieDecodedFrames() - d0 - L) / steps;
        }
        const double stepsPerSecond = steps / walkTime, framesPerSecond = frames / seqBeside;
        std::printf("window walk (L = %d, %d steps): %.3f decodes per step (goal <= 1.05), %.1f steps/s against "
                    "%.1f sequential fps, ratio %.3f (goal >= 0.9)\n",
                    L, steps, perStep, stepsPerSecond, framesPerSecond, stepsPerSecond / framesPerSecond);
    }

    {
        ofQTKitPlayer p;
        p.loadMovie(longGop);
        const int n = p.getTotalNumFrames();
        // One whole group: frame 0 (the only keyframe) to the last frame, stepping.
        auto t0 = Clock::now();
        p.setFrame(0);
        p.update();
        while (p.getCurrentFrame() < n) {
            sink += checksum(p);
            p.nextFrame();
            p.update();
        }
        const double gop = seconds(t0, Clock::now());
        std::mt19937 rng(7);
        double total = 0, worst = 0;
        const int trials = 12;
        for (int i = 0; i < trials; ++i) {
            const int s = 1 + static_cast<int>(rng() % static_cast<unsigned>(n - 1));
            // Leave the player elsewhere first, so that each capture starts from a seek.
            p.setFrame(0);
            p.update();
            sink += checksum(p);
            auto c0 = Clock::now();
            p.setFrame(s - 1);
            p.update();
            p.nextFrame();
            p.update();
            sink += checksum(p);
            const double c = seconds(c0, Clock::now());
            total += c;
            worst = std::max(worst, c);
        }
        std::printf("capture start on a %d-frame group: mean %.1f ms, worst %.1f ms; one group decodes in %.1f ms; "
                    "mean/group %.3f, worst/group %.3f\n",
                    n, 1000 * total / trials, 1000 * worst, 1000 * gop, total / trials / gop, worst / gop);
    }
    std::printf("(checksum %u)\n", sink);
    return 0;
}
