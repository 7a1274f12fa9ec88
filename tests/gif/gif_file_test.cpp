// The file written: its GIF89a layout, the frame delays, the colours read back, identical output for any
// number of threads and to FreeImage's, the file it replaces (links, mode, long names), and failures that
// leave the target as it was.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>

#include "gif_reader.h"
#include "gif_reference.h"
#include "gif_test_support.h"
#include "ofxGifFile.h"

namespace {

// One small frame, for the tests of the file it lands in.
std::vector<ofxGifFrame> oneFrame() {
    std::vector<ofxGifFrame> one;
    one.push_back(frame(solidPixels(4, 4, {1, 2, 3}), 4, 4, 0.1f));
    return one;
}

bool write(std::vector<ofxGifFrame> frames, const std::string& path, int threads = 1, std::string* why = nullptr) {
    std::string error;
    bool ok = ofxGifWriteFile(frames, path, 256, threads, error);
    if (why) *why = error;
    return ok;
}

}  // namespace

TEST(GifFile, LayoutFieldByField) {
    ScratchDir dir;
    const int w = 40, h = 24;  // more than 255 bytes of image data, so there are several sub-blocks
    std::vector<ofxGifFrame> frames;
    frames.push_back(frame(busyPixels(w, h, 1), w, h, 1.0f / 12));
    frames.push_back(frame(busyPixels(w, h, 2), w, h, 0.05f));
    frames.push_back(frame(solidPixels(w, h, {0, 0, 255}), w, h, 1.0f / 60));
    std::string path = dir.path("layout.gif");
    ASSERT_TRUE(write(std::move(frames), path));

    GifInfo g = parseGifFile(path);
    ASSERT_EQ(g.error, "");
    EXPECT_EQ(g.signature, "GIF89a");
    EXPECT_EQ(g.width, w);
    EXPECT_EQ(g.height, h);
    EXPECT_EQ(g.packed, 0x77);  // no global colour table, colour resolution 8 bits
    EXPECT_EQ(g.background, 0);
    EXPECT_EQ(g.aspect, 0);
    EXPECT_TRUE(g.netscape);
    EXPECT_EQ(g.loopCount, 0);
    ASSERT_EQ(g.images.size(), 3u);
    const int delays[] = {8, 5, 2};
    for (size_t i = 0; i < g.images.size(); ++i) {
        SCOPED_TRACE(i);
        const GifImageInfo& im = g.images[i];
        EXPECT_TRUE(im.hasControl);
        EXPECT_EQ(im.controlSize, 4);
        EXPECT_EQ(im.disposal, 2);
        EXPECT_FALSE(im.userInput);
        EXPECT_FALSE(im.transparent);
        EXPECT_EQ(im.transparentIndex, 0);
        EXPECT_EQ(im.delay, delays[i]);
        EXPECT_EQ(im.left, 0);
        EXPECT_EQ(im.top, 0);
        EXPECT_EQ(im.width, w);
        EXPECT_EQ(im.height, h);
        EXPECT_EQ(im.packed, 0x87);  // local table of 256 entries, not interlaced
        EXPECT_EQ(im.palette.size(), 768u);
        EXPECT_EQ(im.lzwMinCodeSize, 8);
        ASSERT_FALSE(im.subBlockSizes.empty());
        for (int n : im.subBlockSizes) EXPECT_LE(n, 255);
    }
    EXPECT_GT(g.images[0].subBlockSizes.size(), 1u);
    EXPECT_TRUE(g.trailer);
    EXPECT_EQ(g.bytesAfterTrailer, 0u);
}

// The smallest frames make FreeImage write empty blocks, which must not count as a failed write.
TEST(GifFile, SmallestFrames) {
    ScratchDir dir;
    for (auto [w, h] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 3}}) {
        std::vector<ofxGifFrame> frames;
        frames.push_back(frame(solidPixels(w, h, {200, 100, 50}), w, h, 0.1f));
        std::string path = dir.path("tiny.gif"), why;
        ASSERT_TRUE(write(std::move(frames), path, 1, &why)) << w << "x" << h << ": " << why;
        GifInfo g = parseGifFile(path);
        EXPECT_EQ(g.error, "");
        EXPECT_EQ(g.width, w);
        EXPECT_EQ(g.height, h);
        EXPECT_EQ(g.images.size(), 1u);
    }
}

