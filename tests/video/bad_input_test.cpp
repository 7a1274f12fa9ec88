// Files a player may be given that are not plain good videos: each either fails to load with one error
// line, or loads and delivers what really decodes, without a crash, a hang or a leak.
#include <gtest/gtest.h>

#include <algorithm>

#include "ofMovieDecoder.h"
#include "ofQTKitPlayer.h"
#include "ofVideoPlayer.h"
#include "video_fixtures.h"

namespace {
const std::vector<std::string> kX264 = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                                        "-g", "10", "-bf", "2"};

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
    ErrorLines log;
    ofQTKitPlayer p;
    EXPECT_FALSE(p.loadMovie(path, OF_QTKIT_DECODE_PIXELS_ONLY));
    EXPECT_FALSE(p.isLoaded());
    EXPECT_EQ(p.getTotalNumFrames(), 0);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("ofQTKitPlayer: ", 0), 0u) << log.lines[0];
    EXPECT_NE(log.lines[0].find(path), std::string::npos) << log.lines[0];
    EXPECT_EQ(log.lines[0].find('\n'), std::string::npos);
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

namespace {
// A PNG-coded AVI of 20 numbered 320 x 240 frames whose picture `frame` does not decode: its compressed
// pixels are overwritten (the movie's chunks are counted from the start of its "movi" list).
std::string pngAviWithBrokenFrame(int frame) {
    const std::string path = videoFixture({"-c:v", "png"}, "avi", 20, 320, 240);
    std::string bytes = readFile(path);
    size_t at = bytes.find("movi");
    for (int i = 0; i <= frame && at != std::string::npos; ++i) at = bytes.find("00dc", at + 1);
    if (at == std::string::npos) return "";
    const size_t start = bytes.find("IDAT", at) + 4;
    for (size_t i = start; i < start + 200 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xFF);
    const std::string out = fixturePath("avi");
    writeFile(out, bytes);
    return out;
}

// An H.264 AVI (decoding times only: frames counted in output order) whose non-reference slice in packet
// `packet` is made a unit of an unspecified type, which the decoder passes over: that picture never comes
// out.
std::string h264AviWithLostPicture(int frames, int packet) {
    const std::string path = videoFixture({"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-bf",
                                           "2", "-g", "12", "-x264-params", "b-pyramid=none"},
                                          "avi", frames);
    const auto packets = videoPackets(path);
    if (static_cast<int>(packets.size()) <= packet) return "";
    std::string bytes = readFile(path);
    const auto [pos, size] = packets[static_cast<size_t>(packet)];
    const size_t slice = bytes.find(std::string("\0\0\1\1", 4), static_cast<size_t>(pos));
    if (slice == std::string::npos || slice > static_cast<size_t>(pos + size)) return "";
    bytes[slice + 3] = 0x1f;
    const std::string out = fixturePath("avi");
    writeFile(out, bytes);
    return out;
}

// Opens the file in d with that many decoding threads, and checks how its frames are numbered and counted.
::testing::AssertionResult opens(ofMovieDecoder& d, const std::string& path, int threads, bool byTimestamps,
                                 int frames) {
    std::string error;
    if (!d.open(path, error, threads)) return ::testing::AssertionFailure() << error;
    if (d.numberedByTimestamps() != byTimestamps) return ::testing::AssertionFailure() << "numbered the other way";
    if (d.frameCount() != frames) return ::testing::AssertionFailure() << d.frameCount() << " frames";
    return ::testing::AssertionSuccess();
}

// The studio's format check: the display player on the middle frame. Whether it is new, and the frame shown.
std::pair<bool, int> formatCheck(const std::string& path) {
    ofVideoPlayer v;
    if (!v.loadMovie(path)) return {false, -1};
    v.setPaused(true);
    v.setFrame(v.getTotalNumFrames() / 2);
    v.update();
    return {v.isFrameNew(), shownFrame(v)};
}

// Every frame in order, in reverse and in a scattered order.
std::vector<int> readingOrder(int n) {
    std::vector<int> order;
    for (int f = 0; f < n; ++f) order.push_back(f);
    for (int f = n - 1; f >= 0; --f) order.push_back(f);
    for (int k = 0; k < n; ++k) order.push_back(k * 7 % n);
    return order;
}

// The frames a decoder shows when asked for the frames of readingOrder.
std::vector<int> shownFrames(ofMovieDecoder& d) {
    std::vector<int> shown;
    ofPixels px;
    for (int f : readingOrder(d.frameCount())) shown.push_back(d.decode(f, px));
    return shown;
}
}  // namespace

TEST(Damage, APictureThatDoesNotDecodeKeepsItsNumberWhereTimestampsNumberTheFrames) {
    const std::string path = pngAviWithBrokenFrame(10);
    ASSERT_FALSE(path.empty());
    std::vector<int> expected = readingOrder(20);
    std::replace(expected.begin(), expected.end(), 10, 9);
    // However many threads decode (FFmpeg reports a damaged picture as many packets late), by any path.
    for (int threads : {1, 2, 4, 16}) {
        SCOPED_TRACE(threads);
        ofMovieDecoder d;
        ASSERT_TRUE(opens(d, path, threads, true, 20));
        EXPECT_EQ(shownFrames(d), expected);
    }
    // The frame shows the picture before it and is not new: the studio's format check fails, every time.
    // With the frame before the middle one broken instead, the middle one decodes: the check passes.
    const std::string before = pngAviWithBrokenFrame(9);
    for (int run = 0; run < 3; ++run) {
        EXPECT_EQ(formatCheck(path), std::make_pair(false, 9));
        EXPECT_EQ(formatCheck(before), std::make_pair(true, 10));
    }
}

TEST(Damage, APictureThatNeverComesOutHasNoNumberWhereOutputOrderNumbersTheFrames) {
    // In a file shorter than the first pictures loading checks, all of which it counts: the count and
    // every picture are FFmpeg's own.
    const std::string shortFile = h264AviWithLostPicture(4, 2);
    ASSERT_FALSE(shortFile.empty());
    const std::vector<std::string> reference = ffmpegFrames(shortFile);
    ASSERT_EQ(reference.size(), 3u);
    for (int threads : {1, 4, 16}) {
        SCOPED_TRACE(threads);
        ofMovieDecoder d;
        ASSERT_TRUE(opens(d, shortFile, threads, false, 3));
        ofPixels px;
        for (int f : {0, 2, 1, 0, 2}) {
            ASSERT_EQ(d.decode(f, px), f);
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(px.getPixels()), px.size()),
                      reference[static_cast<size_t>(f)])
                << f;
        }
    }
    // In a longer file, lost in a later run and found only when that run is decoded: the frames keep the
    // numbers the index gave at load, and the run's last frame, whose picture is missing, shows the one
    // before it. The same, however many threads decode and in whatever order the frames are read.
    const std::string late = h264AviWithLostPicture(40, 20);
    ASSERT_FALSE(late.empty());
    std::vector<int> first;
    for (int threads : {1, 4, 16}) {
        SCOPED_TRACE(threads);
        ofMovieDecoder d;
        ASSERT_TRUE(opens(d, late, threads, false, 40));
        const std::vector<int> shown = shownFrames(d);
        if (first.empty()) first = shown;
        EXPECT_EQ(shown, first);
        const std::vector<int> order = readingOrder(40);
        int elsewhere = 0;
        for (size_t k = 0; k < shown.size(); ++k) elsewhere += shown[k] != order[k];
        EXPECT_EQ(elsewhere, 3);  // the missing frame, read three times
    }
}
