// Fixtures for the player tests: numbered videos in several codecs, damaged or unusual files, and FFmpeg's
// own decode of a file to compare the players with.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ofTestVideo.h"

// A video of frames frames, w x h, with the given encoder arguments and container extension; each frame
// shows its number unless painter paints it.
std::string videoFixture(const std::vector<std::string>& encoder, const std::string& extension, int frames = 30,
                         int w = 160, int h = 120, const std::string& fps = "30",
                         const std::function<void(int n, unsigned char* rgb, int w, int h)>& painter = {});
// Runs ffmpeg (quiet, overwriting) with the arguments; the output path is the last argument.
bool runFfmpeg(std::vector<std::string> args);
// A new path in the test folder with the extension.
std::string fixturePath(const std::string& extension);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
// The file's video packets in decoding order, as ffprobe lists them: byte position and size.
std::vector<std::pair<int64_t, int>> videoPackets(const std::string& path);
// What FFmpeg's own command decodes from the file's first video stream on one thread, every picture as it
// comes out, as w x h RGB (3 bytes a pixel, top row first), one string per picture.
std::vector<std::string> ffmpegFrames(const std::string& path);

// Collects the kit's error lines while it lives.
struct ErrorLines {
    std::vector<std::string> lines;
    ErrorLines();
    ~ErrorLines();
};

// The frame number the player shows (-1 when too small to read).
template <class Player>
int shownFrame(Player& p) {
    return ofReadFrameNumber(p.getPixels(), static_cast<int>(p.getWidth()), static_cast<int>(p.getHeight()));
}
template <class Player>
int frameAt(Player& p, int frame) {
    p.setFrame(frame);
    p.update();
    return shownFrame(p);
}
