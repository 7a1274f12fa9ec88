// The colour reduction against FreeImage's NeuQuant: the same palette and the same index for every pixel,
// on the dispatched training path and on the scalar one, over generated clips and made pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <thread>

#include "quantizer_reference.h"

namespace {

// One comparison. colors goes to both quantisers as given, even outside 2 to 256, so that their
// limits are compared too.
struct Case {
    std::string name;
    ofxGifFrame frame;
    int colors;
};

// Compares palettes entry by entry and indices pixel by pixel, reporting the first difference.
void expectSame(const ofxGifPalettedFrame& want, const ofxGifPalettedFrame& got) {
    // The sizes are compared before the contents, so that the loops below index both frames within
    // the same bounds.
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    ASSERT_EQ(got.paletteSize, want.paletteSize);
    for (int k = 0; k < want.paletteSize; ++k)
        ASSERT_TRUE(got.palette[k][0] == want.palette[k][0] && got.palette[k][1] == want.palette[k][1] &&
                    got.palette[k][2] == want.palette[k][2])
            << "palette entry " << k << ": " << int(got.palette[k][0]) << "," << int(got.palette[k][1]) << ","
            << int(got.palette[k][2]) << " instead of " << int(want.palette[k][0]) << "," << int(want.palette[k][1])
            << "," << int(want.palette[k][2]);
    ASSERT_EQ(got.indices.size(), want.indices.size());
    for (size_t i = 0; i < want.indices.size(); ++i)
        ASSERT_EQ(int(got.indices[i]), int(want.indices[i])) << "pixel " << i;
}

// Reduces the frame once with FreeImage and holds both of our paths against that result. A fatal
// assertion leaves just the function it stands in, so a mismatch found by expectSame on the
// dispatched path still lets the scalar path run, and the callers' loops go on to the next case.
void checkAgainstFreeImage(const Case& c) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.frame.width) + "x" + std::to_string(c.frame.height) + ", " +
                 std::to_string(c.colors) + " colours");
    // ffmpegFrame gives a frame without pixels when ffmpeg fails; that fails the test here instead
    // of passing for a match.
    ASSERT_FALSE(c.frame.pixels.empty()) << "no fixture";
    ofxGifPalettedFrame want;
    ASSERT_TRUE(ofxGifFreeImageQuantize(c.frame, c.colors, want));

    {
        // The inner block ends this trace, so a scalar mismatch is not reported as a dispatched
        // one.
        SCOPED_TRACE(std::string("dispatched to ") + ofxGifSimdName(ofxGifQuantizerSimd()));
        ofxGifPalettedFrame dispatched;
        ASSERT_TRUE(ofxGifQuantize(c.frame, c.colors, dispatched));
        expectSame(want, dispatched);
    }
    SCOPED_TRACE("scalar");
    ofxGifPalettedFrame scalar;
    // Learning comes first: it leaves the palette in scalar, and the mapping then looks the pixels
    // up in it.
    ASSERT_TRUE(ofxGifLearnPalette(c.frame, c.colors, ofxGifSimd::scalar, scalar));
    ofxGifMapPixels(c.frame, c.colors, ofxGifSimd::scalar, scalar);
    expectSame(want, scalar);
}

// Packs without masking, so the arguments must lie in 0 to 255: a green of 256 would spill into
// red. rgb(1, 2, 3) is 0x010203.
unsigned rgb(int r, int g, int b) { return static_cast<unsigned>(r) << 16 | static_cast<unsigned>(g) << 8 | b; }

// The standard fixes mt19937's sequence for a seed, and makeFrame asks for the pixels row by row,
// so one seed and size give the same picture on any machine.
ofxGifFrame noiseFrame(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    return makeFrame(w, h, [&](int, int) { return static_cast<unsigned>(rng()) & 0xffffff; });
}

}  // namespace

// Starts with a comma because it is appended to a source as the next filter of the graph. The t
// flag makes the noise change from frame to frame.
const std::string kNoisy = ",noise=alls=20:allf=t";
const std::string kTestsrc = "testsrc2=size=320x240:rate=25";
const std::string kMandelbrot = "mandelbrot=size=320x240:rate=25";