// Frame time is the float product duration x 1000 truncated; the delay is that divided by 10, but never
// below 2 hundredths (0 and 1 play as a tenth of a second in most viewers) nor above 65535.
TEST(GifFile, DelaysOfTheFrameRateTable) {
    struct Case {
        float duration;
        long frameTime;
        int delay;
    };
    const Case cases[] = {{1 / 12.f, 83, 8}, {1 / 24.f, 41, 4}, {1 / 25.f, 40, 4}, {1 / 29.97f, 33, 3},
                          {1 / 30.f, 33, 3}, {1 / 50.f, 20, 2},  {1 / 60.f, 16, 2}, {1 / 100.f, 10, 2},
                          {1 / 120.f, 8, 2}, {1 / 1000.f, 1, 2}, {0.5f, 500, 50},   {655.35f, 655350, 65535},
                          {1000.f, 1000000, 65535}, {-0.1f, -100, 2}};
    ScratchDir dir;
    std::vector<ofxGifFrame> frames;
    for (const Case& c : cases) {
        EXPECT_EQ(ofxGifFrameTimeMs(c.duration), c.frameTime) << c.duration;
        EXPECT_EQ(ofxGifDelayHundredths(c.duration), c.delay) << c.duration;
        frames.push_back(frame(solidPixels(4, 4, {9, 9, 9}), 4, 4, c.duration));
    }
    std::string path = dir.path("delays.gif");
    ASSERT_TRUE(write(std::move(frames), path));
    GifInfo g = parseGifFile(path);
    ASSERT_EQ(g.images.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(g.images[i].delay, cases[i].delay) << cases[i].duration;

    EXPECT_EQ(ofxGifFrameTimeMs(std::nanf("")), 0);
    EXPECT_EQ(ofxGifDelayHundredths(std::numeric_limits<float>::infinity()), 65535);
    EXPECT_EQ(ofxGifDelayHundredths(-std::numeric_limits<float>::infinity()), 2);
}

// A loop of a 60 fps video plays at 50 frames a second, the fastest a GIF plays everywhere.
TEST(GifFile, SixtyFpsPlaysAtFiftyForFfprobe) {
    if (std::system("command -v ffprobe >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffprobe is not installed";
    ScratchDir dir;
    std::vector<ofxGifFrame> frames;
    for (int i = 0; i < 6; ++i) frames.push_back(frame(busyPixels(16, 8, i), 16, 8, 1.0f / 60));
    const std::string path = dir.path("sixty.gif");
    ASSERT_TRUE(write(std::move(frames), path));
    const std::string cmd = "ffprobe -v error -select_streams v:0 -show_entries stream=avg_frame_rate "
                            "-of default=noprint_wrappers=1:nokey=1 '" + path + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    char line[64] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, pipe.get()));
    EXPECT_STREQ(line, "50/1\n");
}

// The frames come in as RGB, top row first; FreeImage's own order differs, the file must not.
TEST(GifFile, ColoursAndOrientationReadBack) {
    ScratchDir dir;
    const int w = 32, h = 16;
    const std::vector<Rgb> solids = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 200, 60}};
    std::vector<ofxGifFrame> frames;
    for (const Rgb& c : solids) frames.push_back(frame(solidPixels(w, h, c), w, h, 0.1f));
    // Quadrants: top left red, top right green, bottom left blue, bottom right white.
    frames.push_back(frame(makePixels(w, h,
                                      [&](int x, int y) {
                                          if (y < h / 2) return x < w / 2 ? Rgb{255, 0, 0} : Rgb{0, 255, 0};
                                          return x < w / 2 ? Rgb{0, 0, 255} : Rgb{255, 255, 255};
                                      }),
                           w, h, 0.1f));
    std::string path = dir.path("colours.gif");
    ASSERT_TRUE(write(std::move(frames), path));

    auto near = [](Rgb a, Rgb b) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(a[i] - b[i]) > 3) return false;
        return true;
    };
    for (size_t i = 0; i < solids.size(); ++i) {
        Rgb got = decodedColour(path, static_cast<int>(i), w / 2, h / 2);
        EXPECT_TRUE(near(got, solids[i])) << i << ": " << got[0] << "," << got[1] << "," << got[2];
    }
    const int page = static_cast<int>(solids.size());
    EXPECT_TRUE(near(decodedColour(path, page, 2, 2), {255, 0, 0}));
    EXPECT_TRUE(near(decodedColour(path, page, w - 3, 2), {0, 255, 0}));
    EXPECT_TRUE(near(decodedColour(path, page, 2, h - 3), {0, 0, 255}));
    EXPECT_TRUE(near(decodedColour(path, page, w - 3, h - 3), {255, 255, 255}));
}

