// Decoding speed and memory of the pixel player, each figure measured in this run against a reference:
//  1. sequential decode to RGB of a 1920x1080 H.264 clip (nextFrame + update + getPixels) against
//     `ffmpeg -threads N -i clip -f null -pix_fmt rgb24 -` on the same file (goal: ratio >= 0.9), for the
//     clip as encoded and for the same stream stamped in decoding order (pts = dts, frames counted in
//     the decoder's output order);
//  2. the comparison window's walk (read n + L, set back to n, L = 120) on both: decoded frames per step
//     (goal <= 1.05) and steps per second against the sequential decode of 1. (goal >= 0.9);
//  3. the capture's worst case on a long-GOP clip (setFrame(s - 1), update, nextFrame, update, read for
//     random s) against decoding one whole group of frames;
//  4. the peak memory and speed of a 3840x2160 pass, by one decoder and by four at once (the studio's
//     display, comparison, worker and timeline players), with FFmpeg's own thread count (one per core,
//     and one more: the players before) and with the players' count (the cores shared among the open
//     decoders, at least four each), against the ffmpeg command alone.
// Usage: bench_video [frames] (default 300). The clips are made with the ffmpeg command at start.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ofMovieDecoder.h"
#include "ofQTKitPlayer.h"
#include "ofTestVideo.h"

namespace {
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

std::string makeClip(const std::string& name, const std::string& size, int frames, const std::string& gop) {
    const std::string path = ofTestTempDir() + "/" + name + ".mp4";
    const int rc = ofRunProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "testsrc2=size=" + size + ":rate=30", "-vf", "noise=alls=12:allf=t", "-frames:v",
                                 std::to_string(frames), "-c:v", "libx264", "-preset", "veryfast", "-bf", "3", "-g",
                                 gop, "-keyint_min", gop, "-sc_threshold", "0", "-pix_fmt", "yuv420p", path});
    return rc == 0 ? path : "";
}

// The same stream with every packet's presentation time set to its decoding time.
std::string stampedInDecodingOrder(const std::string& clip) {
    const std::string path = ofTestTempDir() + "/ptsdts.mp4";
    const int rc = ofRunProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", clip, "-c", "copy",
                                 "-bsf:v", "setts=dts=DTS-STARTDTS:pts=DTS-STARTDTS", path});
    return rc == 0 ? path : "";
}

std::string cores() { return std::to_string(std::max(1u, std::thread::hardware_concurrency())); }

