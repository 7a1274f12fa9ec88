// Our GIF writer against FreeImage's multi-page GIF writer, byte for byte: the same paletted frames and
// frame times give the same file (the delay mend below 20 ms aside), on frames of generated clips with
// camera-like content, flat colour, noise, gradients, few colours and the smallest shapes, and on image
// data of every length around the sub-block boundaries.
#include <random>

#include "gif_reader.h"
#include "gif_reference.h"
#include "gif_test_support.h"
#include "ofxGifFile.h"

namespace {

bool haveFfmpeg() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

// Where two byte strings first differ, for the failure message.
std::string difference(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& theirs) {
    size_t i = 0;
    while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) ++i;
    return "ours " + std::to_string(ours.size()) + " bytes, FreeImage's " + std::to_string(theirs.size()) +
           ", first difference at byte " + std::to_string(i);
}

// Reduces the frames with FreeImage and writes them with both writers; the two files, ours first.
std::pair<std::vector<uint8_t>, std::vector<uint8_t>> bothFiles(const std::vector<ofxGifFrame>& frames,
                                                                const std::string& scratch, int colors = 256) {
    std::vector<ofxGifPalettedFrame> paletted(frames.size());
    std::vector<long> ms;
    std::vector<int> delays;
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(ofxGifFreeImageQuantize(frames[i], colors, paletted[i]));
        ms.push_back(ofxGifFrameTimeMs(frames[i].duration));
        delays.push_back(ofxGifDelayHundredths(frames[i].duration));
    }
    return {ourGif(paletted, delays), freeImageGif(paletted, ms, scratch)};
}

struct Clip {
    const char* name;
    std::string graph;  // an ffmpeg source and filters, or empty for pixels made here
    int w, h, count;
    std::vector<float> durations;  // one per frame, repeated
    std::function<Rgb(int, int, int)> pixel;  // frame, x, y
    int colors = 256;                         // the palette size of the reduction
};

std::vector<ofxGifFrame> framesOf(const Clip& c) {
    std::vector<ofxGifFrame> frames;
    if (!c.graph.empty()) frames = lavfiFrames(c.graph, c.w, c.h, c.count, 0);
    else
        for (int i = 0; i < c.count; ++i)
            frames.push_back(frame(makePixels(c.w, c.h, [&](int x, int y) { return c.pixel(i, x, y); }), c.w, c.h, 0));
    for (size_t i = 0; i < frames.size(); ++i) frames[i].duration = c.durations[i % c.durations.size()];
    return frames;
}

int noise(int i, int x, int y, int channel) {
    uint32_t v = static_cast<uint32_t>(i * 7919 + x * 104729 + y * 1299709 + channel * 15485863);
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    return static_cast<int>(v & 0xFF);
}

}  // namespace

TEST(GifBytes, SameFileAsFreeImageForTheSamePalettedFrames) {
    if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const float f12 = 1.0f / 12, f25 = 0.04f, f30 = 1.0f / 30, f50 = 1.0f / 50;
    const Clip clips[] = {
        {"testsrc2, noise, odd size", "testsrc2=size=96x60:rate=25,scale=97x61,noise=alls=16:allf=t", 97, 61, 3, {f25}, {}},
        {"mandelbrot, noise", "mandelbrot=size=160x90:rate=25,noise=alls=10:allf=t", 160, 90, 2, {0.1f, f30}, {}},
        {"life scaled up, noise",
         "life=size=64x48:rate=25:mold=10:ratio=0.2:life_color=#60c060:death_color=#302010,"
         "scale=127x95:flags=bicubic,noise=alls=8:allf=t",
         127, 95, 3, {f12}, {}},
        {"cellauto scaled, noise", "cellauto=size=80x60:rate=25,scale=201x151,noise=alls=24:allf=t", 201, 151, 3,
         {f50, 1.0f}, {}},
        {"testsrc2 larger, one frame", "testsrc2=size=320x240:rate=30,noise=alls=6:allf=t", 320, 240, 1, {f30}, {}},
        {"a palette of 16", "testsrc2=size=80x44:rate=25,noise=alls=10:allf=t", 80, 44, 2, {f25}, {}, 16},
        {"flat colour", "", 37, 23, 1, {0.1f}, [](int, int, int) { return Rgb{200, 30, 90}; }},
        {"noise: the dictionary fills and is cleared", "", 97, 89, 2, {f25, 2.5f},
         [](int i, int x, int y) { return Rgb{noise(i, x, y, 0), noise(i, x, y, 1), noise(i, x, y, 2)}; }},
        {"horizontal gradient", "", 256, 4, 1, {f25}, [](int, int x, int) { return Rgb{x, 255 - x, x / 2}; }},
        {"vertical gradient", "", 5, 200, 1, {f25}, [](int, int, int y) { return Rgb{y, y, 255 - y}; }},
        {"six colours", "", 50, 30, 1, {f25},
         [](int, int x, int y) {
             const Rgb six[] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 128, 0}, {20, 20, 200}, {250, 220, 10}};
             return six[(x / 9 + y / 7) % 6];
         }},
        {"1 x 1", "", 1, 1, 1, {f25}, [](int, int, int) { return Rgb{1, 2, 3}; }},
        {"1 x 57", "", 1, 57, 1, {f25}, [](int, int, int y) { return Rgb{y * 4, 0, 255 - y * 4}; }},
        {"83 x 1", "", 83, 1, 1, {f25}, [](int, int x, int) { return Rgb{x * 3, x, 9}; }},
    };
    ScratchDir dir;
    int framesCompared = 0;
    for (const Clip& c : clips) {
        SCOPED_TRACE(c.name);
        const std::vector<ofxGifFrame> frames = framesOf(c);
        ASSERT_EQ(frames.size(), static_cast<size_t>(c.count));
        const auto [ours, theirs] = bothFiles(frames, dir.path("freeimage.gif"), c.colors);
        ASSERT_FALSE(theirs.empty());
        EXPECT_TRUE(ours == theirs) << difference(ours, theirs);
        EXPECT_EQ(parseGif(ours).images.size(), frames.size());
        framesCompared += c.count;
    }
    EXPECT_GE(framesCompared, 20);
}

