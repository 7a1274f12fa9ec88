// A paced processing pass of the loop studio in the real window (GLFW, OpenGL; always under a private Xvfb,
// where Mesa's software renderer llvmpipe draws), at the start settings, on the
// 1920 x 1080 60 fps clip of bench_app_pass: the frames shown per second against the application's rate
// (the video's, 60), the video frames processed per second, the worst and the mean time of one frame's
// update and draw (every listener of both), and how much of that the software renderer takes: the time
// glFinish waits at the end of each draw for the frame's drawing to be done.
// Usage: bench_app_window [clip [seconds]]   (default: the clip bench_app_pass makes beside itself, the
// whole pass; with seconds, the measure stops after that long)
#include <GL/glew.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofScriptedDialogs.h"

namespace {
using clock_type = std::chrono::steady_clock;
double ms(clock_type::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A virtual display of the benchmark's own, whatever DISPLAY says, so that it never draws on the user's
// screen: Xvfb picks a free number and writes it to a pipe once it accepts connections. Its process id,
// or 0 when it did not start.
pid_t startDisplay() {
    int ready[2];
    if (pipe(ready) != 0) return 0;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    std::string number;
    char c;
    while (pid > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (pid <= 0 || number.empty()) {
        if (pid > 0) waitpid(pid, nullptr, 0);
        return 0;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    return pid;
}

// Ends the virtual display, then the process with status. The window system stays connected until the
// process ends, so the process ends without its exit handlers.
[[noreturn]] void endDisplayAndExit(pid_t display, int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    kill(display, SIGTERM);
    waitpid(display, nullptr, 0);
    _exit(status);
}

struct figures {
    double limitSeconds = 0;
    bool playing = false, done = false;
    clock_type::time_point passStart, frameStart;
    int firstVideoFrame = 0, lastVideoFrame = 0;
    long frames = 0;
    double worstFrame = 0, totalFrame = 0, worstFinish = 0, totalFinish = 0, seconds = 0;
    float appRate = 0;
};
figures result;

// The studio with playback started once its window has been built, and the measure of every frame.
class timedApp : public ofApp {
public:
    void update() override {
        if (!result.playing && videoLoaded && !needInitEnds && ofGetFrameNum() > 3) {
            timeline.play();
            result.playing = true;
            result.passStart = clock_type::now();
            result.firstVideoFrame = videoPlayer.getCurrentFrame();
            result.appRate = ofGetTargetFrameRate();
        }
        ofApp::update();
    }
    void exit() override {
        ofRemoveListener(ofEvents().update, this, &timedApp::frameBegins, 0);
        ofRemoveListener(ofEvents().draw, this, &timedApp::frameEnds, 100000);
        ofApp::exit();
    }
    void frameBegins(ofEventArgs&) { result.frameStart = clock_type::now(); }
    void frameEnds(ofEventArgs&) {
        const auto before = clock_type::now();
        glFinish();
        const auto after = clock_type::now();
        if (!result.playing || result.done) return;
        const double frame = ms(after - result.frameStart), finish = ms(after - before);
        ++result.frames;
        result.totalFrame += frame;
        result.worstFrame = std::max(result.worstFrame, frame);
        result.totalFinish += finish;
        result.worstFinish = std::max(result.worstFinish, finish);
        result.seconds = ms(after - result.passStart) / 1000.0;
        result.lastVideoFrame = reachedEnd ? videoPlayer.getTotalNumFrames() : videoPlayer.getCurrentFrame();
        if (reachedEnd || (result.limitSeconds > 0 && result.seconds >= result.limitSeconds)) {
            result.done = true;
            ofExit();
        }
    }
};
}  // namespace

int main(int argc, char** argv) {
    const std::string clip =
        argc > 1 ? argv[1]
                 : (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "bench-app-pass-1080p60-swing.mp4")
                       .string();
    if (!std::filesystem::exists(clip)) {
        std::fprintf(stderr, "bench_app_window: no clip %s (bench_app_pass makes it)\n", clip.c_str());
        return 1;
    }
    result.limitSeconds = argc > 2 ? std::atof(argv[2]) : 0;
    const pid_t display = startDisplay();
    if (display == 0) {
        std::fprintf(stderr, "bench_app_window: no virtual display of its own (is Xvfb installed?)\n");
        return 1;
    }

    ofSetupOpenGL(1024, 768, 0);
    auto dialogs = std::make_shared<ofScriptedDialogs>();
    dialogs->answerLoad(std::filesystem::absolute(clip).string());
    ofSetDialogs(dialogs);
    auto* app = new timedApp;
    ofAddListener(ofEvents().update, app, &timedApp::frameBegins, 0);
    ofAddListener(ofEvents().draw, app, &timedApp::frameEnds, 100000);
    const int status = ofRunApp(app);  // destroys the application when its frame loop has ended
    if (status != 0 || result.frames == 0) {
        std::fprintf(stderr, "bench_app_window: no pass was measured\n");
        endDisplayAndExit(display, 1);
    }
    const double shown = result.frames / result.seconds;
    const double processed = (result.lastVideoFrame - result.firstVideoFrame) / result.seconds;
    const double meanFrame = result.totalFrame / result.frames, meanFinish = result.totalFinish / result.frames;
    std::printf("clip: %s, start settings, application rate %.0f per second\n", clip.c_str(), result.appRate);
    std::printf("pass: %.2f s, %ld frames shown, video frames %d to %d\n", result.seconds, result.frames,
                result.firstVideoFrame, result.lastVideoFrame);
    std::printf("frames shown per second: %.1f (goal: %.0f)\n", shown, result.appRate);
    std::printf("video frames processed per second: %.1f = %.2f x real time\n", processed,
                processed / result.appRate);
    std::printf("update + draw: worst %.2f ms, mean %.2f ms (a frame lasts %.2f ms)\n", result.worstFrame, meanFrame,
                1000.0 / result.appRate);
    std::printf("of which the renderer's drawing (glFinish): worst %.2f ms, mean %.2f ms = %.0f%% of the mean\n",
                result.worstFinish, meanFinish, 100.0 * meanFinish / meanFrame);
    endDisplayAndExit(display, 0);
}
