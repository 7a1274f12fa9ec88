// The comparison image of a decoded frame, and the capture of a found loop on generated videos.
#include <gtest/gtest.h>

#include <random>

#include <opencv2/imgproc.hpp>

#include "engine_fixture.h"
#include "kelvoraCompare.h"
#include "literal_capture.h"
#include "ofTestVideo.h"

namespace {
// A still window whose images all equal the first, so every index from minLoopLength on is a candidate
// with the same ratio.
std::vector<cv::Mat> stillWindow(int n) {
    std::mt19937 rng(5);
    cv::Mat first(64, 64, CV_8UC1);
    for (int i = 0; i < 4096; ++i) first.data[i] = static_cast<unsigned char>(rng());
    return std::vector<cv::Mat>(n, first);
}
}  // namespace

TEST(CompareFrame, IsTheRgbFrameInGreyResizedBilinearlyToTheGivenSize) {
    // Frames of one colour each; grey is 0.299 R + 0.587 G + 0.114 B, so red and blue tell RGB from BGR.
    struct Colour {
        unsigned char r, g, b;
        int grey;
    } colours[] = {{255, 0, 0, 76}, {0, 0, 255, 29}, {0, 255, 0, 150}, {200, 200, 200, 200}};
    ofTestVideoSpec spec;
    spec.width = 96;
    spec.height = 72;
    spec.frames = 4;
    spec.painter = [&](int n, unsigned char* rgb, int w, int h) {
        for (int i = 0; i < w * h; ++i) {
            rgb[3 * i] = colours[n].r;
            rgb[3 * i + 1] = colours[n].g;
            rgb[3 * i + 2] = colours[n].b;
        }
    };
    ofQTKitPlayer player;
    openPausedPlayer(player, ofMakeTestVideo(spec));
    for (int n = 0; n < 4; ++n) {
        player.setFrame(n);
        player.update();
        cv::Mat image = getCompareFrame(player);
        ASSERT_EQ(image.type(), CV_8UC1);
        ASSERT_EQ(image.size(), cv::Size(64, 64));
        double lo, hi;
        cv::minMaxLoc(image, &lo, &hi);
        EXPECT_NEAR(lo, colours[n].grey, 4) << n;
        EXPECT_NEAR(hi, colours[n].grey, 4) << n;
        // The image owns its buffer: moving the player on leaves it as it was.
        cv::Mat kept = image.clone();
        player.setFrame((n + 1) % 4);
        player.update();
        EXPECT_TRUE(sameBytes(image, kept));
    }
    EXPECT_EQ(getCompareFrame(player, cv::Size(32, 16)).size(), cv::Size(32, 16));
}

TEST(CompareFrame, IsExactlyTheBilinearResizeOfTheRgbGreyFrame) {
    // A patterned frame with a different picture in each channel, so that a wrong channel order or another
    // interpolation gives other bytes; the expectation is built from the very pixels the player decoded.
    ofTestVideoSpec spec;
    spec.width = 96;
    spec.height = 72;
    spec.frames = 1;
    spec.painter = [](int, unsigned char* rgb, int w, int h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char* p = rgb + 3 * (y * w + x);
                p[0] = static_cast<unsigned char>((x / 3) % 2 ? 230 : 20);
                p[1] = static_cast<unsigned char>(y * 255 / (h - 1));
                p[2] = static_cast<unsigned char>((x + y) % 5 ? 60 : 250);
            }
    };
    ofQTKitPlayer player;
    openPausedPlayer(player, ofMakeTestVideo(spec));
    player.setFrame(0);
    player.update();
    cv::Mat image = getCompareFrame(player);
    cv::Mat decoded = cv::Mat(72, 96, CV_8UC3, player.getPixels()).clone();
    auto made = [&](int code, int interpolation) {
        cv::Mat grey, small;
        cv::cvtColor(decoded, grey, code);
        cv::resize(grey, small, cv::Size(64, 64), 0, 0, interpolation);
        return small;
    };
    EXPECT_TRUE(sameBytes(image, made(cv::COLOR_RGB2GRAY, cv::INTER_LINEAR)));
    struct Other {
        const char* name;
        int code, interpolation;
    } others[] = {{"BGR order", cv::COLOR_BGR2GRAY, cv::INTER_LINEAR},
                  {"area", cv::COLOR_RGB2GRAY, cv::INTER_AREA},
                  {"nearest", cv::COLOR_RGB2GRAY, cv::INTER_NEAREST},
                  {"bicubic", cv::COLOR_RGB2GRAY, cv::INTER_CUBIC}};
    for (const Other& o : others) EXPECT_FALSE(sameBytes(image, made(o.code, o.interpolation))) << o.name;
}