// Below 20 ms FreeImage writes a delay of 0 or 1, which viewers show as a tenth of a second; ours is 2,
// and every other byte is FreeImage's.
TEST(GifBytes, AtSixtyFramesASecondOnlyTheDelayDiffers) {
    if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    std::vector<ofxGifFrame> frames = lavfiFrames("testsrc2=size=64x36:rate=60,noise=alls=12:allf=t", 64, 36, 3, 1.0f / 60);
    ASSERT_EQ(frames.size(), 3u);
    ScratchDir dir;
    auto [ours, theirs] = bothFiles(frames, dir.path("freeimage.gif"));
    const GifInfo o = parseGif(ours), t = parseGif(theirs);
    ASSERT_EQ(o.images.size(), 3u);
    ASSERT_EQ(t.images.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(o.images[i].delay, 2);
        EXPECT_EQ(t.images[i].delay, 1);
        theirs[t.images[i].delayOffset] = 2;
    }
    EXPECT_TRUE(ours == theirs) << difference(ours, theirs);
}

// Image data whose last codes fall at every place in and around a full sub-block: a closing block of a
// few bytes after a full one, a closing block that is full, and one a byte or two short of full. The
// lengths are picked from a sweep by the layout our writer gives them; FreeImage then writes the same.
TEST(GifBytes, ImageDataEndingAroundTheSubBlockBoundaries) {
    std::mt19937 random(18);
    struct Sweep {
        int colours, from, to;  // indices below colours; frames 1 x n for n in [from, to)
    };
    // About 1.1 data bytes per index with 256 colours and 0.55 with 8, so both sweeps cross 255 and 510.
    const Sweep sweeps[] = {{256, 200, 500}, {8, 420, 980}};
    ScratchDir dir;
    for (const Sweep& s : sweeps) {
        SCOPED_TRACE(s.colours);
        std::vector<uint8_t> stream(static_cast<size_t>(s.to));
        for (auto& v : stream) v = static_cast<uint8_t>(random() % static_cast<unsigned>(s.colours));
        std::vector<ofxGifPalettedFrame> frames;
        int shortAfterFull = 0, full = 0, nearlyFull = 0;
        for (int n = s.from; n < s.to; ++n) {
            ofxGifPalettedFrame f;
            f.width = 1;
            f.height = n;
            f.paletteSize = 256;
            for (int c = 0; c < 256; ++c) f.palette[c][0] = f.palette[c][1] = f.palette[c][2] = static_cast<unsigned char>(c);
            f.indices.assign(stream.begin(), stream.begin() + n);
            const std::vector<int> blocks = parseGif(ourGif({f}, {4})).images.at(0).subBlockSizes;
            const int last = blocks.back();
            const bool afterFull = blocks.size() >= 2 && last <= 4;
            if (afterFull) ++shortAfterFull;
            if (last == 255) ++full;
            if (last == 253 || last == 254) ++nearlyFull;
            if (afterFull || last >= 253) frames.push_back(std::move(f));
        }
        EXPECT_GT(shortAfterFull, 0);
        EXPECT_GT(full, 0);
        EXPECT_GT(nearlyFull, 0);
        const std::vector<uint8_t> ours = ourGif(frames, std::vector<int>(frames.size(), 4));
        const std::vector<uint8_t> theirs =
            freeImageGif(frames, std::vector<long>(frames.size(), 40), dir.path("freeimage.gif"));
        ASSERT_FALSE(theirs.empty());
        EXPECT_TRUE(ours == theirs) << difference(ours, theirs);
    }
}
