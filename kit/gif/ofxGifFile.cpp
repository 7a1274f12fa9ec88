// Animated GIF writing on FreeImage: per-frame NeuQuant reduction on several threads, FreeImage's multi-page
// GIF writer on our own file handle, and the replacement of the target by a complete temporary file.
// Supports what ofxGifFile.h lists.
#include "ofxGifFile.h"

#include <FreeImage.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

// FreeImage I/O on a stdio file that remembers a short write, which FreeImage itself does not report.
struct OutFile {
    FILE* file = nullptr;
    bool failed = false;
};

unsigned DLL_CALLCONV outRead(void*, unsigned, unsigned, fi_handle) { return 0; }
unsigned DLL_CALLCONV outWrite(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    auto* out = static_cast<OutFile*>(handle);
    if (size == 0 || count == 0) return count;  // FreeImage writes empty blocks; fwrite would count them as 0
    size_t n = std::fwrite(buffer, size, count, out->file);
    if (n != count) out->failed = true;
    return static_cast<unsigned>(n);
}
int DLL_CALLCONV outSeek(fi_handle handle, long offset, int origin) {
    auto* out = static_cast<OutFile*>(handle);
    int r = std::fseek(out->file, offset, origin);
    if (r != 0) out->failed = true;
    return r;
}
long DLL_CALLCONV outTell(fi_handle handle) { return std::ftell(static_cast<OutFile*>(handle)->file); }

// An empty source: opening a multi-page bitmap on it gives one with no pages that writes nothing on close,
// so the file is written only where and when we say.
unsigned DLL_CALLCONV emptyRead(void*, unsigned, unsigned, fi_handle) { return 0; }
int DLL_CALLCONV emptySeek(fi_handle, long, int) { return 0; }
long DLL_CALLCONV emptyTell(fi_handle) { return 0; }

std::string errnoText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Creates a new file beside path that no one else uses; returns its descriptor and name, or -1.
int createTemporary(const std::string& path, std::string& tmpName, std::string& error) {
    namespace fs = std::filesystem;
    fs::path target(path);
    if (!target.has_filename()) {
        error = "not a file name: " + path;
        return -1;
    }
    fs::path dir = target.parent_path();
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name(".");
        name += target.filename().string();
        name += ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        tmpName = (dir.empty() ? fs::path(name) : dir / name).string();
        int fd = ::open(tmpName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) {
            error = errnoText("cannot create a file in", dir.empty() ? std::string(".") : dir.string());
            return -1;
        }
    }
    error = "cannot create a file beside " + path;
    return -1;
}

// FreeImage's 24-bit layout is bottom-up with its own channel order (BGR on little-endian machines).
FIBITMAP* toBitmap(const ofxGifFrame& f) {
    FIBITMAP* dib = FreeImage_Allocate(f.width, f.height, 24);
    if (!dib) return nullptr;
    const unsigned char* src = f.pixels.data();
    for (int y = 0; y < f.height; ++y) {
        BYTE* dst = FreeImage_GetScanLine(dib, f.height - 1 - y);
        for (int x = 0; x < f.width; ++x, src += 3, dst += 3) {
            dst[FI_RGBA_RED] = src[0];
            dst[FI_RGBA_GREEN] = src[1];
            dst[FI_RGBA_BLUE] = src[2];
        }
    }
    return dib;
}

bool setFrameTime(FIBITMAP* dib, float duration) {
    FITAG* tag = FreeImage_CreateTag();
    if (!tag) return false;
    uint32_t ms = static_cast<uint32_t>(ofxGifFrameTimeMs(duration));
    bool ok = FreeImage_SetTagKey(tag, "FrameTime") && FreeImage_SetTagType(tag, FIDT_LONG) &&
              FreeImage_SetTagCount(tag, 1) && FreeImage_SetTagLength(tag, 4) && FreeImage_SetTagValue(tag, &ms) &&
              FreeImage_SetMetadata(FIMD_ANIMATION, dib, "FrameTime", tag);
    FreeImage_DeleteTag(tag);
    return ok;
}

// The 8-bit page of one frame, or null. The frame's pixels are released once FreeImage has its own copy.
FIBITMAP* reduce(ofxGifFrame& f, int colors) {
    FIBITMAP* rgb = toBitmap(f);
    std::vector<unsigned char>().swap(f.pixels);
    if (!rgb) return nullptr;
    FIBITMAP* page = FreeImage_ColorQuantizeEx(rgb, FIQ_NNQUANT, colors, 0, nullptr);
    FreeImage_Unload(rgb);
    if (page && !setFrameTime(page, f.duration)) {
        FreeImage_Unload(page);
        page = nullptr;
    }
    return page;
}

