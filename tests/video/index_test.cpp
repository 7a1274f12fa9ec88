// The frame index on packet lists that generated files do not easily give: packets the container marks
// as discarded, two packets shown at one instant, and a last packet cut short.
#include <gtest/gtest.h>

#include "ofMovieIndex.h"

namespace {
ofMoviePacketInfo packet(int64_t pts, bool key = false) {
    ofMoviePacketInfo p;
    p.pts = p.dts = pts;
    p.hasPts = p.hasDts = true;
    p.key = key;
    return p;
}
}  // namespace

TEST(MovieIndex, LeavesOutWhatCannotBeShown) {
    std::vector<ofMoviePacketInfo> packets = {packet(0), packet(1), packet(2, true), packet(3), packet(3),
                                              packet(4), packet(5, true), packet(6), packet(7)};
    packets[5].discard = true;  // the container's edit list hides it
    packets.back().corrupt = true;  // cut short by the end of the file
    ofMovieIndex index;
    index.build(packets, 1, 30, 30, 1);
    ASSERT_EQ(index.size(), 4);  // 2, 3, 5, 6
    EXPECT_EQ(index.frame(0).pts, 2);
    EXPECT_EQ(index.frame(1).pts, 3);
    EXPECT_EQ(index.frame(2).pts, 5);
    EXPECT_EQ(index.keyframeFor(1), 0);
    EXPECT_EQ(index.keyframeFor(3), 2);
    EXPECT_EQ(index.frameAt(5), 2);
    EXPECT_EQ(index.frameAt(1), -1);
    EXPECT_EQ(index.frameAt(7), 4);
}

TEST(MovieIndex, DurationIsFramesOverRateOnlyWhenTheRateHolds) {
    std::vector<ofMoviePacketInfo> steady, uneven;
    for (int i = 0; i < 10; ++i) steady.push_back(packet(i * 1001, i == 0));
    for (int i = 0; i < 10; ++i) uneven.push_back(packet(i < 5 ? i * 1001 : 5 * 1001 + (i - 5) * 2002, i == 0));
    ofMovieIndex index;
    index.build(steady, 1, 30000, 30000, 1001);
    EXPECT_DOUBLE_EQ(index.duration(), 10 * 1001 / 30000.0);
    index.build(uneven, 1, 30000, 30000, 1001);
    // From the first start to the last start plus the last step (the packets state no duration).
    EXPECT_DOUBLE_EQ(index.duration(), (5 * 1001 + 4 * 2002 + 2002) / 30000.0);
}
