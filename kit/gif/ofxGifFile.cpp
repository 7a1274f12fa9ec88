// Animated GIF writing: per-frame reduction and compression on several threads, the bytes written in
// order by the calling thread, and the replacement of the target by a complete temporary file.
// Supports what ofxGifFile.h lists.
#include "ofxGifFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "ofxGifQuantizer.h"
#include "ofxGifWriter.h"

namespace {

namespace fs = std::filesystem;

std::string errnoText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// The file a save replaces: path itself, or the file that the chain of symbolic links at path leads to
// (which need not exist yet). Empty, with a reason in error, when a link cannot be read or the chain
// does not end.
std::string resolveLinks(const std::string& path, std::string& error) {
    fs::path p(path);
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p.string();
        std::error_code ec;
        fs::path to = fs::read_symlink(p, ec);
        if (ec) {
            error = "cannot read the link " + p.string() + ": " + ec.message();
            return {};
        }
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    error = "too many levels of symbolic links at " + path;
    return {};
}

// Creates a new file with a short name in target's folder (so that a target name of any valid length
// works), that no one else uses; returns its descriptor and name, or -1.
int createTemporary(const std::string& target, std::string& tmpName, std::string& error) {
    fs::path t(target);
    if (!t.has_filename()) {
        error = "not a file name: " + target;
        return -1;
    }
    const fs::path dir = t.parent_path();
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = ".ofxgif-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
        tmpName = (dir.empty() ? fs::path(name) : dir / name).string();
        int fd = ::open(tmpName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) {
            error = errnoText("cannot create a file in", dir.empty() ? std::string(".") : dir.string());
            return -1;
        }
    }
    error = "cannot create a file beside " + target;
    return -1;
}

// Gives the temporary file the mode of the file it is to replace, if there is one.
bool keepMode(int fd, const std::string& target, const std::string& tmpName, std::string& error) {
    struct stat st;
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    if (::fchmod(fd, st.st_mode & 07777) == 0) return true;
    error = errnoText("cannot give the mode of " + target + " to", tmpName);
    return false;
}

bool writeAll(int fd, const std::vector<unsigned char>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// One frame's bytes, made on a worker thread.
struct EncodedFrame {
    std::vector<unsigned char> bytes;
    bool ready = false;
    bool ok = false;
};

// Reduces and compresses the frames on up to `threads` threads while the calling thread writes their
// bytes to fd in order.
bool writeFrames(std::vector<ofxGifFrame>& frames, int colors, int threads, int fd, const std::string& tmpName,
                 std::string& error) {
    const size_t n = frames.size();
    std::vector<EncodedFrame> encoded(n);
    std::mutex m;
    std::condition_variable cv;
    std::atomic<size_t> next{0};
    std::atomic<bool> abort{false};

    auto work = [&] {
        for (size_t i; !abort && (i = next++) < n;) {
            ofxGifFrame& f = frames[i];
            std::vector<unsigned char> bytes;
            ofxGifPalettedFrame paletted;
            const bool ok = ofxGifQuantize(f, colors, paletted);
            std::vector<unsigned char>().swap(f.pixels);
            if (ok) ofxGifAppendFrame(paletted, ofxGifDelayHundredths(f.duration), bytes);
            std::lock_guard<std::mutex> g(m);
            encoded[i].bytes = std::move(bytes);
            encoded[i].ok = ok;
            encoded[i].ready = true;
            cv.notify_all();
        }
    };
    std::vector<std::thread> workers;
    const int count = static_cast<int>(std::min<size_t>(static_cast<size_t>(std::max(threads, 1)), n));
    for (int t = 0; t < count; ++t) workers.emplace_back(work);

    bool ok = true;
    for (size_t i = 0; i < n && ok; ++i) {
        std::vector<unsigned char> bytes;
        {
            std::unique_lock<std::mutex> l(m);
            cv.wait(l, [&] { return encoded[i].ready; });
            ok = encoded[i].ok;
            bytes.swap(encoded[i].bytes);
        }
        if (!ok) {
            error = "colour reduction failed for frame " + std::to_string(i);
        } else if (!writeAll(fd, bytes)) {
            error = errnoText("cannot write", tmpName);
            ok = false;
        }
    }
    abort = true;
    for (auto& w : workers) w.join();
    return ok;
}

bool validFrames(const std::vector<ofxGifFrame>& frames, std::string& error) {
    if (frames.empty()) {
        error = "no frames to write";
        return false;
    }
    for (const auto& f : frames) {
        if (f.width <= 0 || f.height <= 0 || f.width != frames[0].width || f.height != frames[0].height ||
            f.pixels.size() != static_cast<size_t>(f.width) * f.height * 3) {
            error = "frames of different or invalid sizes";
            return false;
        }
    }
    if (frames[0].width > 65535 || frames[0].height > 65535) {
        error = "frames wider or taller than 65535 pixels do not fit a GIF file";
        return false;
    }
    return true;
}

}  // namespace

long ofxGifFrameTimeMs(float duration) {
    const float ms = duration * 1000.0f;
    if (std::isnan(ms)) return 0;
    // LONG_MAX as a float rounds up to 2^63, itself out of range.
    if (ms >= static_cast<float>(LONG_MAX)) return LONG_MAX;
    if (ms <= static_cast<float>(LONG_MIN)) return LONG_MIN;
    return static_cast<long>(ms);
}

int ofxGifDelayHundredths(float duration) {
    return static_cast<int>(std::clamp(ofxGifFrameTimeMs(duration) / 10, 2L, 65535L));
}

bool ofxGifWriteFile(std::vector<ofxGifFrame>& frames, const std::string& path, int colors, int threads,
                     std::string& error) {
    error.clear();
    if (!validFrames(frames, error)) return false;
    const std::string target = resolveLinks(path, error);
    if (target.empty()) return false;

    std::string tmpName;
    const int fd = createTemporary(target, tmpName, error);
    if (fd < 0) return false;

    std::vector<unsigned char> head;
    ofxGifAppendHead(frames[0].width, frames[0].height, head);
    bool ok = keepMode(fd, target, tmpName, error);
    if (ok && !writeAll(fd, head)) {
        error = errnoText("cannot write", tmpName);
        ok = false;
    }
    if (ok) ok = writeFrames(frames, colors, threads, fd, tmpName, error);
    if (ok && !writeAll(fd, {ofxGifTrailer})) {
        error = errnoText("cannot write", tmpName);
        ok = false;
    }
    // The data must be on the disk before the new file replaces an earlier one.
    if (ok && ::fsync(fd) != 0) {
        error = errnoText("cannot write", tmpName);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = errnoText("cannot write", tmpName);
        ok = false;
    }
    if (ok && std::rename(tmpName.c_str(), target.c_str()) != 0) {
        error = errnoText("cannot replace", target);
        ok = false;
    }
    if (!ok) ::unlink(tmpName.c_str());
    return ok;
}
