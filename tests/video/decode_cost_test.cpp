// What decoding costs: positioning alone decodes nothing, the next frame is decoded without a seek, and
// the comparison window's walk costs one decode per step. Several players of one file run on separate
// threads at the same time.
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "ofMovieDecoder.h"
#include "ofQTKitPlayer.h"
#include "video_fixtures.h"

namespace {
// The static local encodes the clip on the first call and hands every later caller the same path.
// With 300 frames, a group length of 100 and scene cuts off, keyframes fall on 0, 100 and 200,
// which the decode bounds below rely on.
const std::string& longGopClip() {
    static const std::string path = videoFixture({"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                                                  "-bf", "3", "-g", "100", "-keyint_min", "100", "-sc_threshold",
                                                  "0"},
                                                 "mp4", 300);
    return path;
}

// Takes the difference of a running counter, so decodes made before the call, such as those spent
// on loading, do not enter the result.
uint64_t decodesOf(const std::function<void()>& work) {
    const uint64_t before = ofMovieDecodedFrames();
    work();
    return ofMovieDecodedFrames() - before;
}
}  // namespace

TEST(DecodeCost, PositioningAloneDecodesNothing) {
    ofQTKitPlayer p;
    ASSERT_TRUE(p.loadMovie(longGopClip()));
    EXPECT_EQ(decodesOf([&] {
                  p.setFrame(250);
                  p.update();
                  p.nextFrame();
                  p.update();
                  p.previousFrame();
                  p.update();
                  EXPECT_EQ(p.getCurrentFrame(), 250);
              }),
              0u);
    // Reading the picture is kept outside the counted work, because this is the step that has to
    // decode.
    EXPECT_EQ(shownFrame(p), 250);
}

TEST(DecodeCost, NextFrameAndTheWindowWalkCostOneDecodePerStep) {
    ofQTKitPlayer p;
    ASSERT_TRUE(p.loadMovie(longGopClip()));
    const int L = 60;
    // Brings the decoder to frame 60 first, so that the seek from the keyframe is not charged to
    // the loop below.
    ASSERT_EQ(frameAt(p, L), L);
    // Sequential stepping.
    for (int f = L + 1; f < L + 20; ++f) {
        EXPECT_EQ(decodesOf([&] {
                      p.nextFrame();
                      p.update();
                      EXPECT_EQ(shownFrame(p), f);
                  }),
                  1u);
    }
    // The window's slide: read n + L, go back to n without reading, read n + L + 1 next time.
    for (int n = 20; n < 200; ++n) {
        EXPECT_EQ(decodesOf([&] {
                      p.setFrame(n + L);
                      p.update();
                      ASSERT_EQ(shownFrame(p), n + L);
                      p.setFrame(n);
                      p.update();
                  }),
                  1u)
            << n;
    }
}

TEST(DecodeCost, CaptureStepDecodesAtMostOneGroup) {
    ofQTKitPlayer p;
    ASSERT_TRUE(p.loadMovie(longGopClip()));
    for (int s : {150, 101, 199, 37}) {
        const uint64_t n = decodesOf([&] {
            p.setFrame(s - 1);
            p.update();
            p.nextFrame();
            p.update();
            EXPECT_EQ(shownFrame(p), s);
        });
        // For s = 150 the bound is 50 + 1 + 3 = 54, and for s = 101 it is 5. Frame s - 1 is never
        // read, so it may not add a seek of its own.
        EXPECT_LE(n, static_cast<uint64_t>(s % 100 + 1 + 3)) << s;  // from its keyframe, plus B-frame reordering
    }
}

TEST(DecodeCost, PlayersOfOneFileOnSeveralThreads) {
    const std::string path = longGopClip();
    std::vector<std::thread> threads;
    // One slot per thread, sized before any thread starts, so the threads write without a lock. A
    // slot holds -1 if loading failed, otherwise the number of wrong pictures.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            ofQTKitPlayer p;
            if (!p.loadMovie(path)) {
                wrong[static_cast<size_t>(t)] = -1;
                return;
            }
            std::mt19937 rng(static_cast<unsigned>(t));
            for (int i = 0; i < 15; ++i) {
                const int f = static_cast<int>(rng() % 300);
                if (frameAt(p, f) != f) ++wrong[static_cast<size_t>(t)];
                p.nextFrame();
                p.update();
                // From f = 299 the step leaves the clip, so there is no picture to compare.
                if (f + 1 < 300 && shownFrame(p) != f + 1) ++wrong[static_cast<size_t>(t)];
            }
        });
    }
    // The threads hold references to the vector, so all must be joined before it is read or
    // destroyed.
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}
