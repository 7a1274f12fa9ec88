// Frame n is the n-th picture FFmpeg's own decoder puts out, across codecs, containers and the timestamps
// real files carry (B-frames stamped in decoding order, an edit list over negative times, missing times,
// a broken first slice, open groups, a long group, a variable rate): both players, every frame in order
// and at random, against the ffmpeg command's decode of the same file, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>

#include "ofMovieDecoder.h"
#include "ofQTKitPlayer.h"
#include "ofVideoPlayer.h"
#include "video_fixtures.h"

namespace {
std::vector<std::string> x264(std::vector<std::string> extra) {
    std::vector<std::string> a = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
}

// Colour ramps that move with the frame number, so that every frame differs from every other one and the
// conversion to RGB is seen at work on every hue.
void paintColours(int n, unsigned char* rgb, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = rgb + (static_cast<size_t>(y) * w + x) * 3;
            p[0] = static_cast<unsigned char>(x * 255 / w + n * 7);
            p[1] = static_cast<unsigned char>(y * 255 / h + n * 13);
            p[2] = static_cast<unsigned char>((x + y) * 3 + n * 29);
        }
}

std::function<std::string()> encoded(std::vector<std::string> encoder, std::string extension, int frames,
                                     std::string fps = "30", int w = 160, int h = 120) {
    return [=] { return videoFixture(encoder, extension, frames, w, h, fps, paintColours); };
}

// The same stream in another container, its timestamps rewritten by FFmpeg's setts filter.
std::function<std::string()> remuxed(std::function<std::string()> make, std::string setts, std::string extension) {
    return [=] {
        const std::string src = make();
        const std::string out = fixturePath(extension);
        return !src.empty() && runFfmpeg({"-i", src, "-c", "copy", "-bsf:v", "setts=" + setts, out}) ? out : "";
    };
}

// B-frames and four slices a picture, 40 bytes in the third slice of the first (IDR) picture overwritten.
std::string brokenFirstIdr() {
    const std::string src = encoded(x264({"-bf", "2", "-g", "30", "-x264-params", "slices=4"}), "mp4", 60)();
    const auto packets = videoPackets(src);
    if (packets.empty()) return "";
    std::string bytes = readFile(src);
    const size_t at = static_cast<size_t>(packets[0].first) + static_cast<size_t>(packets[0].second) * 6 / 10;
    for (size_t i = at; i < at + 40 && i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) & 0xff);
    const std::string out = fixturePath("mp4");
    writeFile(out, bytes);
    return out;
}

// Ten frames 1/30 s apart, then twenty 2/30 s apart.
std::string variableRate() {
    const std::string src = encoded({"-c:v", "libx264", "-preset", "ultrafast", "-qp", "0"}, "mkv", 30)();
    const std::string out = fixturePath("mp4");
    return runFfmpeg({"-i", src, "-vf", "setpts='(if(lt(N,10),N,10+(N-10)*2))/(30*TB)'", "-fps_mode", "passthrough",
                      "-c:v", "libx264", "-preset", "ultrafast", "-bf", "2", out})
               ? out
               : "";
}

