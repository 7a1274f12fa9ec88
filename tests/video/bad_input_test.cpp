// Files a player may be given that are not plain good videos: each either fails to load with one error
// line, or loads and delivers what really decodes, without a crash, a hang or a leak.
#include <gtest/gtest.h>

#include "ofLog.h"
#include "ofQTKitPlayer.h"
#include "video_fixtures.h"

namespace {
const std::vector<std::string> kX264 = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                                        "-g", "10", "-bf", "2"};

struct LogLines {
    std::vector<std::string> errors;
    LogLines() {
        ofSetLogCallback([this](ofLogLevel level, const std::string& module, const std::string& message) {
            if (level == OF_LOG_ERROR) errors.push_back(module + ": " + message);
        });
    }
    ~LogLines() { ofSetLogCallback(nullptr); }
};

std::string truncated(const std::string& path, double keep) {
    std::string bytes = readFile(path);
    const std::string out = fixturePath(path.substr(path.rfind('.') + 1));
    writeFile(out, bytes.substr(0, static_cast<size_t>(static_cast<double>(bytes.size()) * keep)));
    return out;
}

struct Rejected {
    const char* name;
    std::function<std::string()> make;
};
void PrintTo(const Rejected& r, std::ostream* os) { *os << r.name; }

const Rejected kRejected[] = {
    {"MissingFile", [] { return ofTestTempDir() + "/no-such-file.mp4"; }},
    {"EmptyFile",
     [] {
         std::string p = fixturePath("mp4");
         writeFile(p, "");
         return p;
     }},
    {"TextFile",
     [] {
         std::string p = fixturePath("mp4");
         std::string text;
         for (int i = 0; i < 200; ++i) text += "this is not a video, line " + std::to_string(i) + "\n";
         writeFile(p, text);
         return p;
     }},
    {"AudioOnly",
     [] {
         std::string p = fixturePath("m4a");
         return runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-c:a", "aac", p}) ? p : "";
     }},
    {"TruncatedBeforeItsIndex", [] { return truncated(videoFixture(kX264, "mp4", 60), 0.5); }},
};

class Rejects : public ::testing::TestWithParam<Rejected> {};
}  // namespace

TEST_P(Rejects, FailsWithOneErrorLine) {
    const std::string path = GetParam().make();
    ASSERT_FALSE(path.empty()) << "fixture not made";
    LogLines log;
    ofQTKitPlayer p;
    EXPECT_FALSE(p.loadMovie(path, OF_QTKIT_DECODE_PIXELS_ONLY));
    EXPECT_FALSE(p.isLoaded());
    EXPECT_EQ(p.getTotalNumFrames(), 0);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0].rfind("ofQTKitPlayer: ", 0), 0u) << log.errors[0];
    EXPECT_NE(log.errors[0].find(path), std::string::npos) << log.errors[0];
    EXPECT_EQ(log.errors[0].find('\n'), std::string::npos);
    // Nothing is held: stepping and reading do nothing.
    p.setFrame(3);
    p.update();
    EXPECT_FALSE(p.isFrameNew());
    EXPECT_EQ(p.getPixels(), nullptr);
    EXPECT_EQ(p.getCurrentFrame(), 0);
}

INSTANTIATE_TEST_SUITE_P(BadInput, Rejects, ::testing::ValuesIn(kRejected),
                         [](const ::testing::TestParamInfo<Rejected>& i) { return std::string(i.param.name); });

TEST(BadInput, TruncatedWithIndexFirstDeliversTheFramesThatRemain) {
    std::vector<std::string> args = kX264;
    args.insert(args.end(), {"-movflags", "+faststart"});
    const std::string path = truncated(videoFixture(args, "mp4", 60), 0.6);
    ofQTKitPlayer p;
    ASSERT_TRUE(p.loadMovie(path));
    EXPECT_GT(p.getTotalNumFrames(), 10);
    EXPECT_LT(p.getTotalNumFrames(), 60);
    // Frames whose data was cut off are not counted; the rest keep their order (B-frames shown before a
    // surviving reference frame may be among the lost ones, so numbers can skip near the end).
    int previous = -1;
    for (int f = 0; f < p.getTotalNumFrames(); ++f) {
        p.setFrame(f);
        p.update();
        ASSERT_TRUE(p.isFrameNew()) << f;
        const int n = shownFrame(p);
        if (f < 20) {
            ASSERT_EQ(n, f);
        }
        ASSERT_GT(n, previous);
        previous = n;
    }
    p.setFrame(p.getTotalNumFrames());
    p.update();
    EXPECT_EQ(p.getCurrentFrame(), p.getTotalNumFrames());
}

TEST(BadInput, TruncatedFileCountsTheSameInAPlayerThatShowedAnotherMovie) {
    std::vector<std::string> args = kX264;
    args.insert(args.end(), {"-movflags", "+faststart"});
    const std::string path = truncated(videoFixture(args, "mp4", 60), 0.6);
    ofQTKitPlayer fresh;
    ASSERT_TRUE(fresh.loadMovie(path));
    // A player that last decoded a late frame of a longer movie counts the cut file's frames the same.
    ofQTKitPlayer reused;
    ASSERT_TRUE(reused.loadMovie(videoFixture(kX264, "mp4", 120)));
    ASSERT_EQ(frameAt(reused, 119), 119);
    ASSERT_TRUE(reused.loadMovie(path));
    EXPECT_EQ(reused.getTotalNumFrames(), fresh.getTotalNumFrames());
}

