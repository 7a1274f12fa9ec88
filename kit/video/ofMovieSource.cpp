// ofMovieSource: a regular file, read by FFmpeg's demuxer through our own reader and nothing else.
#include "ofMovieSource.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
constexpr int kReadBuffer = 1 << 16;

// Demuxers that read other files or network addresses named in the file they are given.
constexpr const char* kRefusedFormats[] = {"concat", "hls", "dash", "imf", "vobsub", "sdp"};

// av_strerror writes a generic message even for a code it does not know, so its result needs no
// check.
std::string errorText(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "of an unknown kind";
}

// The demuxer's read callback. A short read is passed on as it is, but 0 bytes must become
// AVERROR_EOF, because FFmpeg does not take 0 as the end of the data. A read broken off by a
// signal (EINTR) is tried again instead of failing.
int readFile(void* opaque, uint8_t* buf, int size) {
    const int fd = *static_cast<int*>(opaque);
    for (;;) {
        const ssize_t n = ::read(fd, buf, static_cast<size_t>(size));
        if (n > 0) return static_cast<int>(n);
        if (n == 0) return AVERROR_EOF;
        if (errno != EINTR) return AVERROR(errno);
    }
}

int64_t seekFile(void* opaque, int64_t offset, int whence) {
    const int fd = *static_cast<int*>(opaque);
    // AVSEEK_SIZE is a question, not a move: it returns the file's length and leaves the read
    // position alone.
    if (whence == AVSEEK_SIZE) {
        struct stat st {};
        return fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : AVERROR(errno);
    }
    // AVSEEK_FORCE is FFmpeg's own flag and may be mixed into whence; lseek does not know it, so
    // it is masked off.
    const off_t at = lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

// Every further file or address a demuxer asks for (a playlist's segments, a reference to an outside
// track, the next file of a numbered sequence) is refused.
int refuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

bool refused(const AVInputFormat* f) {
    if (f->flags & AVFMT_NOFILE) return true;  // opens its own resources instead of reading the file
    for (const char* name : kRefusedFormats)
        if (std::strcmp(f->name, name) == 0) return true;
    return false;
}
}  // namespace

ofMovieSource::~ofMovieSource() { close(); }

bool ofMovieSource::open(const std::string& path, std::string& error) {
    close();
    // Not blocking: opening a FIFO must not wait for a writer before it can be refused.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
        error = std::string("cannot open the file (") + std::strerror(errno) + ")";
        return false;
    }
    struct stat st {};
    // Checks the open descriptor, not the path, so the file judged is the one that will be read
    // even if the path changes meanwhile.
    if (fstat(fd_, &st) != 0) {
        error = std::string("cannot read the file (") + std::strerror(errno) + ")";
        close();
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = std::string("not a regular file (") + kindOf(st.st_mode) + ")";
        close();
        return false;
    }
    path_ = path;
    if (!openDemuxer(error)) {
        close();
        return false;
    }
    return true;
}

bool ofMovieSource::reopen(std::string& error) {
    closeDemuxer();
    if (fd_ < 0) {
        error = "no file";
        return false;
    }
    // The old demuxer left the descriptor wherever it last read, while the new reader counts its
    // position from 0.
    if (lseek(fd_, 0, SEEK_SET) != 0) {
        error = std::string("cannot read the file (") + std::strerror(errno) + ")";
        return false;
    }
    return openDemuxer(error);
}

void ofMovieSource::close() {
    // Goes before the descriptor, as the demuxer's reader still points at fd_.
    closeDemuxer();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
}

bool ofMovieSource::openDemuxer(std::string& error) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(kReadBuffer));
    io_ = buffer ? avio_alloc_context(buffer, kReadBuffer, 0, &fd_, readFile, nullptr, seekFile) : nullptr;
    if (!io_) {
        // Without a context nothing else owns the buffer; av_free accepts null when it was the
        // buffer that failed.
        av_free(buffer);
        error = "out of memory";
        return false;
    }
    const AVInputFormat* format = nullptr;
    // The path only helps the guess through its file name extension. The bytes read for probing
    // stay in io_, so the open below still starts at byte 0.
    int r = av_probe_input_buffer2(io_, &format, path_.c_str(), nullptr, 0, 0);
    if (r < 0 || !format) {
        error = "cannot open the file (" + errorText(r < 0 ? r : AVERROR_INVALIDDATA) + ")";
        closeDemuxer();
        return false;
    }
    if (refused(format)) {
        error = std::string("the file is a list of other files or addresses (") + format->name +
                "), not a video";
        closeDemuxer();
        return false;
    }
    fmt_ = avformat_alloc_context();
    if (!fmt_) {
        error = "out of memory";
        closeDemuxer();
        return false;
    }
    // A reader set before the open stays ours: avformat_close_input does not free it, so
    // closeDemuxer() has to.
    fmt_->pb = io_;
    fmt_->io_open = refuseOpen;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    r = avformat_open_input(&fmt_, path_.c_str(), format, &options);
    av_dict_free(&options);
    if (r < 0) {  // the context is freed by the failed open
        fmt_ = nullptr;
        error = "cannot open the file (" + errorText(r) + ")";
        closeDemuxer();
        return false;
    }
    r = avformat_find_stream_info(fmt_, nullptr);
    if (r < 0) {
        error = "cannot read the file's streams (" + errorText(r) + ")";
        closeDemuxer();
        return false;
    }
    return true;
}

// Works from a half-built state, as openDemuxer() calls it after a failed step. fmt_ goes first
// because it reads through io_. The buffer is freed through io_->buffer, since FFmpeg may have
// replaced the one first allocated. Both pointers end up null, so a second call does nothing.
void ofMovieSource::closeDemuxer() {
    if (fmt_) avformat_close_input(&fmt_);
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}
