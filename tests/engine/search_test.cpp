// The loop search run by the worker, against the literal search and on the cases that matter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "engine_fixture.h"
#include "test_windows.h"

namespace {
// Compares the stored bytes, so 0.0f and -0.0f count as different and a NaN equals a NaN of the
// same bits; == would decide both the other way.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A percent m with m / 100 == v in float, so that a threshold equals a movement value exactly.
float percentHitting(float v) {
    float m = v * 100.0f;
    // Rounding in v * 100 can leave m / 100 beside v, so m moves to its neighbouring float on the
    // side that closes the gap until the division gives v back. For v = 0.4f the first guess, 40,
    // already does. The loop gives up after 64 steps and returns the m it has reached.
    for (int i = 0; i < 64 && m / 100.0f != v; ++i) m = std::nextafter(m, m / 100.0f < v ? INFINITY : -INFINITY);
    return m;
}

literalSettings randomSettings(std::mt19937& rng, const std::vector<cv::Mat>& window) {
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const int n = static_cast<int>(window.size());
    literalSettings s;
    s.startFrame = uniform(0, 20);
    int pick = uniform(0, 3);
    // A quarter of the draws take 0, a quarter 1, and the rest anything from 0 to n + 1, which
    // includes n and n + 1, where the window has no candidate left.
    s.minLoopLength = pick == 0 ? 0 : pick == 1 ? 1 : uniform(0, n + 1);
    const float percents[] = {70, 80, 90, 100};
    pick = uniform(0, 4);
    s.matchPercent = pick < 4 ? percents[pick] : real(70, 100);
    s.useMinMovement = uniform(0, 1) == 1;
    s.useMaxMovement = uniform(0, 1) == 1;
    auto threshold = [&] {
        // About half the thresholds fall on the movement value of a random index, where < and <=
        // part ways; a purely random float would hardly ever land there. The n > 0 test comes
        // first because an empty window has no index to draw.
        if (n > 0 && uniform(0, 1) == 0) return percentHitting(literalMovement(window, uniform(0, n - 1)));
        return real(0, 100);
    };
    // The two thresholds are drawn separately, so the minimum may lie above the maximum and one
    // candidate can fail both tests.
    s.minMovement = threshold();
    s.maxMovement = threshold();
    return s;
}

std::string describe(const literalSettings& s, const std::string& kind, size_t n) {
    return kind + " n=" + std::to_string(n) + " start=" + std::to_string(s.startFrame) +
           " min=" + std::to_string(s.minLoopLength) + " match=" + std::to_string(s.matchPercent) +
           " useMin=" + std::to_string(s.useMinMovement) + " " + std::to_string(s.minMovement) +
           " useMax=" + std::to_string(s.useMaxMovement) + " " + std::to_string(s.maxMovement);
}

// Runs the worker's search and the literal one on the window and compares every output.
void expectSameAsLiteral(std::vector<cv::Mat> window, const literalSettings& s, ofQTKitPlayer& player,
                         const std::string& what) {
    literalResult expected = literalCheckForLoop(window, s);
    kelvoraThread worker;
    loopLists lists;
    lists.setup(worker, window, s, &player, 8, 6);
    bool found = false;
    std::string output = runSearch(worker, &found);
    EXPECT_EQ(output, expected.output) << what;
    // This ASSERT and the one on the lists guard the lines below, which read entry 0 of the lists
    // and the literal loop's ends. They leave just this helper, so a caller with a loop has to
    // check HasFatalFailure itself.
    ASSERT_EQ(found, expected.found) << what;
    EXPECT_TRUE(worker.possibleEnds.empty() && worker.possibleEndFrames.empty()) << what;
    ASSERT_TRUE(lists.allHold(found ? 1 : 0)) << what;
    if (!found) return;
    EXPECT_EQ(lists.loops[0], (std::vector<int>{expected.first, expected.last})) << what;
    // Exact bits are asked for because a tolerance would hide a sum or division done in another
    // order.
    EXPECT_TRUE(sameBits(lists.loopMatches[0], expected.match)) << what << " " << lists.loopMatches[0] << " vs "
                                                                 << expected.match;
    EXPECT_TRUE(sameBytes(lists.loopStartMats[0], expected.startReference)) << what;
    EXPECT_EQ(lists.loopFrameCounts[0], expected.last - expected.first + 1) << what;
    EXPECT_EQ(lists.loopFrames[0].size(), static_cast<size_t>(lists.loopFrameCounts[0])) << what;
}
}  // namespace