TEST(BadInput, CorruptedMiddleKeepsTheIntactFrames) {
    const std::string path = videoFixture(kX264, "mp4", 60);
    std::string bytes = readFile(path);
    for (size_t i = bytes.size() * 45 / 100; i < bytes.size() * 55 / 100; ++i)
        bytes[i] = static_cast<char>((i * 7919) & 0xff);
    const std::string bad = fixturePath("mp4");
    writeFile(bad, bytes);
    ofQTKitPlayer p;
    ASSERT_TRUE(p.loadMovie(bad));
    EXPECT_EQ(p.getTotalNumFrames(), 60);
    for (int f = 0; f < 60; ++f) {  // reading the damaged part neither crashes nor stalls
        p.setFrame(f);
        p.update();
        ASSERT_NE(p.getPixels(), nullptr);
    }
    for (int f : {0, 5, 9, 59, 52, 50}) EXPECT_EQ(frameAt(p, f), f);
}

TEST(BadInput, BrokenFirstPacketsStartAtTheFirstKeyframe) {
    // A transport stream cut in the middle of its first group: the first ten frames cannot be decoded.
    const std::string ts = videoFixture(kX264, "ts", 60);
    std::string bytes = readFile(ts);
    const std::string cut = fixturePath("ts");
    writeFile(cut, bytes.substr(188 * 12));
    ofQTKitPlayer p;
    ASSERT_TRUE(p.loadMovie(cut));
    ASSERT_EQ(p.getTotalNumFrames(), 50);
    for (int f : {0, 1, 49, 20, 19, 0}) EXPECT_EQ(frameAt(p, f), f + 10) << f;
}

TEST(BadInput, StillImageIsAOneFrameVideo) {
    ofTestVideoSpec spec;
    spec.frames = 1;
    spec.extension = "png";
    spec.outputArgs = {"-c:v", "png", "-frames:v", "1", "-update", "1"};
    spec.painter = [](int, unsigned char* rgb, int w, int h) { ofPaintFrameNumber(1234, rgb, w, h); };
    const std::string path = ofMakeTestVideo(spec);
    ASSERT_FALSE(path.empty());
    ofQTKitPlayer p;
    ASSERT_TRUE(p.loadMovie(path));
    EXPECT_EQ(p.getTotalNumFrames(), 1);
    EXPECT_GT(p.getDuration(), 0);
    EXPECT_EQ(frameAt(p, 0), 1234);
}

TEST(BadInput, OneFrameVideo) {
    const std::string path = videoFixture(kX264, "mp4", 1);
    ofQTKitPlayer p;
    ASSERT_TRUE(p.loadMovie(path));
    ASSERT_EQ(p.getTotalNumFrames(), 1);
    EXPECT_FLOAT_EQ(p.getDuration(), 1 / 30.0f);
    p.setFrame(p.getTotalNumFrames() / 2);
    p.update();
    EXPECT_TRUE(p.isFrameNew());
    EXPECT_EQ(shownFrame(p), 0);
    p.nextFrame();
    p.update();
    EXPECT_EQ(p.getCurrentFrame(), 1);
    EXPECT_EQ(shownFrame(p), 0);
}

TEST(BadInput, TinyFrameSizes) {
    for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 5}}) {
        const std::string path =
            videoFixture({"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv444p"}, "mp4", 5, w, h);
        ASSERT_FALSE(path.empty());
        ofQTKitPlayer p;
        ASSERT_TRUE(p.loadMovie(path)) << w << "x" << h;
        EXPECT_EQ(p.getTotalNumFrames(), 5);
        EXPECT_EQ(p.getWidth(), static_cast<float>(w));
        EXPECT_EQ(p.getHeight(), static_cast<float>(h));
        p.setFrame(4);
        p.update();
        EXPECT_TRUE(p.isFrameNew());
        EXPECT_EQ(p.getPixelsRef().size(), static_cast<size_t>(w * h * 3));
        EXPECT_EQ(p.getPixelsRef().getNumChannels(), 3);
    }
}

TEST(BadInput, LargeFrames) {
    const std::string path = videoFixture(kX264, "mp4", 3, 4096, 2160);
    ofQTKitPlayer p;
    ASSERT_TRUE(p.loadMovie(path));
    EXPECT_EQ(p.getWidth(), 4096.0f);
    EXPECT_EQ(p.getHeight(), 2160.0f);
    EXPECT_EQ(frameAt(p, 2), 2);
    EXPECT_EQ(frameAt(p, 1), 1);
}

TEST(BadInput, RotationMetadataLeavesFramesAsDecoded) {
    const std::string src = videoFixture(kX264, "mp4", 10);
    const std::string path = fixturePath("mov");
    ASSERT_TRUE(runFfmpeg({"-i", src, "-c", "copy", "-metadata:s:v:0", "rotate=90", path}));
    ofQTKitPlayer p;
    ASSERT_TRUE(p.loadMovie(path));
    EXPECT_EQ(p.getWidth(), 160.0f);
    EXPECT_EQ(p.getHeight(), 120.0f);
    EXPECT_EQ(frameAt(p, 7), 7);
}