// Reduces the frames on up to `threads` threads while the calling thread appends the pages in order.
bool appendPages(std::vector<ofxGifFrame>& frames, FIMULTIBITMAP* gif, int colors, int threads, std::string& error) {
    const size_t n = frames.size();
    std::vector<FIBITMAP*> pages(n, nullptr);
    std::vector<char> ready(n, 0);
    std::mutex m;
    std::condition_variable cv;
    std::atomic<size_t> next{0};
    std::atomic<bool> abort{false};

    auto work = [&] {
        for (size_t i; !abort && (i = next++) < n;) {
            FIBITMAP* page = reduce(frames[i], colors);
            std::lock_guard<std::mutex> g(m);
            pages[i] = page;
            ready[i] = 1;
            cv.notify_all();
        }
    };
    std::vector<std::thread> workers;
    int count = static_cast<int>(std::min<size_t>(static_cast<size_t>(std::max(threads, 1)), n));
    for (int t = 0; t < count; ++t) workers.emplace_back(work);

    bool ok = true;
    for (size_t i = 0; i < n && ok; ++i) {
        FIBITMAP* page;
        {
            std::unique_lock<std::mutex> l(m);
            cv.wait(l, [&] { return ready[i] != 0; });
            page = pages[i];
            pages[i] = nullptr;
        }
        if (!page) {
            error = "colour reduction failed for frame " + std::to_string(i);
            ok = false;
            break;
        }
        FreeImage_AppendPage(gif, page);
        FreeImage_Unload(page);
        if (FreeImage_GetPageCount(gif) != static_cast<int>(i + 1)) {
            error = "FreeImage could not add frame " + std::to_string(i);
            ok = false;
        }
    }
    abort = true;
    for (auto& w : workers) w.join();
    for (FIBITMAP* p : pages)
        if (p) FreeImage_Unload(p);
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
    return true;
}

}  // namespace

long ofxGifFrameTimeMs(float duration) {
    float ms = duration * 1000.0f;
    return static_cast<long>(ms);
}

bool ofxGifWriteFile(std::vector<ofxGifFrame>& frames, const std::string& path, int colors, int threads,
                     std::string& error) {
    error.clear();
    if (!validFrames(frames, error)) return false;

    std::string tmpName;
    int fd = createTemporary(path, tmpName, error);
    if (fd < 0) return false;
    OutFile out;
    out.file = ::fdopen(fd, "wb");
    if (!out.file) {
        error = errnoText("cannot open", tmpName);
        ::close(fd);
        ::unlink(tmpName.c_str());
        return false;
    }

    FreeImageIO emptyIo{emptyRead, nullptr, emptySeek, emptyTell};
    static int emptySource;  // FreeImage refuses a null handle; the empty source reads nothing from it
    FIMULTIBITMAP* gif = FreeImage_OpenMultiBitmapFromHandle(FIF_GIF, &emptyIo, &emptySource, 0);
    bool ok = gif != nullptr;
    if (!ok) error = "FreeImage cannot create a GIF";
    if (ok) ok = appendPages(frames, gif, colors, threads, error);
    if (ok) {
        FreeImageIO io{outRead, outWrite, outSeek, outTell};
        ok = FreeImage_SaveMultiBitmapToHandle(FIF_GIF, gif, &io, &out, 0) && !out.failed;
        if (!ok) error = out.failed ? errnoText("cannot write", tmpName) : "FreeImage could not encode the GIF";
    }
    if (gif) FreeImage_CloseMultiBitmap(gif, 0);

    // The data must be on the disk before the new file replaces an earlier one.
    if (ok && (std::fflush(out.file) != 0 || ::fsync(fileno(out.file)) != 0)) {
        error = errnoText("cannot write", tmpName);
        ok = false;
    }
    if (std::fclose(out.file) != 0 && ok) {
        error = errnoText("cannot write", tmpName);
        ok = false;
    }
    if (ok && std::rename(tmpName.c_str(), path.c_str()) != 0) {
        error = errnoText("cannot replace", path);
        ok = false;
    }
    if (!ok) ::unlink(tmpName.c_str());
    return ok;
}