// A second, independent decoder: ffmpeg reads the first frame back as RGB.
TEST(GifFile, ColoursReadBackByFfmpeg) {
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed";
    ScratchDir dir;
    const int w = 16, h = 8;
    std::vector<ofxGifFrame> frames;
    frames.push_back(frame(makePixels(w, h, [&](int, int y) { return y < h / 2 ? Rgb{250, 20, 0} : Rgb{0, 30, 220}; }),
                           w, h, 0.1f));
    std::string path = dir.path("ff.gif");
    ASSERT_TRUE(write(std::move(frames), path));
    std::string cmd = "ffmpeg -v error -i '" + path + "' -frames:v 1 -f rawvideo -pix_fmt rgb24 -";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::vector<unsigned char> rgb(w * h * 3);
    ASSERT_EQ(std::fread(rgb.data(), 1, rgb.size(), pipe.get()), rgb.size());
    auto at = [&](int x, int y) {
        const unsigned char* p = &rgb[(y * w + x) * 3];
        return Rgb{p[0], p[1], p[2]};
    };
    for (auto [x, y, want] : {std::tuple{1, 1, Rgb{250, 20, 0}}, std::tuple{1, h - 2, Rgb{0, 30, 220}}}) {
        Rgb got = at(x, y);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 3) << "y " << y;
    }
}

TEST(GifFile, ParallelOutputIsByteIdenticalToSequential) {
    ScratchDir dir;
    const int w = 48, h = 32;
    std::vector<ofxGifFrame> frames;
    for (int i = 0; i < 9; ++i) frames.push_back(frame(busyPixels(w, h, i), w, h, i % 2 ? 0.04f : 0.1f));
    ASSERT_TRUE(write(frames, dir.path("seq.gif"), 1));
    const std::vector<uint8_t> seq = readFileBytes(dir.path("seq.gif"));
    ASSERT_EQ(parseGif(seq).images.size(), 9u);
    for (int threads : {2, 4, 16}) {
        std::string p = dir.path("par" + std::to_string(threads) + ".gif");
        ASSERT_TRUE(write(frames, p, threads));
        EXPECT_TRUE(readFileBytes(p) == seq) << threads << " threads";
    }
}

TEST(GifFile, RefusesWhatItCannotWrite) {
    ScratchDir dir;
    std::string why;
    EXPECT_FALSE(write({}, dir.path("none.gif"), 1, &why));
    EXPECT_EQ(why, "no frames to write");

    std::vector<ofxGifFrame> mixed = oneFrame();
    mixed.push_back(frame(solidPixels(4, 2, {1, 2, 3}), 4, 2, 0.1f));
    EXPECT_FALSE(write(mixed, dir.path("mixed.gif"), 1, &why));
    EXPECT_NE(why, "");

    EXPECT_FALSE(write(oneFrame(), dir.path("missing/folder/x.gif"), 1, &why));
    EXPECT_NE(why.find("cannot create"), std::string::npos) << why;
    EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

// A file that cannot be replaced (here a folder stands at the path): nothing changes, nothing is left over.
TEST(GifFile, FailedRenameLeavesNoTemporaryFile) {
    ScratchDir dir;
    std::filesystem::create_directories(dir.path("taken.gif/inside"));
    std::string why;
    EXPECT_FALSE(write(oneFrame(), dir.path("taken.gif"), 1, &why));
    EXPECT_NE(why.find("cannot replace"), std::string::npos) << why;
    EXPECT_EQ(dir.names(), std::vector<std::string>{"taken.gif"});
    EXPECT_TRUE(std::filesystem::is_directory(dir.path("taken.gif/inside")));
}

// A write that fails half way (the file size limit stands in for a full disk): the earlier file at the
// path keeps its bytes and no partial file is left.
TEST(GifFile, FailedWriteKeepsTheEarlierFile) {
    ScratchDir dir;
    std::string path = dir.path("loop.gif");
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs("earlier file", f);
        std::fclose(f);
    }
    std::vector<ofxGifFrame> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(frame(busyPixels(64, 64, i), 64, 64, 0.1f));

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 2000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string why;
    bool ok = write(std::move(frames), path, 2, &why);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_NE(why.find("cannot write"), std::string::npos) << why;
    auto bytes = readFileBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "earlier file");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"loop.gif"});
}

// Each frame's copy is released once it has been reduced.
TEST(GifFile, ReleasesTheFrameCopies) {
    ScratchDir dir;
    std::vector<ofxGifFrame> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(frame(busyPixels(8, 8, i), 8, 8, 0.1f));
    std::string error;
    ASSERT_TRUE(ofxGifWriteFile(frames, dir.path("r.gif"), 256, 3, error));
    for (const auto& f : frames) EXPECT_EQ(f.pixels.capacity(), 0u);
}

