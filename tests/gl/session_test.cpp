#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ofTestVideo.h"
#include "run_program.h"

// scripts/run-tests runs the suite in a session of its own whatever the caller's environment names: its own
// virtual display, HOME, XDG folders and session bus, all removed at the end, also when the run fails or
// is interrupted. The caller here looks like a person's desktop session: a display (a second Xvfb that logs
// every client that connects), a HOME and XDG folders that must stay empty, a Wayland display and a bus.
namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The processes still running (not ended, waiting for their parent) whose environment names the session.
std::vector<pid_t> processesOfSession(const std::string& session) {
    using namespace std::string_literals;
    const std::string mark = "\0KELVORA_TEST_SESSION="s + session + "\0"s;  // entries end with a NUL each
    std::vector<pid_t> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = readFile(entry.path() / "stat");
        const size_t close = stat.rfind(") ");
        if (close == std::string::npos || stat[close + 2] == 'Z') continue;
        if (("\0"s + readFile(entry.path() / "environ")).find(mark) != std::string::npos)
            found.push_back(std::stoi(name));
    }
    return found;
}

// Starts argv with the given environment in a process group of its own; returns its pid, or -1.
pid_t spawnInGroup(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = -1;
    const int err = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    return err == 0 ? pid : -1;
}

int waitExit(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The user's display: an Xvfb of its own that logs each client connecting to it.
struct UserDisplay {
    std::string log, name;
    pid_t pid = -1;
    explicit UserDisplay(const std::string& dir) : log(dir + "/user-x.log") {
        const std::string number = dir + "/user-x.display";
        const char* server = "exec Xvfb -displayfd 3 -audit 4 -screen 0 640x480x24 -nolisten tcp 3>\"$1\" 2>\"$2\"";
        pid = spawnInGroup({"sh", "-c", server, "sh", number, log},
                           {"PATH=" + std::string(std::getenv("PATH"))});
        if (pid > 0 && waitForText(number, "\n", 60)) {
            const std::string line = readFile(number);
            name = ":" + line.substr(0, line.find('\n'));
        }
    }
    void stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitExit(pid);
        pid = -1;
    }
    // Ends the server and returns how many clients connected to it.
    int stopAndCountClients() {
        stop();
        const std::string text = readFile(log);
        int n = 0;
        for (size_t at = text.find("connected from"); at != std::string::npos; at = text.find("connected from", at + 1))
            ++n;
        return n;
    }
    ~UserDisplay() { stop(); }
};

std::map<std::string, std::string> readEnv(const std::string& path) {
    std::map<std::string, std::string> env;
    std::istringstream in(readFile(path));
    for (std::string line; std::getline(in, line);)
        if (auto eq = line.find('='); eq != std::string::npos) env[line.substr(0, eq)] = line.substr(eq + 1);
    return env;
}

bool inside(const std::string& path, const std::string& dir) {
    return !dir.empty() && path.rfind(dir + "/", 0) == 0;
}

// What the program run in the session records, in the folder $1: its environment, whether the display and
// the bus answer, the mode of the runtime folder and whether a window opens; then "ready". It also has the
// bus start a service of its own, which the end of the session must end too.
const char* kReport =
    "env > \"$1/env\"; "
    "dbus-send --session --print-reply --dest=ca.desrt.dconf /ca/desrt/dconf/Writer/user "
    "  org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1; "  // starts the settings service where it is installed
    "xdpyinfo >/dev/null 2>&1 && echo display-answers >> \"$1/checks\"; "
    "dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId >/dev/null 2>&1 && "
    "  echo bus-answers >> \"$1/checks\"; "
    "echo \"runtime-mode $(stat -c %a \"$XDG_RUNTIME_DIR\")\" >> \"$1/checks\"; "
    "touch \"$HOME/.written-by-a-test\"; "
    "timeout 120 \"$2\" shot \"$1/shot.ppm\" && echo window-opens >> \"$1/checks\"; "
    "echo ready >> \"$1/checks\"; ";