TEST(Search, AgreesWithTheLiteralSearchOnRandomAndAdversarialWindows) {
    ofQTKitPlayer player;
    // Seventy frames cover the furthest loop: start 20 with a window of 48 images ends at frame
    // 67.
    openPausedPlayer(player, numberedVideo(70, 32, 24));
    std::mt19937 rng(4242);
    for (int trial = 0; trial < 210; ++trial) {
        // Kinds rotate with the trial number, 210 / 7 = 30 trials each. Lengths, pictures and
        // settings come from one generator, so an added or dropped draw changes the trials after
        // it.
        windowKind kind = allWindowKinds()[trial % allWindowKinds().size()];
        std::vector<cv::Mat> window = makeWindow(kind, std::uniform_int_distribution<int>(0, 48)(rng), rng);
        literalSettings s = randomSettings(rng, window);
        expectSameAsLiteral(window, s, player, describe(s, kindName(kind), window.size()) + " trial " +
                                                   std::to_string(trial));
        if (HasFatalFailure()) return;
    }
}

TEST(Search, AgreesWithTheLiteralSearchOnLongWindows) {
    ofQTKitPlayer player;
    openPausedPlayer(player, numberedVideo(481, 32, 24));
    std::mt19937 rng(99);
    for (windowKind kind : {windowKind::saturating, windowKind::still, windowKind::nearStill}) {
        std::vector<cv::Mat> window = makeWindow(kind, 480, rng);
        for (int variant = 0; variant < 2; ++variant) {
            literalSettings s;
            // The first candidate sits at index minLoopLength, so a minimum taken from index 15 is
            // met there with nothing to spare.
            s.minLoopLength = 15;
            s.matchPercent = 70;
            s.useMinMovement = true;
            s.useMaxMovement = true;
            // Either a maximum that is never reached, or one exactly at a late candidate's value.
            s.minMovement = percentHitting(literalMovement(window, 15));
            s.maxMovement = variant == 0 ? 1e9f : percentHitting(literalMovement(window, 400));
            expectSameAsLiteral(window, s, player, describe(s, kindName(kind), window.size()));
        }
    }
}