TEST(GifQuantizer, ClipFramesMatchFreeImage) {
    // Odd widths such as 161, 127 and 83 are no multiple of any vector width, so a vector path has
    // leftover pixels to deal with.
    const std::vector<Case> cases = {
        {"testsrc2", ffmpegFrame(kTestsrc + kNoisy, 96, 54, 3), 256},
        {"testsrc2 odd width", ffmpegFrame(kTestsrc + kNoisy, 161, 97, 7), 256},
        {"mandelbrot", ffmpegFrame(kMandelbrot + kNoisy, 127, 73, 5), 256},
        {"mandelbrot clean", ffmpegFrame(kMandelbrot, 320, 181, 2), 256},
        {"life", ffmpegFrame("life=size=160x120:rate=25:mold=10:ratio=0.3", 99, 61, 9), 256},
        {"cellauto", ffmpegFrame("cellauto=size=160x120:rate=25:rule=110", 83, 47, 12), 256},
        {"cellauto noisy", ffmpegFrame("cellauto=size=160x120:rate=25" + kNoisy, 160, 120, 4), 256},
    };
    for (const Case& c : cases) checkAgainstFreeImage(c);
}

TEST(GifQuantizer, LargeClipFrameMatchesFreeImage) {
    checkAgainstFreeImage({"testsrc2 large", ffmpegFrame("testsrc2=size=640x480:rate=25" + kNoisy, 640, 480, 1), 256});
}

TEST(GifQuantizer, SmallerPalettesMatchFreeImage) {
    // Names repeat here; the size and colour count in checkAgainstFreeImage's trace tell such
    // cases apart.
    const std::vector<Case> cases = {
        {"testsrc2", ffmpegFrame(kTestsrc + kNoisy, 101, 67, 2), 16},
        {"mandelbrot", ffmpegFrame(kMandelbrot, 75, 41, 1), 2},
        {"testsrc2", ffmpegFrame(kTestsrc + kNoisy, 143, 89, 5), 100},
        {"testsrc2", ffmpegFrame(kTestsrc + kNoisy, 120, 90, 6), 255},
        {"mandelbrot", ffmpegFrame(kMandelbrot + kNoisy, 64, 48, 3), 7},
        {"noise", noiseFrame(40, 30, 4), 3},
        {"noise", noiseFrame(17, 13, 5), 2},
        {"noise, colours below 2 taken as 2", noiseFrame(12, 12, 6), 1},
        {"noise, colours above 256 taken as 256", noiseFrame(12, 12, 7), 1000},
    };
    for (const Case& c : cases) checkAgainstFreeImage(c);
}

TEST(GifQuantizer, MadePicturesMatchFreeImage) {
    // The extremes matter most: pictures of one colour, of 1, 4 and 63 pixels, one pixel wide or
    // high, and of 998 = 2 x 499 pixels, where a sampling step of 499 would keep meeting the same
    // few.
    const std::vector<Case> cases = {
        {"flat colour", makeFrame(50, 40, [](int, int) { return rgb(200, 30, 90); }), 256},
        {"black", makeFrame(33, 20, [](int, int) { return 0u; }), 256},
        {"white", makeFrame(21, 34, [](int, int) { return 0xffffffu; }), 256},
        {"noise", noiseFrame(64, 64, 1), 256},
        {"noise odd", noiseFrame(131, 77, 2), 256},
        {"horizontal gradient", makeFrame(257, 3, [](int x, int) { return rgb(x % 256, 255 - x % 256, 128); }), 256},
        {"vertical gradient", makeFrame(5, 300, [](int, int y) { return rgb(y * 255 / 299, y * 255 / 299, 40); }), 256},
        {"colour gradient", makeFrame(100, 100, [](int x, int y) { return rgb(x * 2, y * 2, (x + y) & 255); }), 256},
        {"grey ramp", makeFrame(256, 4, [](int x, int) { return rgb(x, x, x); }), 256},
        {"four stripes", makeFrame(70, 30, [](int x, int) {
             return x < 20 ? 0xff0000u : x < 35 ? 0x00ff00u : x < 50 ? 0x0000ffu : 0xffff00u;
         }), 256},
        {"16-colour checker", makeFrame(33, 33, [](int x, int y) {
             // Blocks of 3 x 3 pixels with red and green each at 0, 85, 170 or 255: x = 7 gives 7
             // / 3 % 4 = 2, so red is 170.
             return rgb((x / 3 % 4) * 85, (y / 3 % 4) * 85, 60);
         }), 256},
        {"saturated extremes", makeFrame(90, 90, [](int x, int y) {
             // Every channel is 0 or 255. The parity of x and y picks white or black, then red is
             // flipped where x is no multiple of 3: x = 1, y = 0 turns white into 0x00ffff.
             return ((x ^ y) & 1 ? 0xffffffu : 0u) ^ (x % 3 ? 0xff0000u : 0u);
         }), 256},
        {"1x1", makeFrame(1, 1, [](int, int) { return rgb(10, 20, 30); }), 256},
        {"1xN", makeFrame(1, 200, [](int, int y) { return rgb(y, 255 - y, y / 2); }), 256},
        {"Nx1", makeFrame(313, 1, [](int x, int) { return rgb(x % 256, x / 2, 255 - x % 256); }), 256},
        {"2x2", makeFrame(2, 2, [](int x, int y) { return rgb(x * 255, y * 255, 0); }), 256},
        {"fewer pixels than cycles", makeFrame(7, 9, [](int x, int y) { return rgb(x * 36, y * 28, x * y * 4); }), 256},
        {"size a multiple of 499", makeFrame(998, 1, [](int x, int) { return rgb(x % 256, x / 4, 7); }), 256},
    };
    for (const Case& c : cases) checkAgainstFreeImage(c);
}

