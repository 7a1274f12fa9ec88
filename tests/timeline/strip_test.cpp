#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ofTestVideo.h"
#include "timelineFixture.h"

namespace {
// The frame numbers painted in the strip's thumbnails drawn in the last frame, by cell (-1: a cell not
// drawn yet). A 160 x 120 video in the 60-pixel body gives 80 x 60 thumbnails, 13 cells across 1024.
std::vector<int> stripNumbers(const ofRecordingRenderer& r) {
    std::vector<int> cells(13, -1);
    for (const auto& c : r.lastFrame()) {
        if (c.kind != ofDrawCommand::Texture || c.y != kBodyTop) continue;
        const ofPixels* px = r.texturePixels(c.texture);
        EXPECT_TRUE(px && px->getWidth() == 80 && px->getHeight() == 60);
        if (px) cells.at(static_cast<size_t>(c.x / 80)) = ofReadFrameNumber(px->getPixels(), 80, 60);
    }
    return cells;
}

bool complete(const std::vector<int>& cells) {
    for (int n : cells)
        if (n < 0) return false;
    return true;
}
}  // namespace

class StripTest : public TimelineTest {
protected:
    // Steps frames until every cell shows a thumbnail; gives up after five seconds.
    std::vector<int> waitForStrip() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::vector<int> cells;
        do {
            runner.step(1);
            cells = stripNumbers(runner.renderer());
            if (complete(cells)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < end);
        return cells;
    }
};

TEST_F(StripTest, ThumbnailsOfTheViewRangeAreDecodedWithoutBlockingTheFrame) {
    loadVideo(timelineTestVideo(30));
    runner.step(1);
    EXPECT_EQ(stripNumbers(runner.renderer()), std::vector<int>(13, -1));  // asked for, not waited for
    std::vector<int> cells = waitForStrip();
    ASSERT_TRUE(complete(cells));
    EXPECT_EQ(cells[0], 0);
    EXPECT_EQ(cells[6], 14);  // x 480 of 1024 over frames 0..29
    EXPECT_EQ(cells[12], 27);

    timeline.getZoomer()->setViewRange(ofRange(0.5f, 1.0f));
    cells = waitForStrip();
    ASSERT_TRUE(complete(cells));
    EXPECT_EQ(cells[0], 15);
    EXPECT_EQ(cells[12], 28);
}

TEST_F(StripTest, ClearingTheTrackStopsItsWorkAndDropsItsThumbnails) {
    loadVideo(timelineTestVideo(30));
    ASSERT_TRUE(complete(waitForStrip()));
    const int withStrip = runner.renderer().liveTextures();
    timeline.clear();
    EXPECT_LE(runner.renderer().liveTextures(), withStrip - 13);
    runner.step(1);
    EXPECT_EQ(stripNumbers(runner.renderer()), std::vector<int>(13, -1));
    EXPECT_TRUE(complete(waitForStrip()));  // drawing again starts the work again

    for (int i = 0; i < 5; ++i) {  // cleared while the thread decodes
        runner.step(1);
        timeline.clear();
    }
}

TEST_F(StripTest, ANewFileStopsTheOldWorkFirst) {
    loadVideo(timelineTestVideo(30));
    runner.step(1);  // the old file's work under way
    ASSERT_TRUE(track->load(timelineTestVideo(30, "30", 100)));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::vector<int> cells;
    do {
        runner.step(1);
        cells = stripNumbers(runner.renderer());
        for (int n : cells) EXPECT_TRUE(n < 0 || n >= 100) << "a thumbnail of the old file: " << n;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (!complete(cells) && std::chrono::steady_clock::now() < end);
    ASSERT_TRUE(complete(cells));
    EXPECT_EQ(cells[0], 100);
}

TEST_F(StripTest, AClosedPlayerShowsNoStrip) {
    loadVideo(timelineTestVideo(30));
    ofVideoPlayer shown = track->getPlayer();
    shown.close();  // the program closes its copy of a refused video
    runner.step(3);
    EXPECT_FALSE(track->isLoaded());
    EXPECT_EQ(stripNumbers(runner.renderer()), std::vector<int>(13, -1));
}