// Runs a program to its end: seconds, and its peak resident memory in MB.
struct Run {
    double seconds = 0;
    double peakMb = 0;
};
Run measure(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) return {};
    return {seconds(t0, Clock::now()), static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// One run of the ffmpeg command over the clip: seconds.
double ffmpegRun(const std::string& clip) {
    return measure({"ffmpeg", "-hide_banner", "-loglevel", "error", "-threads", cores(), "-i", clip, "-f", "null",
                    "-pix_fmt", "rgb24", "-"})
        .seconds;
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

void sequentialAndWalk(const char* what, const std::string& clip, int frames, unsigned& sink) {
    // Runs of the two alternate, so that a change in the machine's load touches both; best of each.
    double refTime = 1e30, seqTime = 1e30;
    for (int i = 0; i < 4; ++i) {
        refTime = std::min(refTime, ffmpegRun(clip));
        seqTime = std::min(seqTime, playerRun(clip, sink));
    }
    const double ref = frames / refTime, seq = frames / seqTime;
    std::printf("%s: sequential 1920x1080 H.264 to RGB: player %.1f fps, ffmpeg %.1f fps, ratio %.3f (goal >= 0.9)\n",
                what, seq, ref, seq / ref);

    // The walk against sequential passes made right beside it, best of a few of each.
    const int L = 120, steps = frames - L;
    double walkTime = 1e30, seqBeside = 1e30, perStep = 0;
    for (int i = 0; i < 3; ++i) {
        seqBeside = std::min(seqBeside, playerRun(clip, sink));
        const uint64_t d0 = ofMovieDecodedFrames();
        walkTime = std::min(walkTime, walkRun(clip, L, sink));
        // The decodes of loading (its first pictures) and of building the window are not steps.
        ofMovieDecoder probe;
        std::string error;
        const uint64_t d1 = ofMovieDecodedFrames();
        probe.open(clip, error);
        const uint64_t atLoad = ofMovieDecodedFrames() - d1;
        perStep = static_cast<double>(d1 - d0 - atLoad - L) / steps;
    }
    const double stepsPerSecond = steps / walkTime, framesPerSecond = frames / seqBeside;
    std::printf("%s: window walk (L = %d, %d steps): %.3f decodes per step (goal <= 1.05), %.1f steps/s against "
                "%.1f sequential fps, ratio %.3f (goal >= 0.9)\n",
                what, L, steps, perStep, stepsPerSecond, framesPerSecond, stepsPerSecond / framesPerSecond);
}

void captureOnLongGop(const std::string& longGop, unsigned& sink) {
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

// The child of a 4K pass: decoders decoders, each with threads decoding threads (0: FFmpeg's own count,
// kShareOfCores: the players' count), each decoding every frame in order on a thread of its own.
int pass4k(int threads, int decoders, const std::string& clip) {
    // Opened one after the other, as the studio opens them, then decoding at the same time.
    std::vector<ofMovieDecoder> open(static_cast<size_t>(decoders));
    for (ofMovieDecoder& d : open) {
        std::string error;
        if (!d.open(clip, error, threads)) return 1;
    }
    std::vector<std::thread> running;
    std::vector<int> failed(static_cast<size_t>(decoders), 0);
    for (int k = 0; k < decoders; ++k)
        running.emplace_back([&, k] {
            ofMovieDecoder& d = open[static_cast<size_t>(k)];
            ofPixels px;
            for (int f = 0; f < d.frameCount(); ++f)
                if (d.decode(f, px) != f) failed[static_cast<size_t>(k)] = 1;
        });
    for (auto& t : running) t.join();
    return std::count(failed.begin(), failed.end(), 1) == 0 ? 0 : 1;
}

void memoryOf4k(const std::string& clip, int frames) {
    const Run ffmpeg = measure({"ffmpeg", "-hide_banner", "-loglevel", "error", "-threads", cores(), "-i", clip, "-f",
                                "null", "-pix_fmt", "rgb24", "-"});
    std::printf("3840x2160 pass of %d frames: ffmpeg alone (-threads %s) peaks at %.0f MB, %.1f fps\n", frames,
                cores().c_str(), ffmpeg.peakMb, frames / ffmpeg.seconds);
    for (int decoders : {1, 4}) {
        for (int threads : {0, ofMovieDecoder::kShareOfCores}) {
            // Best of two for the time; the peak is the larger.
            Run best{1e30, 0};
            for (int i = 0; i < 2; ++i) {
                const Run r = measure({"/proc/self/exe", "--pass4k", std::to_string(threads),
                                       std::to_string(decoders), clip});
                best.seconds = std::min(best.seconds, r.seconds);
                best.peakMb = std::max(best.peakMb, r.peakMb);
            }
            std::printf("  %d decoder%s, %s: peak %.0f MB, %.1f fps each\n", decoders, decoders > 1 ? "s at once" : "",
                        threads == 0 ? "before (FFmpeg's own thread count each)" : "after (the cores shared)",
                        best.peakMb, frames / best.seconds);
        }
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--pass4k") == 0)
        return pass4k(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
    const int frames = argc > 1 ? std::max(130, std::atoi(argv[1])) : 300;
    const std::string clip = makeClip("clip1080", "1920x1080", frames, "250");
    const std::string longGop = makeClip("longgop1080", "1920x1080", frames, std::to_string(frames));
    const std::string ptsDts = clip.empty() ? "" : stampedInDecodingOrder(clip);
    const int frames4k = 60;
    const std::string clip4k = makeClip("clip2160", "3840x2160", frames4k, "250");
    if (clip.empty() || longGop.empty() || ptsDts.empty() || clip4k.empty()) {
        std::fprintf(stderr, "bench_video: could not make the clips with ffmpeg\n");
        return 1;
    }
    unsigned sink = 0;

    for (const auto& [name, path] : {std::pair{"as encoded", clip}, std::pair{"pts = dts", ptsDts}}) {
        auto t0 = Clock::now();
        ofQTKitPlayer p;
        p.loadMovie(path);
        std::printf("%s: load (index of %d frames): %.1f ms\n", name, p.getTotalNumFrames(),
                    1000 * seconds(t0, Clock::now()));
    }
    sequentialAndWalk("as encoded", clip, frames, sink);
    sequentialAndWalk("pts = dts", ptsDts, frames, sink);
    captureOnLongGop(longGop, sink);
    memoryOf4k(clip4k, frames4k);
    std::printf("(checksum %u)\n", sink);
    return 0;
}