TEST(Capture, ThumbnailsShowTheFramesFromFirstToLastAtTheThumbnailSize) {
    const int frames = 30;
    ofQTKitPlayer player;
    openPausedPlayer(player, numberedVideo(frames, 96, 72));
    struct Case {
        int first, length;
    } cases[] = {{0, 6}, {1, 5}, {12, 9}, {frames - 7, 7}};  // the last ends on the video's last frame
    for (const Case& c : cases) {
        kelvoraThread worker;
        loopLists lists;
        std::vector<cv::Mat> window = stillWindow(c.length);
        literalSettings s;
        s.startFrame = c.first;
        s.minLoopLength = 1;
        lists.setup(worker, window, s, &player, 48.9f, 36.7f);
        bool found = false;
        runSearch(worker, &found);
        ASSERT_TRUE(found) << c.first;
        ASSERT_TRUE(lists.allHold(1));
        const int last = c.first + c.length - 1;  // equal ratios: the later candidate
        EXPECT_EQ(lists.loops[0], (std::vector<int>{c.first, last}));
        ASSERT_EQ(lists.loopFrameCounts[0], c.length);
        ASSERT_EQ(lists.loopFrames[0].size(), static_cast<size_t>(c.length));
        for (int j = 0; j < c.length; ++j) {
            ofImage& t = *lists.loopFrames[0][j];
            EXPECT_EQ(t.getWidth(), 48);
            EXPECT_EQ(t.getHeight(), 36);
            EXPECT_EQ(t.getImageType(), OF_IMAGE_COLOR);
            EXPECT_FALSE(t.isUsingTexture());
            EXPECT_EQ(shownNumber(t), c.first + j) << "loop from " << c.first;
        }
        EXPECT_EQ(lists.loopFrameIndex[0], 0);
        cv::Scalar mean;
        cv::Mat reference = getStartReference(window[0], mean);
        EXPECT_TRUE(sameBytes(lists.loopStartMats[0], reference));
        EXPECT_EQ(lists.loopMatches[0], getDifferenceRatio(reference, getReducedFrame(window[0], mean)));
        // The player is left paused on the first frame, where reading the loop again would leave it, and
        // that reading gives the same thumbnails.
        EXPECT_TRUE(player.isPaused());
        EXPECT_EQ(player.getCurrentFrame(), c.first);
        std::vector<ofImage*> literal = literalThumbnails(player, c.first, last, 48.9f, 36.7f);
        ASSERT_EQ(literal.size(), lists.loopFrames[0].size());
        for (size_t j = 0; j < literal.size(); ++j) {
            EXPECT_EQ(thumbnailDifference(*lists.loopFrames[0][j], *literal[j]), "") << c.first << " " << j;
            delete literal[j];
        }
        EXPECT_EQ(player.getCurrentFrame(), c.first);
        EXPECT_EQ(ofReadFrameNumber(player.getPixels(), 96, 72), c.first);
    }
}

TEST(Capture, TheSmallestRatioWinsAndOfEqualRatiosTheLaterCandidate) {
    std::mt19937 rng(11);
    cv::Mat base(64, 64, CV_8UC1), noise(64, 64, CV_8UC1);
    for (int i = 0; i < 4096; ++i) {
        base.data[i] = static_cast<unsigned char>(rng() % 200 + 50);
        noise.data[i] = static_cast<unsigned char>(rng());
    }
    cv::Mat near = base.clone();  // a little brighter in the bright part: matches, with a higher ratio
    for (int i = 0; i < 4096; i += 7)
        if (base.data[i] > 200) near.data[i] = static_cast<unsigned char>(base.data[i] + 3);
    struct Case {
        const char* name;
        std::vector<cv::Mat> window;
        int last;
    } cases[] = {
        {"equal lowest ratios: the later", {base, noise, near, base, near, base, noise}, 5},
        {"the smaller ratio though earlier", {base, base, near, near}, 1},
        {"a single candidate", {base, noise, near, noise}, 2},
    };
    ofQTKitPlayer player;
    openPausedPlayer(player, numberedVideo(12, 32, 24));
    for (Case& c : cases) {
        kelvoraThread worker;
        loopLists lists;
        literalSettings s;
        s.startFrame = 2;
        s.minLoopLength = 1;
        s.matchPercent = 70;
        lists.setup(worker, c.window, s, &player);
        runSearch(worker);
        ASSERT_TRUE(lists.allHold(1)) << c.name;
        EXPECT_EQ(lists.loops[0][1], 2 + c.last) << c.name;
        cv::Scalar mean;
        cv::Mat reference = getStartReference(base, mean);
        float ratio = getDifferenceRatio(reference, getReducedFrame(c.window[c.last], mean));
        EXPECT_EQ(lists.loopMatches[0], ratio) << c.name;  // the ratio it matched with in the search
        EXPECT_TRUE(isMatch(lists.loopMatches[0], s.matchPercent)) << c.name;
    }
}
