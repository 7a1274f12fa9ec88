// ofMovieSource: one video file opened for FFmpeg's demuxer so that the demuxer reads that file and nothing
// else. Internal to kit/video; the decoder builds on it.
// Supports regular files (also through symbolic links) in every container FFmpeg reads by itself. Not:
// FIFOs, devices, folders or sockets (they are refused before anything is read, so nothing waits on them),
// URLs, and formats that name other files or addresses to read (playlists, concat lists, manifests, session
// descriptions, image sequences): the demuxer reads through our own reader of the one file, any further
// file it asks to open is refused, and only the file protocol is allowed.
// Not thread-safe: one source is used by one thread at a time.
#pragma once

#include <string>

struct AVFormatContext;
struct AVIOContext;

class ofMovieSource {
public:
    ofMovieSource() = default;
    ~ofMovieSource();
    ofMovieSource(const ofMovieSource&) = delete;
    ofMovieSource& operator=(const ofMovieSource&) = delete;

    // Opens the file and a demuxer on it with its streams found. False with a one-line reason in error
    // when the path is not a regular file, cannot be read, or is not a format the players may read.
    bool open(const std::string& path, std::string& error);
    // Closes the demuxer and opens a new one reading the same file from its start. False when that fails;
    // the demuxer is then closed (demuxer() is null).
    bool reopen(std::string& error);
    void close();

    // The open demuxer, or null.
    AVFormatContext* demuxer() const { return fmt_; }

private:
    bool openDemuxer(std::string& error);
    void closeDemuxer();

    std::string path_;
    int fd_ = -1;
    AVFormatContext* fmt_ = nullptr;
    AVIOContext* io_ = nullptr;
};