// The whole write from RGB frames, on several threads, is the file FreeImage makes of the same frames
// with its own reduction and multi-page writer.
TEST(GifFile, SameFileAsFreeImageFromRgbFrames) {
    std::vector<ofxGifFrame> frames;
    if (std::system("command -v ffmpeg >/dev/null 2>&1") == 0)
        frames = lavfiFrames("testsrc2=size=72x40:rate=25,scale=75x41,noise=alls=14:allf=t", 75, 41, 4, 0.04f);
    for (int i = 0; i < 3; ++i) frames.push_back(frame(busyPixels(75, 41, i), 75, 41, 1.0f / 30));
    std::vector<ofxGifPalettedFrame> paletted(frames.size());
    std::vector<long> ms;
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_TRUE(ofxGifFreeImageQuantize(frames[i], 256, paletted[i]));
        ms.push_back(ofxGifFrameTimeMs(frames[i].duration));
    }
    ScratchDir dir;
    const std::vector<uint8_t> theirs = freeImageGif(paletted, ms, dir.path("freeimage.gif"));
    ASSERT_FALSE(theirs.empty());
    ASSERT_TRUE(write(std::move(frames), dir.path("ours.gif"), 4));
    EXPECT_TRUE(readFileBytes(dir.path("ours.gif")) == theirs);
}

// The temporary file has a short name of its own, so any valid name can be saved.
TEST(GifFile, NamesUpToTheLongestValidOneSave) {
    ScratchDir dir;
    for (size_t length : {250u, 255u}) {
        const std::string name = std::string(length - 4, 'n') + ".gif";
        std::string why;
        EXPECT_TRUE(write(oneFrame(), dir.path(name), 1, &why)) << length << ": " << why;
        EXPECT_EQ(parseGifFile(dir.path(name)).images.size(), 1u) << length;
    }
    EXPECT_EQ(dir.names().size(), 2u);
}

// A symbolic link at the path stays a link: the file it leads to (in another folder, through a chain of
// links, or not there yet) gets the new content, and no temporary file is left anywhere.
TEST(GifFile, SavingOverASymbolicLinkWritesThroughIt) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it holds
        bool targetExists;
    };
    const Case cases[] = {
        {"relative, another folder", {{"loop.gif", "real/target.gif"}}, true},
        {"absolute", {{"loop.gif", "@real/target.gif"}}, true},
        {"a chain of two", {{"loop.gif", "hop.gif"}, {"hop.gif", "real/target.gif"}}, true},
        {"to a file not there yet", {{"loop.gif", "real/target.gif"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        fs::create_directories(dir.path("real"));
        const std::string target = dir.path("real/target.gif");
        if (c.targetExists) std::ofstream(target) << "earlier";
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to[0] == '@' ? dir.path(to.substr(1)) : to, dir.path(link));
        std::string why;
        ASSERT_TRUE(write(oneFrame(), dir.path("loop.gif"), 1, &why)) << why;
        for (const auto& link : c.links) EXPECT_TRUE(fs::is_symlink(dir.path(link.first))) << link.first;
        EXPECT_EQ(parseGifFile(target).images.size(), 1u);
        std::vector<std::string> top;
        for (const auto& link : c.links) top.push_back(link.first);
        top.push_back("real");
        std::sort(top.begin(), top.end());
        EXPECT_EQ(dir.names(), top);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path("real")), fs::directory_iterator()), 1);
    }
}

TEST(GifFile, ALoopOfLinksIsRefused) {
    ScratchDir dir;
    std::filesystem::create_symlink("b.gif", dir.path("a.gif"));
    std::filesystem::create_symlink("a.gif", dir.path("b.gif"));
    std::string why;
    EXPECT_FALSE(write(oneFrame(), dir.path("a.gif"), 1, &why));
    EXPECT_NE(why.find("symbolic links"), std::string::npos) << why;
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.gif", "b.gif"}));
}

// A file saved over keeps its mode; a new file gets the usual 0666 less the umask.
TEST(GifFile, KeepsTheModeOfTheFileItReplaces) {
    ScratchDir dir;
    auto modeOf = [](const std::string& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
    };
    for (int mode : {0600, 0640, 0604, 0755}) {
        const std::string path = dir.path("m" + std::to_string(mode) + ".gif");
        std::ofstream(path) << "earlier";
        ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
        ASSERT_TRUE(write(oneFrame(), path));
        EXPECT_EQ(modeOf(path), mode) << std::oct << mode;
    }
    const mode_t old = ::umask(027);
    const bool ok = write(oneFrame(), dir.path("new.gif"));
    ::umask(old);
    ASSERT_TRUE(ok);
    EXPECT_EQ(modeOf(dir.path("new.gif")), 0640);
}

// A GIF stores sizes in 16 bits: a larger frame is refused, not written with a wrong size.
TEST(GifFile, RefusesFramesLargerThanAGifHolds) {
    ScratchDir dir;
    std::vector<ofxGifFrame> wide;
    wide.push_back(frame(solidPixels(65536, 1, {1, 2, 3}), 65536, 1, 0.1f));
    std::string why;
    EXPECT_FALSE(write(std::move(wide), dir.path("wide.gif"), 1, &why));
    EXPECT_NE(why.find("65535"), std::string::npos) << why;
    EXPECT_EQ(dir.names(), std::vector<std::string>{});
}