// The pixel count decides the order in which pixels are presented: a multiple of both 499 and 491.
TEST(GifQuantizer, SizeThatSkipsTwoSamplingStepsMatchesFreeImage) {
    // 499 x 491 = 245009. A step that divides the count returns to its start early: 499 would
    // visit just 491 different pixels.
    checkAgainstFreeImage({"noise", noiseFrame(499, 491, 3), 256});
}

// Palettes full of ties (repeated entries, entries of one green, entries equally far from many colours):
// the dispatched mapping must pick what the search in its own visiting order picks, for colours all over
// the cube and around every entry.
TEST(GifQuantizer, MappingFollowsTheSearchOrderOnTies) {
    // Without a vector path the test would compare the scalar mapping with itself.
    if (ofxGifQuantizerSimd() == ofxGifSimd::scalar) GTEST_SKIP() << "this processor has only the scalar path";
    struct Palette {
        std::string name;
        int size;
        std::function<unsigned(int)> entry;
    };
    const std::vector<Palette> palettes = {
        {"lattice with repeats", 256, [](int k) { k %= 216; return rgb(k / 36 * 51, k / 6 % 6 * 51, k % 6 * 51); }},
        {"all one colour", 256, [](int) { return rgb(90, 90, 90); }},
        {"few greens", 256, [](int k) { return rgb(k * 37 % 256, k % 4 * 80, k * 11 % 256); }},
        {"pairs", 256, [](int k) { return rgb(k / 2 * 7 % 256, k / 2 * 13 % 256, k / 2 * 29 % 256); }},
        {"two entries", 2, [](int k) { return k ? rgb(255, 255, 255) : 0u; }},
        {"two entries equally far from a corner", 2, [](int k) { return k ? rgb(23, 23, 23) : rgb(7, 7, 7); }},
        {"seventeen entries", 17, [](int k) { return rgb(k * 15, 255 - k * 15, k % 2 * 255); }},
    };
    // One generator serves all palettes in turn, so adding or moving a palette changes the random
    // colours of those after it.
    std::mt19937 rng(11);
    for (const Palette& pal : palettes) {
        SCOPED_TRACE(pal.name);
        ofxGifPalettedFrame scalar;
        // Entries from size on are filled with greys, so a mapping that looked past size could
        // pick one, such as entry 200 for a light grey, and differ from the other path.
        for (int k = 0; k < 256; ++k) {
            unsigned c = k < pal.size ? pal.entry(k) : rgb(k, k, k);
            scalar.palette[k][0] = static_cast<unsigned char>(c >> 16);
            scalar.palette[k][1] = static_cast<unsigned char>(c >> 8);
            scalar.palette[k][2] = static_cast<unsigned char>(c);
        }
        // Random colours, every colour of the box between the first two entries when it is small, then
        // each entry and its neighbours one step away in every channel.
        std::vector<unsigned> colours(12000);
        for (unsigned& c : colours) c = rng() & 0xffffff;
        int lo[3], hi[3];
        for (int ch = 0; ch < 3; ++ch) {
            lo[ch] = std::min(scalar.palette[0][ch], scalar.palette[1][ch]);
            hi[ch] = std::max(scalar.palette[0][ch], scalar.palette[1][ch]);
        }
        // The limit keeps the row of colours to at most 12000 + 40000 + 256 x 27 = 58912 pixels.
        // The entries 7,7,7 and 23,23,23 span 17 x 17 x 17 = 4913 colours, all added; black and
        // white span 16777216 and are left to the random colours.
        if ((hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1) <= 40000)
            for (int r = lo[0]; r <= hi[0]; ++r)
                for (int g = lo[1]; g <= hi[1]; ++g)
                    for (int b = lo[2]; b <= hi[2]; ++b) colours.push_back(rgb(r, g, b));
        for (int k = 0; k < pal.size; ++k)
            for (int d = 0; d < 27; ++d) {
                // d is read as three base-3 digits, each less 1 being a channel's offset: d = 0
                // lowers all three, d = 13 is the entry itself. Clamping at 0 or 255 merely
                // repeats some colours.
                int r = std::clamp(scalar.palette[k][0] + d / 9 - 1, 0, 255);
                int g = std::clamp(scalar.palette[k][1] + d / 3 % 3 - 1, 0, 255);
                int b = std::clamp(scalar.palette[k][2] + d % 3 - 1, 0, 255);
                colours.push_back(rgb(r, g, b));
            }
        // One row, with pixel x holding colours[x], so an index in the results is also an index
        // into colours.
        ofxGifFrame frame = makeFrame(static_cast<int>(colours.size()), 1, [&](int x, int) { return colours[x]; });
        // Copied before either mapping runs: both start from the same palette, and fast cannot
        // inherit the scalar indices it is checked against.
        ofxGifPalettedFrame fast = scalar;
        ofxGifMapPixels(frame, pal.size, ofxGifSimd::scalar, scalar);
        ofxGifMapPixels(frame, pal.size, ofxGifQuantizerSimd(), fast);
        for (size_t i = 0; i < colours.size(); ++i)
            ASSERT_EQ(int(fast.indices[i]), int(scalar.indices[i])) << "colour " << std::hex << colours[i];
    }
}