TEST(Search, CasesOfLengthMatchAndMovement) {
    // A still window: every frame is the first, so every candidate matches with the ratio 1 / 5 exactly
    // (start reference sum 4) and the movement value at index k is exactly k / 5.
    cv::Mat first(64, 64, CV_8UC1, cv::Scalar(1));
    first.at<unsigned char>(3, 3) = 5;
    struct Case {
        const char* name;
        // Candidates run from index minLoopLength to length - 1. With 6 and 2 they are 2, 3, 4 and
        // 5, whose movement values in percent are 40, 60, 80 and 100. A maximum of 70 lets 2 and 3
        // pass and stops at 4, and a minimum of 50 already fails at 2. With 6 and 6 there is no
        // candidate.
        int length, minLoopLength;
        float matchPercent;
        bool useMin;
        float minMovement;
        bool useMax;
        float maxMovement;
        const char* output;
        int last;  // window index of the loop's last frame, -1 for none
    } cases[] = {
        {"empty window", 0, 0, 80, true, 1, false, 20, "", -1},
        {"window of minLoopLength images", 6, 6, 80, false, 1, false, 20, "", -1},
        {"window shorter than minLoopLength", 6, 7, 80, false, 1, false, 20, "", -1},
        {"both tests off: 0.2 matches at 80, the later of equal ratios wins", 6, 2, 80, false, 1, false, 20, "", 5},
        {"nothing matches at 100 percent", 6, 2, 100, true, 1, true, 20, "", -1},
        {"minimum fails on the shortest candidate", 6, 2, 80, true, 50, false, 20, "not enough movement\n", -1},
        {"minimum equal to the value passes", 6, 2, 80, true, 40, false, 20, "", 5},
        {"maximum fails later and drops the earlier candidates", 6, 2, 80, false, 1, true, 70,
         "too much movement\n", -1},
        {"maximum equal to the last value passes", 6, 2, 80, false, 1, true, 100, "", 5},
        {"failing both prints only the minimum", 6, 2, 80, true, 50, true, 30, "not enough movement\n", -1},
        {"both on, maximum ends the run", 6, 2, 80, true, 40, true, 60, "too much movement\n", -1},
        {"minLoopLength 0 with the minimum on", 6, 0, 80, true, 1, false, 20, "not enough movement\n", -1},
        {"minLoopLength 0 with the tests off: a one-frame loop", 1, 0, 80, false, 1, false, 20, "", 0},
    };
    ofQTKitPlayer player;
    openPausedPlayer(player, numberedVideo(20, 32, 24));
    for (const Case& c : cases) {
        std::vector<cv::Mat> window(c.length, first);
        literalSettings s;
        // A start other than 0 separates video frames from window indices: index 5 has to come out
        // as frame 8.
        s.startFrame = 3;
        s.minLoopLength = c.minLoopLength;
        s.matchPercent = c.matchPercent;
        s.useMinMovement = c.useMin;
        s.minMovement = c.minMovement;
        s.useMaxMovement = c.useMax;
        s.maxMovement = c.maxMovement;
        kelvoraThread worker;
        loopLists lists;
        lists.setup(worker, window, s, &player);
        // Starts as true so that a case without a loop passes only when runSearch writes false.
        bool found = true;
        EXPECT_EQ(runSearch(worker, &found), c.output) << c.name;
        EXPECT_EQ(found, c.last >= 0) << c.name;
        EXPECT_TRUE(worker.possibleEnds.empty() && worker.possibleEndFrames.empty()) << c.name;
        ASSERT_TRUE(lists.allHold(c.last >= 0 ? 1 : 0)) << c.name;
        if (c.last < 0) continue;
        EXPECT_EQ(lists.loops[0], (std::vector<int>{3, 3 + c.last})) << c.name;
        EXPECT_EQ(lists.loopMatches[0], 0.2f) << c.name;
    }
}

TEST(Search, ARunThatFailedTheMovementTestLeavesNothingForTheNextRun) {
    ofQTKitPlayer player;
    openPausedPlayer(player, numberedVideo(20, 32, 24));
    cv::Mat first(64, 64, CV_8UC1, cv::Scalar(1));
    first.at<unsigned char>(3, 3) = 5;
    std::vector<cv::Mat> window(6, first);
    literalSettings s;
    s.minLoopLength = 2;
    s.useMaxMovement = true;
    s.maxMovement = 70;  // candidates 2 and 3 pass, 4 fails
    kelvoraThread worker;
    loopLists lists;
    lists.setup(worker, window, s, &player);
    EXPECT_EQ(runSearch(worker), "too much movement\n");
    // Four images leave candidates 2 and 3, at 40 and 60 percent, both under the maximum. Their
    // ratios tie and the later wins, so with start 1 the loop ends at frame 1 + 3 = 4 and has 4
    // frames.
    std::vector<cv::Mat> shorter(window.begin(), window.begin() + 4);
    s.startFrame = 1;
    lists.setup(worker, shorter, s, &player);
    bool found = false;
    EXPECT_EQ(runSearch(worker, &found), "");
    ASSERT_TRUE(found);
    // One entry after two runs: the failed run must have appended nothing.
    ASSERT_TRUE(lists.allHold(1));
    EXPECT_EQ(lists.loops[0], (std::vector<int>{1, 4}));
    EXPECT_EQ(lists.loopFrameCounts[0], 4);
}