const char* const kFolders[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"};

struct Ending {
    const char* name;
    const char* then;  // shell commands after the report
    bool interrupt;    // Ctrl+C: SIGINT to the whole process group once the report is ready
    int status;
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class PrivateSession : public ::testing::TestWithParam<Ending> {};

}  // namespace

TEST_P(PrivateSession, WhateverTheCallerNamesAndRemovedAtTheEnd) {
    KELVORA_SKIP_OR_FAIL_IF(haveProgram("Xvfb") && haveProgram("dbus-daemon")
                                ? ""
                                : "Xvfb or dbus-daemon is missing (scripts/install-deps installs them)");
    const Ending& ending = GetParam();
    const std::string dir = ofTestTempDir();
    const std::string user = dir + "/user", report = dir + "/report";
    fs::create_directories(report);
    UserDisplay desktop(dir);
    ASSERT_FALSE(desktop.name.empty()) << "the user's display did not start";

    // The caller's environment, with a desktop session's display, folders and bus.
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        vars[entry.substr(0, entry.find('='))] = entry.substr(entry.find('=') + 1);
    }
    for (const char* d : kFolders) {
        vars[d] = user + "/" + d;
        fs::create_directories(vars[d]);
    }
    vars["DISPLAY"] = vars["KELVORA_TEST_DISPLAY"] = desktop.name;
    vars["WAYLAND_DISPLAY"] = "wayland-0";
    vars["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + user + "/XDG_RUNTIME_DIR/bus";
    std::vector<std::string> env;
    for (const auto& [k, v] : vars) env.push_back(k + "=" + v);

    const std::string script = std::string(kReport) + ending.then;
    const pid_t run = spawnInGroup({std::string(std::getenv("KELVORA_SOURCE_DIR")) + "/scripts/run-tests", "--command",
                                    "sh", "-c", script, "sh", report, WINDOW_PROBE},
                                   env);
    ASSERT_GT(run, 0);
    if (ending.interrupt) {
        EXPECT_TRUE(waitForText(report + "/checks", "ready", 120));
        // Xvfb, dbus-daemon, the settings service where installed, sh and sleep
        EXPECT_GE(processesOfSession(readEnv(report + "/env")["KELVORA_TEST_SESSION"]).size(), 4u);
        kill(-run, SIGINT);
    }
    EXPECT_EQ(waitExit(run), ending.status);

    auto got = readEnv(report + "/env");
    const std::string session = got["KELVORA_TEST_SESSION"];
    ASSERT_FALSE(session.empty()) << "no report";
    EXPECT_EQ(processesOfSession(session), std::vector<pid_t>{}) << "processes of the session still run";
    EXPECT_FALSE(fs::exists(session));
    EXPECT_NE(got["DISPLAY"], desktop.name);
    EXPECT_EQ(got["DISPLAY"], got["KELVORA_TEST_DISPLAY"]);
    EXPECT_EQ(got.count("WAYLAND_DISPLAY"), 0u);
    for (const char* v : kFolders)
        EXPECT_TRUE(inside(got[v], session)) << v << "=" << got[v];
    const std::string bus = got["DBUS_SESSION_BUS_ADDRESS"];
    EXPECT_EQ(bus.rfind("unix:path=" + got["XDG_RUNTIME_DIR"] + "/", 0), 0u) << bus;
    const std::string checks = readFile(report + "/checks");
    EXPECT_EQ(checks, "display-answers\nbus-answers\nruntime-mode 700\nwindow-opens\nready\n");

    // Nothing of the user's was used, and nothing of the session is left.
    for (const char* d : kFolders) EXPECT_TRUE(fs::is_empty(user + "/" + d)) << d;
    runProgram({"xdpyinfo", "-display", desktop.name});  // one client of our own, to show that clients are seen
    EXPECT_EQ(desktop.stopAndCountClients(), 1);
}

INSTANTIATE_TEST_SUITE_P(Endings, PrivateSession,
                         ::testing::Values(Ending{"Passes", "exit 0", false, 0}, Ending{"Fails", "exit 3", false, 3},
                                           Ending{"Interrupted", "sleep 30", true, 130}),
                         [](const auto& info) { return std::string(info.param.name); });
