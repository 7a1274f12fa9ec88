// Test videos made at test time with the ffmpeg command: by default every frame shows its own number as a
// 4 x 4 grid of black and white cells (16 bits, most significant first, row by row), so a test can decode
// a frame and read which frame it got, whatever the codec did to the picture.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ofTestVideoSpec {
    int width = 160;
    int height = 120;
    int frames = 30;
    std::string fps = "30";  // ffmpeg rate: "30", "30000/1001", ...
    // Output arguments for ffmpeg after the input, e.g. {"-c:v", "libx264", "-g", "250", "-bf", "3"}.
    std::vector<std::string> outputArgs = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
    std::string extension = "mp4";
    // Paints frame n into rgb (width x height x 3); the default paints the frame number.
    std::function<void(int n, unsigned char* rgb, int w, int h)> painter;
};

// A fresh folder for this test process, removed at exit.
std::string ofTestTempDir();
// Writes the video and returns its path (inside ofTestTempDir() unless path is given); "" on failure.
std::string ofMakeTestVideo(const ofTestVideoSpec& spec, const std::string& path = "");
void ofPaintFrameNumber(int n, unsigned char* rgb, int w, int h);
// The number painted by ofPaintFrameNumber, or -1 when the frame is too small to hold it.
int ofReadFrameNumber(const unsigned char* rgb, int w, int h);
// Runs a program with arguments (no shell); returns its exit status, or -1 when it could not start.
int ofRunProgram(const std::vector<std::string>& argv, const std::string& stdinData = "");
