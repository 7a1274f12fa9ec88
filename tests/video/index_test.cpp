// The frame index on packet lists that generated files do not easily give: packets the container marks
// as discarded, two packets shown at one instant, runs whose times overlap, a last packet cut short, and
// how frames counted in output order are learned run by run.
#include <gtest/gtest.h>

#include "ofMovieIndex.h"

namespace {
ofMoviePacketInfo packet(int64_t pts, bool key = false, int64_t dts = -1) {
    ofMoviePacketInfo p;
    p.pts = pts;
    p.dts = dts < 0 ? pts : dts;
    p.hasPts = p.hasDts = true;
    p.key = key;
    p.pos = 1000 + pts * 10;
    p.size = 10;
    return p;
}
}  // namespace

TEST(MovieIndex, ByTimestampsLeavesOutWhatCannotBeShown) {
    std::vector<ofMoviePacketInfo> packets = {packet(0), packet(1), packet(2, true), packet(3), packet(4),
                                              packet(5, true), packet(6), packet(7)};
    packets[4].discard = true;      // the container's edit list hides it
    packets.back().corrupt = true;  // cut short by the end of the file
    ofMovieIndex index;
    index.build(packets, 1, 30, 30, 1);
    ASSERT_TRUE(index.byTimestamps());
    ASSERT_EQ(index.size(), 4);  // 2, 3, 5, 6
    EXPECT_EQ(index.packetOfFrame(0), 2);
    EXPECT_EQ(index.packetOfFrame(2), 5);
    EXPECT_EQ(index.frameOfPacket(6), 3);
    EXPECT_EQ(index.frameOfPacket(0), ofMovieIndex::kUnknown);
    EXPECT_EQ(index.startFor(1).key, 2);
    EXPECT_EQ(index.startFor(3).key, 5);
    EXPECT_EQ(index.startFor(3).first, 2);
    EXPECT_EQ(index.find(1000 + 60, 10), 6);
    EXPECT_EQ(index.find(1000 + 60, 11), ofMovieIndex::kUnknown);
}

TEST(MovieIndex, OpenGroupPicturesShownBeforeTheirKeyframeStartFromTheOneBefore) {
    // Decoding order: I0 P3 B1 B2 | I6 B4 B5 P9 B7 B8, the second group open: B4 and B5 refer to P3.
    const std::vector<ofMoviePacketInfo> packets = {packet(0, true, 0), packet(3, false, 1), packet(1, false, 2),
                                                    packet(2, false, 3), packet(6, true, 4),  packet(4, false, 5),
                                                    packet(5, false, 6), packet(9, false, 7), packet(7, false, 8),
                                                    packet(8, false, 9)};
    ofMovieIndex index;
    index.build(packets, 1, 30, 30, 1);
    ASSERT_TRUE(index.byTimestamps());
    ASSERT_EQ(index.size(), 10);
    EXPECT_FALSE(index.timesInDecodingOrder());
    EXPECT_EQ(index.startFor(5).key, 0);  // B5 is shown before I6
    EXPECT_EQ(index.startFor(6).key, 4);
    EXPECT_EQ(index.startFor(6).first, 6);
    EXPECT_EQ(index.runOfFrame(4), 1);
}

TEST(MovieIndex, TimesThatCannotNumberTheFramesCountPacketsInOutputOrder) {
    const struct {
        const char* name;
        std::vector<ofMoviePacketInfo> packets;
    } cases[] = {
        {"repeated", {packet(0, true), packet(1), packet(1), packet(2), packet(3, true), packet(4)}},
        {"overlapping runs", {packet(0, true), packet(5), packet(2), packet(3, true), packet(4), packet(6)}},
        {"missing", {packet(0, true), packet(1), packet(2), packet(3, true), packet(4), packet(5)}},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "missing") c.packets[2].hasPts = false;
        ofMovieIndex index;
        index.build(c.packets, 1, 30, 30, 1);
        EXPECT_FALSE(index.timestampsUsable());
        EXPECT_FALSE(index.byTimestamps());
        EXPECT_EQ(index.size(), 6);
        EXPECT_EQ(index.runCount(), 2);
        EXPECT_EQ(index.packetOfFrame(4), ofMovieIndex::kUnknown);
    }
}

TEST(MovieIndex, OutputOrderIsLearnedRunByRun) {
    // Stamped in decoding order: I0 P B B | I4 P B B | I8 P.
    std::vector<ofMoviePacketInfo> packets;
    for (int i = 0; i < 10; ++i) packets.push_back(packet(i, i % 4 == 0));
    ofMovieIndex index;
    index.build(packets, 1, 30, 30, 1);
    index.numberByOutputOrder();
    ASSERT_EQ(index.size(), 10);
    ASSERT_EQ(index.runCount(), 3);
    // Nothing learned: the second run is decoded from the first keyframe, and counted from there.
    ofMovieIndex::Start s = index.startFor(5);
    EXPECT_EQ(s.key, 0);
    EXPECT_EQ(s.first, 4);
    EXPECT_EQ(s.countFrom, 1);
    // The second run comes out as I4 B6 B7 P5, and its last picture never comes out.
    EXPECT_EQ(index.learn(1, 0, 4), 4);
    EXPECT_EQ(index.learn(1, 1, 6), 5);
    EXPECT_EQ(index.learn(1, 2, 7), 6);
    EXPECT_EQ(index.learn(1, 5, 5), ofMovieIndex::kUnknown);  // beyond the run
    index.finishRun(1);
    EXPECT_TRUE(index.runKnown(1));
    EXPECT_EQ(index.packetOfFrame(7), ofMovieIndex::kGap);
    EXPECT_EQ(index.frameOfPacket(5), ofMovieIndex::kUnknown);
    s = index.startFor(5);
    EXPECT_EQ(s.key, 4);
    EXPECT_EQ(s.countFrom, 2);
    // The first run, counted while loading, gave three pictures: every later frame moves down by one.
    index.setRuns(0, {{0, 2, 3}});
    EXPECT_EQ(index.size(), 9);
    EXPECT_EQ(index.packetOfFrame(2), 3);
    EXPECT_EQ(index.packetOfFrame(3), 4);
    EXPECT_EQ(index.packetOfFrame(6), ofMovieIndex::kGap);
    EXPECT_EQ(index.startFor(4).first, 3);
    EXPECT_EQ(index.runOfFrame(7), 2);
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