struct Case {
    const char* name;
    std::function<std::string()> make;
    bool byTimestamps;  // frames are found by their presentation times (the fast seek)
    double durationLo, durationHi;  // seconds
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const auto kBFrames = encoded(x264({"-bf", "3", "-g", "24"}), "mp4", 60);
const auto kBrokenFirstIdr = [] { return brokenFirstIdr(); };
constexpr double k2s = 2.0, kNtsc = 30 * 1001 / 30000.0;

const Case kCases[] = {
    // The codec and container set.
    {"H264BFrames", encoded(x264({"-bf", "3", "-g", "15"}), "mp4", 45), true, 1.5, 1.5},
    {"H264OpenGopMkv", encoded(x264({"-bf", "3", "-g", "10", "-x264-params", "open-gop=1"}), "mkv", 40, "25"), true,
     1.6, 1.6},
    {"H264MpegTs", encoded(x264({"-bf", "2", "-g", "12"}), "ts", 36), true, 1.2, 1.2},
    {"H264Ntsc", encoded(x264({"-bf", "2"}), "mov", 30, "30000/1001"), true, kNtsc, kNtsc},
    {"Mpeg4Part2", encoded({"-c:v", "mpeg4", "-bf", "2", "-g", "12", "-q:v", "3"}, "mp4", 40, "24"), true, 40 / 24.0,
     40 / 24.0},
    {"Mpeg4Avi", encoded({"-c:v", "mpeg4", "-g", "12", "-q:v", "3"}, "avi", 30), true, 1, 1},
    {"Mpeg4AviBFrames", encoded({"-c:v", "mpeg4", "-bf", "2", "-g", "12", "-q:v", "3"}, "avi", 30), false, 1, 1},
    {"H264AviBFrames", encoded(x264({"-bf", "2", "-g", "12"}), "avi", 30), false, 1, 1},
    {"H264RawStream", encoded(x264({"-bf", "2", "-g", "12"}), "h264", 40), false, 40 / 30.0, 40 / 30.0},
    {"Mpeg2ProgramStream", encoded({"-c:v", "mpeg2video", "-bf", "2", "-g", "12", "-q:v", "3"}, "mpg", 40, "25"),
     false, 1.6, 1.6},
    {"Mjpeg", encoded({"-c:v", "mjpeg", "-q:v", "3", "-pix_fmt", "yuvj420p"}, "avi", 20, "15"), true, 20 / 15.0,
     20 / 15.0},
    {"PngAvi", encoded({"-c:v", "png"}, "avi", 12), true, 0.4, 0.4},
    {"Vp9WebM",
     encoded({"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-g", "15", "-b:v", "400k"}, "webm",
             30),
     true, 1, 1},
    {"Hevc10Bit",
     encoded({"-c:v", "libx265", "-preset", "ultrafast", "-pix_fmt", "yuv420p10le", "-x265-params",
              "log-level=none:keyint=10:bframes=2"},
             "mp4", 24, "24"),
     true, 1, 1},
    {"H264TenBit", encoded({"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p10le", "-bf", "2"}, "mkv",
                           20, "20"),
     true, 1, 1},
    // The timestamps of real files.
    {"BFramesStampedInDecodingOrder", remuxed(kBFrames, "dts=DTS-STARTDTS:pts=DTS-STARTDTS", "mp4"), false, k2s, k2s},
    {"NegativeDtsWithAnEditList", remuxed(kBFrames, "pts=DTS", "mp4"), false, 58 / 30.0, k2s},
    {"MissingPresentationTimes", remuxed(kBFrames, "pts=if(N\\,NOPTS\\,PTS)", "ts"), false, k2s, k2s},
    {"BrokenFirstIdrSlice", kBrokenFirstIdr, true, k2s, k2s},
    {"BrokenFirstIdrStampedInDecodingOrder", remuxed(kBrokenFirstIdr, "dts=DTS-STARTDTS:pts=DTS-STARTDTS", "mp4"),
     false, k2s, k2s},
    {"OpenGopMp4",
     encoded(x264({"-bf", "3", "-g", "12", "-x264-params", "open-gop=1:b-adapt=0:scenecut=0"}), "mp4", 48), true, 1.6,
     1.6},
    {"Gop300",
     encoded(x264({"-bf", "3", "-g", "300", "-keyint_min", "300", "-sc_threshold", "0"}), "mp4", 320, "30", 64, 48),
     true, 320 / 30.0, 320 / 30.0},
    {"VariableFrameRate", [] { return variableRate(); }, true, 48 / 30.0 + 1e-4, 50 / 30.0 + 1e-4},
};

// The largest difference of one colour value between the player's frame and FFmpeg's picture.
int difference(const unsigned char* pixels, const std::string& expected) {
    int most = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        most = std::max(most, std::abs(static_cast<int>(pixels[i]) - static_cast<unsigned char>(expected[i])));
    return most;
}

template <class Player>
::testing::AssertionResult shows(Player& p, int frame, const std::vector<std::string>& expected, const char* how) {
    if (p.getCurrentFrame() != frame)
        return ::testing::AssertionFailure() << how << " to " << frame << ": stands on " << p.getCurrentFrame();
    if (!p.isFrameNew()) return ::testing::AssertionFailure() << how << " to " << frame << ": not a new frame";
    const unsigned char* px = p.getPixels();
    const size_t bytes = p.getPixelsRef().size();
    if (!px || bytes != expected[static_cast<size_t>(frame)].size())
        return ::testing::AssertionFailure() << how << " to " << frame << ": " << bytes << " bytes";
    const int d = difference(px, expected[static_cast<size_t>(frame)]);
    if (d != 0) return ::testing::AssertionFailure() << how << " to " << frame << ": differs by up to " << d;
    return ::testing::AssertionSuccess();
}

template <class Player>
void readInOrder(Player& p, const std::vector<std::string>& expected) {
    p.setFrame(0);
    p.update();
    for (int f = 0; f < static_cast<int>(expected.size()); ++f) {
        ASSERT_TRUE(shows(p, f, expected, "stepping"));
        p.nextFrame();
        p.update();
    }
    EXPECT_EQ(p.getCurrentFrame(), static_cast<int>(expected.size()));
}

class Codecs : public ::testing::TestWithParam<Case> {};
}  // namespace

