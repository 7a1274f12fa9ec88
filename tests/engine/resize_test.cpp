// The thumbnails' bicubic rescale against OpenCV's own, byte for byte.
#include <gtest/gtest.h>

#include <random>

#include <opencv2/imgproc.hpp>

#include "kelvoraResize.h"

namespace {
// Random pixels, or hard black and white edges, which drive the sums to their extremes and past 0..255.
ofPixels picture(int w, int h, bool edges, std::mt19937& rng) {
    ofPixels p;
    p.allocate(w, h, 3);
    for (size_t i = 0; i < p.size(); ++i) {
        const size_t pixel = i / 3;
        const bool white = ((pixel % static_cast<size_t>(w)) / 2 + pixel / static_cast<size_t>(w)) % 3 == 0;
        p[i] = edges ? (white ? 255 : 0) : static_cast<unsigned char>(rng());
    }
    return p;
}

cv::Mat opencvResize(const ofPixels& from, int w, int h) {
    cv::Mat src(from.getHeight(), from.getWidth(), CV_8UC3, const_cast<unsigned char*>(from.getPixels()));
    cv::Mat dst;
    cv::resize(src, dst, cv::Size(w, h), 0, 0, cv::INTER_CUBIC);
    return dst;
}
}  // namespace

TEST(ThumbnailResize, GivesTheBytesOfOpenCvsBicubicResize) {
    // On these machines' OpenCV the rescale is the program's own, not a call of cv::resize.
    EXPECT_TRUE(resizeBicubicIsOwn());
    struct Size {
        int sw, sh, w, h;
    } sizes[] = {
        {1920, 1080, 271, 152}, {1280, 720, 271, 152}, {640, 480, 271, 203}, {160, 120, 271, 203},  // the cells
        {96, 72, 48, 36},       {64, 48, 16, 12},      {32, 24, 8, 6},       {3840, 2160, 271, 152},
        {1, 1, 5, 3},           {2, 3, 7, 1},          {5, 4, 1, 1},         {7, 9, 13, 17},
        {100, 37, 99, 38},      {333, 211, 17, 301},   {20, 20, 3, 29},      {1000, 3, 31, 2},
    };
    std::mt19937 rng(7);
    for (const Size& s : sizes)
        for (bool edges : {false, true}) {
            SCOPED_TRACE(std::to_string(s.sw) + "x" + std::to_string(s.sh) + " to " + std::to_string(s.w) + "x" +
                         std::to_string(s.h) + (edges ? " edges" : " noise"));
            const ofPixels from = picture(s.sw, s.sh, edges, rng);
            ofPixels ours;
            resizeBicubic(from, s.w, s.h, ours);
            ASSERT_EQ(ours.getWidth(), s.w);
            ASSERT_EQ(ours.getHeight(), s.h);
            ASSERT_EQ(ours.getNumChannels(), 3);
            const cv::Mat theirs = opencvResize(from, s.w, s.h);
            size_t differ = 0;
            for (size_t i = 0; i < ours.size(); ++i) differ += ours[i] != theirs.data[i];
            EXPECT_EQ(differ, 0u);
        }
}
