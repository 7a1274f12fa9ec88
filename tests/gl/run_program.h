// Starting a helper program (xdotool, the window probe) from a test that runs other threads: posix_spawn
// allocates nothing between fork and exec, so a lock held by another thread cannot hang the child. Also
// waiting for what such a program writes, the display the display tests may use, and how they end where
// they cannot run.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// Runs argv[0] (searched in PATH) with its arguments, standard output to /dev/null; returns its exit
// status, or -1 when it could not start or did not exit normally.
inline int runProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (err != 0 || waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits up to seconds for the file at path to hold text; true when it does.
inline bool waitForText(const std::string& path, const std::string& text, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        std::ifstream f(path);
        if (std::string(std::istreambuf_iterator<char>(f), {}).find(text) != std::string::npos) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// True when the program is found in PATH.
inline bool haveProgram(const std::string& name) {
    return runProgram({"sh", "-c", "command -v \"$1\" >/dev/null", "sh", name}) == 0;
}

// Empty when the display tests can run here, else why not. They use only the private display that
// scripts/run-tests starts for its run and names in KELVORA_TEST_DISPLAY, never another one such as the
// user's own screen, into whose programs their keystrokes would go.
inline std::string whyNoTestDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* mine = std::getenv("KELVORA_TEST_DISPLAY");
    if (!mine || !*mine || !display || std::string(display) != mine)
        return std::getenv("KELVORA_TEST_SESSION")
                   ? "Xvfb is missing (scripts/install-deps installs it)"
                   : "no private display: run through scripts/run-tests, which starts Xvfb";
    if (!haveProgram("xdotool")) return "xdotool is missing (scripts/install-deps installs it)";
    return "";
}

// Ends a test that cannot run here (why is not empty) with a skip that says why; under CI (CI=true), whose
// machine has everything the suite needs, with a failure instead.
#define KELVORA_SKIP_OR_FAIL_IF(why)                                          \
    do {                                                                      \
        const std::string why_ = (why);                                       \
        if (!why_.empty()) {                                                  \
            const char* ci = std::getenv("CI");                               \
            if (ci && std::string(ci) == "true") FAIL() << why_ << " (CI=true)";\
            GTEST_SKIP() << why_;                                             \
        }                                                                     \
    } while (0)