TEST_P(Codecs, EveryFrameIsFfmpegsOwnPicture) {
    const Case& c = GetParam();
    const std::string path = c.make();
    ASSERT_FALSE(path.empty()) << "fixture not made";
    const std::vector<std::string> expected = ffmpegFrames(path);
    ASSERT_FALSE(expected.empty()) << "ffmpeg decoded nothing";
    const int n = static_cast<int>(expected.size());

    {
        ofMovieDecoder d;
        std::string error;
        ASSERT_TRUE(d.open(path, error)) << error;
        EXPECT_EQ(d.numberedByTimestamps(), c.byTimestamps);
    }
    ofQTKitPlayer q;
    ASSERT_TRUE(q.loadMovie(path, OF_QTKIT_DECODE_PIXELS_ONLY));
    ofVideoPlayer v;
    ASSERT_TRUE(v.loadMovie(path));
    ASSERT_EQ(q.getTotalNumFrames(), n);
    ASSERT_EQ(v.getTotalNumFrames(), n);
    EXPECT_GE(q.getDuration(), c.durationLo - 1e-4);
    EXPECT_LE(q.getDuration(), c.durationHi + 1e-4);

    readInOrder(q, expected);
    if (HasFatalFailure()) return;
    readInOrder(v, expected);
    if (HasFatalFailure()) return;

    // Every frame once more, in a random order, each by one of the two players after whatever the player
    // did before; now and then a step on or back from there.
    std::vector<int> order(static_cast<size_t>(n));
    for (int f = 0; f < n; ++f) order[static_cast<size_t>(f)] = f;
    std::mt19937 rng(static_cast<unsigned>(n) * 2654435761u);
    std::shuffle(order.begin(), order.end(), rng);
    for (int f : order) {
        const bool display = rng() % 2;
        const unsigned step = rng() % 4;
        auto check = [&](auto& p) {
            p.setFrame(f);
            p.update();
            ASSERT_TRUE(shows(p, f, expected, "seeking"));
            if (step == 0 && f + 1 < n) {
                p.nextFrame();
                p.update();
                ASSERT_TRUE(shows(p, f + 1, expected, "stepping on"));
            } else if (step == 1 && f > 0) {
                p.previousFrame();
                p.update();
                ASSERT_TRUE(shows(p, f - 1, expected, "stepping back"));
            }
        };
        if (display)
            check(v);
        else
            check(q);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Video, Codecs, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });
