// Frame-exact decoding across codecs, containers and frame rates: the count, the duration, every frame in
// order and a scattered set of seeks.
#include <gtest/gtest.h>

#include <cmath>

#include "ofQTKitPlayer.h"
#include "video_fixtures.h"

namespace {
struct Case {
    const char* name;
    std::vector<std::string> encoder;
    const char* extension;
    int frames;
    const char* fps;
    double duration;  // expected seconds
};

const std::vector<std::string> kX264 = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};

std::vector<std::string> x264(std::vector<std::string> extra) {
    std::vector<std::string> a = kX264;
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
}

const Case kCases[] = {
    {"H264BFrames", x264({"-bf", "3", "-g", "15"}), "mp4", 45, "30", 1.5},
    {"H264LongGop", x264({"-bf", "2", "-g", "300", "-keyint_min", "300", "-sc_threshold", "0"}), "mp4", 320, "30",
     320 / 30.0},
    {"H264OpenGopMkv", x264({"-bf", "3", "-g", "10", "-x264-params", "open-gop=1"}), "mkv", 40, "25", 40 / 25.0},
    {"H264MpegTs", x264({"-bf", "2", "-g", "12"}), "ts", 36, "30", 36 / 30.0},
    {"H264Ntsc", x264({"-bf", "2"}), "mov", 30, "30000/1001", 30 * 1001 / 30000.0},
    {"Mpeg4Part2", {"-c:v", "mpeg4", "-bf", "2", "-g", "12", "-q:v", "3"}, "mp4", 40, "24", 40 / 24.0},
    {"Mpeg4Avi", {"-c:v", "mpeg4", "-g", "12", "-q:v", "3"}, "avi", 30, "30", 1.0},
    {"Mpeg4AviBFrames", {"-c:v", "mpeg4", "-bf", "2", "-g", "12", "-q:v", "3"}, "avi", 30, "30", 1.0},
    {"H264AviBFrames", x264({"-bf", "2", "-g", "12"}), "avi", 30, "30", 1.0},
    {"H264RawStream", x264({"-bf", "2", "-g", "12"}), "h264", 40, "30", 40 / 30.0},
    {"Mpeg2ProgramStream", {"-c:v", "mpeg2video", "-bf", "2", "-g", "12", "-q:v", "3"}, "mpg", 40, "25", 40 / 25.0},
    {"Mjpeg", {"-c:v", "mjpeg", "-q:v", "3", "-pix_fmt", "yuvj420p"}, "avi", 20, "15", 20 / 15.0},
    {"Vp9WebM", {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-g", "15", "-b:v", "400k"}, "webm",
     30, "30", 1.0},
    {"Hevc10Bit", {"-c:v", "libx265", "-preset", "ultrafast", "-pix_fmt", "yuv420p10le", "-x265-params",
                   "log-level=none:keyint=10:bframes=2"}, "mp4", 24, "24", 1.0},
    {"H264TenBit", {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p10le", "-bf", "2"}, "mkv", 20, "20",
     1.0},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Codecs : public ::testing::TestWithParam<Case> {};
}  // namespace

TEST_P(Codecs, EveryFrameIsExact) {
    const Case& c = GetParam();
    const std::string path = videoFixture(c.encoder, c.extension, c.frames, 160, 120, c.fps);
    ASSERT_FALSE(path.empty()) << "fixture not made";
    ofQTKitPlayer p;
    ASSERT_TRUE(p.loadMovie(path, OF_QTKIT_DECODE_PIXELS_ONLY));
    ASSERT_EQ(p.getTotalNumFrames(), c.frames);
    EXPECT_NEAR(p.getDuration(), c.duration, 1e-4);
    p.setFrame(0);
    p.update();
    for (int f = 0; f < c.frames; ++f) {
        ASSERT_EQ(shownFrame(p), f) << "stepping";
        p.nextFrame();
        p.update();
    }
    EXPECT_EQ(p.getCurrentFrame(), c.frames);
    const int last = c.frames - 1;
    for (int f : {last, last / 2, 1, last - 1, 0, last / 3, last / 2 + 1, last}) {
        p.setFrame(f);
        p.update();
        EXPECT_TRUE(p.isFrameNew()) << f;
        EXPECT_EQ(shownFrame(p), f) << "seek";
    }
}

INSTANTIATE_TEST_SUITE_P(Video, Codecs, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(Rates, VariableRateKeepsOrderAndRealDuration) {
    // Ten frames 1/30 s apart, then ten frames 2/30 s apart.
    const std::string src = videoFixture({"-c:v", "libx264", "-preset", "ultrafast", "-qp", "0"}, "mkv", 20);
    const std::string path = fixturePath("mp4");
    ASSERT_TRUE(runFfmpeg({"-i", src, "-vf", "setpts='(if(lt(N,10),N,10+(N-10)*2))/(30*TB)'", "-fps_mode",
                           "passthrough", "-c:v", "libx264", "-preset", "ultrafast", "-bf", "2", path}));
    ofQTKitPlayer p;
    ASSERT_TRUE(p.loadMovie(path));
    ASSERT_EQ(p.getTotalNumFrames(), 20);
    // The last frame starts at 28/30 s and lasts a frame interval of the file.
    EXPECT_GT(p.getDuration(), 28 / 30.0f);
    EXPECT_LE(p.getDuration(), 30 / 30.0f + 1e-4f);
    for (int f : {19, 3, 10, 11, 9, 15, 0}) EXPECT_EQ(frameAt(p, f), f);
}
