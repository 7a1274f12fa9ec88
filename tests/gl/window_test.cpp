#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ofTestVideo.h"
#include "ofTrueTypeFont.h"
#include "run_program.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

Picture readPpm(const std::string& path) {
    Picture p;
    std::ifstream f(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    f >> magic >> p.width >> p.height >> maxval;
    f.get();
    if (magic != "P6" || maxval != 255 || p.width <= 0 || p.height <= 0) return {};
    p.rgb.resize(size_t(p.width) * p.height * 3);
    f.read(reinterpret_cast<char*>(p.rgb.data()), std::streamsize(p.rgb.size()));
    if (!f) return {};
    return p;
}

std::string readFile(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

::testing::AssertionResult colourNear(const Picture& p, int x, int y, int r, int g, int b, int tol = 2) {
    const unsigned char* c = p.at(x, y);
    if (std::abs(c[0] - r) <= tol && std::abs(c[1] - g) <= tol && std::abs(c[2] - b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << x << ", " << y << "): " << int(c[0]) << " " << int(c[1]) << " "
                                         << int(c[2]) << ", expected " << r << " " << g << " " << b;
}

}  // namespace

TEST(RealWindow, DrawsRectanglesImagesClipAndText) {
    KELVORA_SKIP_OR_FAIL_IF(whyNoTestDisplay());
    const std::string shot = ofTestTempDir() + "/shot.ppm";
    ASSERT_EQ(runProgram({"timeout", "120", WINDOW_PROBE, "shot", shot}), 0);
    EXPECT_EQ(readFile(shot + ".log"), "shape 900 600\nshape 1024 768\nexit\n");
    Picture p = readPpm(shot);
    ASSERT_EQ(p.width, 1024);
    ASSERT_EQ(p.height, 768);

    EXPECT_TRUE(colourNear(p, 700, 600, 127, 127, 127));  // background
    EXPECT_TRUE(colourNear(p, 50, 600, 78, 78, 78));      // (64, 64, 64, 200) blended over grey 127
    EXPECT_TRUE(colourNear(p, 200, 150, 255, 0, 0));      // filled rectangle
    EXPECT_TRUE(colourNear(p, 100, 150, 255, 0, 0));      // its edges are where it says
    EXPECT_TRUE(colourNear(p, 98, 150, 78, 78, 78));
    EXPECT_TRUE(colourNear(p, 200, 250, 0, 255, 255));    // outline 2 wide on the edge
    EXPECT_TRUE(colourNear(p, 299, 300, 0, 255, 255));
    EXPECT_TRUE(colourNear(p, 250, 300, 127, 127, 127));  // not filled
    EXPECT_TRUE(colourNear(p, 401, 101, 0, 255, 0));      // colour image at its own size
    EXPECT_TRUE(colourNear(p, 462, 130, 0, 255, 0));
    EXPECT_TRUE(colourNear(p, 466, 130, 127, 127, 127));
    EXPECT_TRUE(colourNear(p, 520, 120, 200, 200, 200));  // grey image
    EXPECT_TRUE(colourNear(p, 620, 120, 0, 0, 255));      // clipped rectangle: inside the clip
    EXPECT_TRUE(colourNear(p, 560, 60, 127, 127, 127));   // outside it
    EXPECT_TRUE(colourNear(p, 700, 200, 127, 127, 127));

    // The text lies where the font's metrics put it, in white glyph pixels, and nowhere else.
    ofTrueTypeFont font;
    ASSERT_TRUE(font.loadFont("sans-serif", 15, true, true, false, 0.3f, 0));
    font.setLetterSpacing(1.035f);
    ofRectangle box = font.getStringBoundingBox("Kelvora 123", 300, 400);
    int white = 0, inked = 0, strayInk = 0;
    for (int y = 360; y < 440; ++y)
        for (int x = 280; x < 440; ++x) {
            const unsigned char* c = p.at(x, y);
            bool ink = c[0] != 127 || c[1] != 127 || c[2] != 127;
            bool inside = x >= box.x - 1 && x <= box.getMaxX() + 1 && y >= box.y - 1 && y <= box.getMaxY() + 1;
            if (ink && !inside) ++strayInk;
            if (ink && inside) ++inked;
            if (c[0] > 240 && c[1] > 240 && c[2] > 240) ++white;
        }
    EXPECT_GT(white, 60);
    EXPECT_GT(inked, 150);
    EXPECT_EQ(strayInk, 0);
}

TEST(RealWindow, KeysAndMouseReachTheAppAndEscEndsIt) {
    KELVORA_SKIP_OR_FAIL_IF(whyNoTestDisplay());
    const std::string log = ofTestTempDir() + "/input.log";
    int status = -1;
    std::thread probe([&] { status = runProgram({"timeout", "120", WINDOW_PROBE, "input", log}); });
    // The probe quits on Esc, or is stopped after two minutes when the keys never arrive. It is driven once
    // it has set its window up: keys and clicks are queued for it from then on, however busy the machine.
    const bool setUp = waitForText(log, "shape 1024 768\n", 120);
    int driven = runProgram({"timeout", "60", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                             "^Kelvora probe$", "windowfocus", "--sync", "key", "--delay", "30", "a", "shift+b",
                             "space", "Left", "ctrl+s", "mousemove", "--window", "%1", "50", "60", "mousedown", "1",
                             "mousemove", "--window", "%1", "70", "80", "mouseup", "1", "click", "3"});
    // Esc on its own: the window is gone before xdotool has finished with the key, which it reports as an
    // error; the probe's exit line below shows whether Esc worked.
    runProgram({"timeout", "60", "xdotool", "key", "Escape"});
    probe.join();
    ASSERT_TRUE(setUp);
    ASSERT_EQ(driven, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(log),
              "shape 900 600\nshape 1024 768\n"
              "key 97 0\nkey 66 1\nkey 32 0\nkey 4096 0\nkey 115 2\n"
              "press 50 60 0\ndrag 70 80 0\nrelease 70 80 0\npress 70 80 1\nrelease 70 80 1\n"
              "exit\n");
}

TEST(RealWindow, WithoutADisplayNoWindowOpens) {
    const std::string log = ofTestTempDir() + "/nodisplay.log";
    // env -u clears DISPLAY for the child only.
    EXPECT_EQ(runProgram({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", WINDOW_PROBE, "shot", log}), 2);
}
