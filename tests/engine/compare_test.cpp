/*
 * Checks the arithmetic that decides whether a frame matches the start of a loop, on small
 * hand-made matrices and on noise. getStartReference subtracts the first frame's mean from a copy
 * and hands that mean back; getReducedFrame then takes the same mean off another frame.
 * getDifferenceRatio sets the two against each other, and isMatch tests the ratio against a
 * percentage. The random generators have fixed seeds.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

#include "kelvoraCompare.h"
#include "test_windows.h"

namespace {
cv::Mat randomImage(std::mt19937& rng) { return makeWindow(windowKind::noise, 1, rng)[0]; }

// Size and type come first, because OpenCV's a != b throws on matrices of different sizes;
// countNonZero accepts one channel only.
bool sameBytes(const cv::Mat& a, const cv::Mat& b) {
    return a.size() == b.size() && a.type() == b.type() && cv::countNonZero(a != b) == 0;
}
}  // namespace

TEST(StartReference, IsADeepCopyMinusTheMeanSaturatedAtZero) {
    cv::Mat first = (cv::Mat_<unsigned char>(2, 2) << 0, 10, 20, 250);  // mean 70
    cv::Mat kept = first.clone();
    cv::Scalar mean(-1, -1, -1, -1);
    cv::Mat a = getStartReference(first, mean);
    EXPECT_DOUBLE_EQ(mean[0], 70.0);  // taken before the subtraction
    EXPECT_TRUE(sameBytes(a, (cv::Mat_<unsigned char>(2, 2) << 0, 0, 0, 180)));
    EXPECT_TRUE(sameBytes(first, kept));
    EXPECT_NE(a.data, first.data);

    // The mean passed in counts here, not the image's own: 20 - 15 = 5 and 250 - 15 = 235, where
    // the image's mean of 70 would give 0 and 180.
    cv::Mat b = getReducedFrame(first, cv::Scalar(15));
    EXPECT_TRUE(sameBytes(b, (cv::Mat_<unsigned char>(2, 2) << 0, 0, 5, 235)));
    EXPECT_TRUE(sameBytes(first, kept));
}

TEST(StartReference, OnlyElementZeroOfTheMeanIsUsed) {
    std::mt19937 rng(1);
    cv::Mat x = randomImage(rng);
    EXPECT_TRUE(sameBytes(getReducedFrame(x, cv::Scalar(100.4, 0, 0, 0)),
                          getReducedFrame(x, cv::Scalar(100.4, 255, -300, 1e9))));
}

TEST(DifferenceRatio, IdenticalImagesReachTheLowestRatioOneOverSumPlusOne) {
    std::mt19937 rng(2);
    for (int trial = 0; trial < 20; ++trial) {
        cv::Mat first = randomImage(rng);
        cv::Scalar mean;
        cv::Mat a = getStartReference(first, mean);
        double s = cv::sum(a)[0];
        float lowest = getDifferenceRatio(a, getReducedFrame(first, mean));
        EXPECT_EQ(lowest, 1.0f / static_cast<float>(s + 1.0));
        EXPECT_GE(getDifferenceRatio(a, getReducedFrame(randomImage(rng), mean)), lowest);
    }
}

TEST(DifferenceRatio, ConvertsEachSumPlusOneToFloatBeforeAFloatDivision) {
    // S sums to 16777217 and |S - X| to 16777216: as floats 16777218 and 16777216 (not all integers above
    // 2^24 are floats), so the ratio is 2 steps below 1 where a double division would give 1 step below.
    cv::Mat s(1, 65794, CV_8UC1, cv::Scalar(255));
    // The other 65793 pixels of 255 add up to 16777215, and this 2 makes 16777217. The 1 in x
    // takes one off the difference, leaving 16777216; with one added it is 16777217, halfway
    // between two floats, and rounds to the even 16777216.
    s.at<unsigned char>(0, 0) = 2;
    cv::Mat x = cv::Mat::zeros(s.size(), CV_8UC1);
    x.at<unsigned char>(0, 0) = 1;
    ASSERT_EQ(cv::sum(s)[0], 16777217.0);
    float r = getDifferenceRatio(s, x);
    EXPECT_EQ(r, 16777216.0f / 16777218.0f);
    EXPECT_NE(r, static_cast<float>(16777217.0 / 16777218.0));

    cv::Mat four = (cv::Mat_<unsigned char>(1, 2) << 4, 0);
    EXPECT_EQ(getDifferenceRatio(four, cv::Mat::zeros(1, 2, CV_8UC1)), 1.0f);  // (4 + 1) / (4 + 1)
    EXPECT_EQ(getDifferenceRatio(four, four), 0.2f);                           // 1 / 5
}

TEST(DifferenceRatio, AFlatFirstFrameMatchesNothing) {
    std::mt19937 rng(3);
    for (int value : {0, 1, 128, 255}) {
        cv::Scalar mean;
        cv::Mat a = getStartReference(cv::Mat(64, 64, CV_8UC1, cv::Scalar(value)), mean);
        EXPECT_EQ(cv::sum(a)[0], 0.0) << value;
        for (int trial = 0; trial < 5; ++trial) {
            // The first trial repeats the flat frame itself: even with no difference the ratio is
            // (0 + 1) / (0 + 1) = 1, which no percentage tried here accepts.
            cv::Mat x = trial == 0 ? cv::Mat(64, 64, CV_8UC1, cv::Scalar(value)) : randomImage(rng);
            float r = getDifferenceRatio(a, getReducedFrame(x, mean));
            EXPECT_GE(r, 1.0f);
            for (float percent : {70.0f, 80.0f, 100.0f}) EXPECT_FALSE(isMatch(r, percent)) << value << " " << percent;
        }
    }
}

TEST(DifferenceRatio, PixelsAtOrBelowTheStartMeanTakeNoPart) {
    std::mt19937 rng(4);
    cv::Mat first = randomImage(rng);
    cv::Scalar mean;
    cv::Mat a = getStartReference(first, mean);
    cv::Mat other = first.clone();
    cv::Mat dark = randomImage(rng) / 4;  // at most 63, below the mean of noise
    // A pixel is replaced only where its old and new values are both at or below the mean. Either
    // one reduces to 0, so the difference sum cannot change.
    for (int i = 0; i < 4096; ++i)
        if (first.data[i] <= mean[0] && dark.data[i] <= mean[0]) other.data[i] = dark.data[i];
    // Without a changed pixel the equality below would hold trivially.
    ASSERT_FALSE(sameBytes(other, first));
    EXPECT_EQ(getDifferenceRatio(a, getReducedFrame(other, mean)), getDifferenceRatio(a, getReducedFrame(first, mean)));
}

// The limit for ratio x 100 is 100 - percent, limit included: 80 percent allows up to 20, and 0
// percent up to 100.
TEST(MatchTest, ComparesInFloatAndEqualityMatches) {
    struct Case {
        float ratio, percent;
        bool match;
    } cases[] = {
        {0.2f, 80, true},                           // 0.2f x 100 is exactly 20 in float (not in double)
        {std::nextafter(0.2f, 1.0f), 80, false},    // one step above
        {0.1f, 80, true},
        {0.25f, 75, true},
        {0.3f, 70, false},                          // 0.3f x 100 rounds up to just above 30
        {std::nextafter(0.3f, 0.0f), 70, true},
        {FLT_MIN, 100, false},                      // at 100 percent nothing matches
        {1.0f / 1044481.0f, 100, false},            // the lowest ratio a 64 x 64 image can reach
        {1.0f, 0, true},
    };
    for (const Case& c : cases) EXPECT_EQ(isMatch(c.ratio, c.percent), c.match) << c.ratio << " at " << c.percent;
}
