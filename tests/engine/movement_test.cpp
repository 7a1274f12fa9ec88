// The engine's reduced window against the literal walk: every reduced image and every movement value must
// be bit for bit the same, over random and adversarial windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "kelvoraCompare.h"
#include "literal_search.h"
#include "test_windows.h"

namespace {
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expectSameAsLiteral(const std::vector<cv::Mat>& window, std::mt19937& rng, const std::string& what) {
    cv::Scalar mean;
    cv::Mat a = getStartReference(window[0], mean);
    reducedWindow engine;
    engine.reset(window, a, mean);
    const int n = static_cast<int>(window.size());
    // Candidates come in increasing order with gaps; afterwards any order must still give the same values.
    std::vector<int> order;
    for (int k = std::uniform_int_distribution<int>(0, 3)(rng); k < n; k += std::uniform_int_distribution<int>(1, 4)(rng))
        order.push_back(k);
    std::vector<int> all(n);
    for (int k = 0; k < n; ++k) all[k] = k;
    std::shuffle(all.begin(), all.end(), rng);
    order.insert(order.end(), all.begin(), all.end());
    for (int k : order) {
        float literal = literalMovement(window, k);
        float fast = engine.movementValue(k);
        ASSERT_TRUE(sameBits(literal, fast)) << what << " k=" << k << " literal " << literal << " engine " << fast;
    }
    for (int i = 0; i < n; ++i) {
        cv::Mat b;
        window[i].copyTo(b);
        cv::subtract(b, mean, b);
        ASSERT_EQ(cv::countNonZero(b != engine.reduced(i)), 0) << what << " i=" << i;
    }
}
}  // namespace

TEST(ReducedWindow, MovementValuesAreBitIdenticalToTheLiteralWalk) {
    std::mt19937 rng(20261227);
    for (int trial = 0; trial < 140; ++trial) {
        windowKind kind = allWindowKinds()[trial % allWindowKinds().size()];
        int length = std::uniform_int_distribution<int>(1, 48)(rng);
        expectSameAsLiteral(makeWindow(kind, length, rng), rng, kindName(kind) + " trial " + std::to_string(trial));
    }
}

TEST(ReducedWindow, LongWindowsWhoseTotalsRoundInFloatStayBitIdentical) {
    // Black and white frames add about half a million per step, so after a few dozen steps the float total
    // is above 2^24 and each addition rounds: only the same order of additions gives the same value.
    std::mt19937 rng(7);
    for (windowKind kind : {windowKind::saturating, windowKind::noise, windowKind::drift}) {
        std::vector<cv::Mat> window = makeWindow(kind, 480, rng);
        if (kind == windowKind::saturating) {  // the fixture reaches the rounding range
            cv::Scalar mean;
            cv::Mat a = getStartReference(window[0], mean);
            EXPECT_GT(literalMovement(window, 479) * static_cast<float>(cv::sum(a)[0] + 1.0), 16777216.0f);
        }
        expectSameAsLiteral(window, rng, kindName(kind) + " 480");
    }
}

TEST(ReducedWindow, NoStepGivesZeroAndStepsOfNoChangeAddOneEach) {
    std::mt19937 rng(9);
    std::vector<cv::Mat> window = makeWindow(windowKind::exactRatio, 6, rng);
    for (auto& f : window) f = window[0];
    cv::Scalar mean;
    cv::Mat a = getStartReference(window[0], mean);
    reducedWindow engine;
    engine.reset(window, a, mean);
    EXPECT_EQ(engine.movementValue(0), 0.0f);
    EXPECT_EQ(engine.movementValue(1), 0.2f);  // (0 + 1) / (4 + 1)
    EXPECT_EQ(engine.movementValue(5), 1.0f);
}

TEST(ReducedWindow, MovementValuesOfAHandWorkedWindow) {
    // Worked by hand, for the engine and the literal walk alike. The first frame's mean is 70, so the start
    // reference is {0, 0, 0, 180} (sum 180). Frame 1 reduces to {30, 0, 20, 130}: 100 away from the start
    // reference. Frame 2 reduces to {130, 0, 0, 110}: 140 away from frame 1 reduced (200 from the start
    // reference, 280 from frame 1 as it stands). Frame 3 is frame 1 again: 140 back.
    std::vector<cv::Mat> window = {(cv::Mat_<unsigned char>(1, 4) << 0, 10, 20, 250),
                                   (cv::Mat_<unsigned char>(1, 4) << 100, 0, 90, 200),
                                   (cv::Mat_<unsigned char>(1, 4) << 200, 0, 0, 180),
                                   (cv::Mat_<unsigned char>(1, 4) << 100, 0, 90, 200)};
    const float expected[] = {0.0f, 101.0f / 181.0f, 242.0f / 181.0f, 383.0f / 181.0f};
    cv::Scalar mean;
    cv::Mat a = getStartReference(window[0], mean);
    reducedWindow engine;
    engine.reset(window, a, mean);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(literalMovement(window, k), expected[k]) << k;
        EXPECT_EQ(engine.movementValue(k), expected[k]) << k;
    }
}
