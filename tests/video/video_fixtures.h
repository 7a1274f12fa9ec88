// Fixtures for the player tests: numbered videos in several codecs, and damaged or unusual files.
#pragma once

#include <string>
#include <vector>

#include "ofTestVideo.h"

// A numbered video of frames frames, w x h, with the given encoder arguments and container extension.
std::string videoFixture(const std::vector<std::string>& encoder, const std::string& extension, int frames = 30,
                         int w = 160, int h = 120, const std::string& fps = "30");
// Runs ffmpeg (quiet, overwriting) with the arguments; the output path is the last argument.
bool runFfmpeg(std::vector<std::string> args);
// A new path in the test folder with the extension.
std::string fixturePath(const std::string& extension);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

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
