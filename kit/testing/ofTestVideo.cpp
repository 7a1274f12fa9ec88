/*
 * Makes videos by painting raw frames in memory and piping them to the standard input of an ffmpeg
 * child process. spawn starts the child, a writer callback feeds it, and childWrite closes the
 * pipe and collects the exit status. ofReadFrameNumber is the inverse of ofPaintFrameNumber for
 * numbers that fit in 16 bits.
 */
#include "ofTestVideo.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
struct TempDir {
    std::string path;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "kelvora-test-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated
        // buffer. If it fails, path stays empty.
        buf.push_back('\0');
        if (mkdtemp(buf.data())) path = buf.data();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty() && !std::getenv("KELVORA_KEEP_TEST_FILES")) fs::remove_all(path, ec);
    }
};

int childWrite(pid_t pid, int fd, const std::function<bool(int)>& writer) {
    bool ok = writer(fd);
    // Closing comes before waiting: a child that reads to the end of its input would otherwise
    // never finish, and waitpid would block for good.
    close(fd);
    int status = 0;
    // The child is waited for even when writing failed, so that it leaves no zombie.
    if (waitpid(pid, &status, 0) < 0) return -1;
    if (!ok) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int spawn(const std::vector<std::string>& argv, const std::function<bool(int)>& writer) {
    // Everything the child needs is made before fork: in a process with other threads the child may
    // not allocate.
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    int fds[2];
    // Close-on-exec keeps the child from holding the write end of its own input, which would hide
    // the end of file from it. The dup2 copies below do not inherit the flag.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        if (devnull >= 0) close(devnull);
        return -1;
    }
    // Without this, writing to a child that quit early would kill the test process instead of
    // making write fail. The setting stays in force for the whole process.
    signal(SIGPIPE, SIG_IGN);
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        if (devnull >= 0) close(devnull);
        return -1;
    }
    if (pid == 0) {
        dup2(fds[0], 0);
        if (devnull >= 0) dup2(devnull, 1);
        execvp(args[0], args.data());
        // _exit skips the exit handlers, which in a forked copy would delete the parent's
        // temporary folder.
        _exit(127);
    }
    // With the parent's read end closed, writing after the child's death fails rather than
    // blocking on a full pipe.
    close(fds[0]);
    if (devnull >= 0) close(devnull);
    return childWrite(pid, fds[1], writer);
}

bool writeAll(int fd, const unsigned char* p, size_t n) {
    while (n > 0) {
        // A pipe may take only part of the data, so the loop continues from where the last write
        // stopped.
        ssize_t w = write(fd, p, n);
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}
}  // namespace

std::string ofTestTempDir() {
    static TempDir dir;
    return dir.path;
}

int ofRunProgram(const std::vector<std::string>& argv, const std::string& stdinData) {
    return spawn(argv, [&](int fd) {
        return writeAll(fd, reinterpret_cast<const unsigned char*>(stdinData.data()), stdinData.size());
    });
}

void ofPaintFrameNumber(int n, unsigned char* rgb, int w, int h) {
    for (int y = 0; y < h; ++y) {
        int row = y * 4 / h;
        for (int x = 0; x < w; ++x) {
            int col = x * 4 / w;
            // The top left cell holds bit 15 and the bottom right bit 0. Number 5 (bits 2 and 0)
            // whitens columns 1 and 3 of the last row.
            int bit = 15 - (row * 4 + col);
            unsigned char v = ((n >> bit) & 1) ? 255 : 0;
            unsigned char* p = rgb + (static_cast<size_t>(y) * w + x) * 3;
            p[0] = p[1] = p[2] = v;
        }
    }
}

int ofReadFrameNumber(const unsigned char* rgb, int w, int h) {
    if (w < 8 || h < 8) return -1;
    int n = 0;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Samples the middle of each cell, away from edges the codec blurs. At width 160 the
            // columns are read at x = 20, 60, 100 and 140.
            int cx = (2 * col + 1) * w / 8, cy = (2 * row + 1) * h / 8;
            const unsigned char* p = rgb + (static_cast<size_t>(cy) * w + cx) * 3;
            int v = (p[0] + p[1] + p[2]) / 3;
            n = (n << 1) | (v >= 128 ? 1 : 0);
        }
    }
    return n;
}

std::string ofMakeTestVideo(const ofTestVideoSpec& spec, const std::string& path) {
    static std::atomic<int> counter{0};
    std::string out = path;
    if (out.empty())
        out = ofTestTempDir() + "/video" + std::to_string(counter++) + "." + spec.extension;
    // Raw video has no header, so pixel format, size and rate must precede the input they
    // describe.
    std::vector<std::string> argv = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo",
                                     "-pix_fmt", "rgb24", "-s", std::to_string(spec.width) + "x" +
                                     std::to_string(spec.height), "-r", spec.fps, "-i", "-"};
    argv.insert(argv.end(), spec.outputArgs.begin(), spec.outputArgs.end());
    argv.push_back(out);
    const size_t frameBytes = static_cast<size_t>(spec.width) * spec.height * 3;
    int rc = spawn(argv, [&](int fd) {
        // One buffer serves all frames: a painter that leaves pixels untouched keeps those of the
        // previous frame.
        std::vector<unsigned char> frame(frameBytes);
        for (int n = 0; n < spec.frames; ++n) {
            if (spec.painter)
                spec.painter(n, frame.data(), spec.width, spec.height);
            else
                ofPaintFrameNumber(n, frame.data(), spec.width, spec.height);
            if (!writeAll(fd, frame.data(), frame.size())) return false;
        }
        return true;
    });
    return rc == 0 ? out : std::string();
}