// Frames reduced on several threads at once come out as when reduced one after another.
TEST(GifQuantizer, ParallelCallsGiveTheSequentialResults) {
    std::vector<ofxGifFrame> frames;
    // The frames differ in width, height or seed, so results swapped or mixed between calls would
    // show.
    for (int i = 0; i < 6; ++i) frames.push_back(noiseFrame(48 + i, 40, 20 + i));
    // Sized before the threads start, as each thread writes to its own element and the vectors
    // must not reallocate meanwhile.
    std::vector<ofxGifPalettedFrame> alone(frames.size()), together(frames.size());
    // The sequential results are made first, while no thread exists that an early return could
    // leave unjoined.
    for (size_t i = 0; i < frames.size(); ++i) ASSERT_TRUE(ofxGifQuantize(frames[i], 256, alone[i]));
    std::vector<std::thread> threads;
    // char rather than bool: vector<bool> packs its flags into shared words, and threads setting
    // neighbouring flags would race.
    std::vector<char> ok(frames.size(), 0);
    // i is captured by value, since the loop changes it while earlier threads may still be
    // running.
    for (size_t i = 0; i < frames.size(); ++i)
        threads.emplace_back([&, i] { ok[i] = ofxGifQuantize(frames[i], 256, together[i]); });
    // All threads are joined before any result is read or asserted on; returning with a joinable
    // std::thread would end the process.
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(ok[i]);
        expectSame(alone[i], together[i]);
    }
}

TEST(GifQuantizer, FailsWhereThereIsNothingToReduce) {
    ofxGifPalettedFrame out;
    ofxGifFrame empty;
    EXPECT_FALSE(ofxGifQuantize(empty, 256, out));
    EXPECT_FALSE(ofxGifFreeImageQuantize(empty, 256, out));  // FreeImage refuses it too

    ofxGifFrame wrongSize = makeFrame(4, 4, [](int, int) { return 0u; });
    // Leaves 47 bytes where 4 x 4 x 3 = 48 are needed.
    wrongSize.pixels.pop_back();
    EXPECT_FALSE(ofxGifQuantize(wrongSize, 256, out));

    ofxGifFrame tooWide;
    // One more than the 65535 that a GIF's 16-bit size fields can hold. The pixel buffer matches
    // the size, so the width alone is the ground for refusal.
    tooWide.width = 65536;
    tooWide.height = 1;
    tooWide.pixels.resize(65536 * 3);
    EXPECT_FALSE(ofxGifQuantize(tooWide, 256, out));
}
