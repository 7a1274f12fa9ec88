// The comparison window: rebuilt by stepping, slid by one seek, element i always frame first + i.
#include <numeric>

#include <gtest/gtest.h>

#include "kelvoraCompare.h"
#include "studio_fixture.h"

namespace {
// The comparison images of every frame of the video, read by a player of its own and checked against the
// frame number painted into each frame.
std::vector<cv::Mat> referenceImages(const std::string& path, int frames) {
    ofQTKitPlayer player;
    EXPECT_TRUE(player.loadMovie(path, OF_QTKIT_DECODE_PIXELS_ONLY));
    player.setSynchronousSeeking(true);
    std::vector<cv::Mat> images;
    player.setFrame(0);
    player.update();
    for (int f = 0; f < frames; ++f) {
        EXPECT_EQ(ofReadFrameNumber(player.getPixels(), 160, 120), f);
        images.push_back(getCompareFrame(player, cv::Size(64, 64)));
        player.nextFrame();
        player.update();
    }
    return images;
}

// The frame number of each window image (-1 for an image that is no frame of the video).
std::vector<int> framesOf(const std::vector<cv::Mat>& window, const std::vector<cv::Mat>& reference) {
    std::vector<int> frames;
    for (const cv::Mat& image : window) {
        int found = -1;
        for (size_t f = 0; f < reference.size() && found < 0; ++f)
            if (image.size() == reference[f].size() && cv::norm(image, reference[f], cv::NORM_L1) == 0)
                found = static_cast<int>(f);
        frames.push_back(found);
    }
    return frames;
}

std::vector<int> range(int first, int end) {
    std::vector<int> r(static_cast<size_t>(std::max(0, end - first)));
    std::iota(r.begin(), r.end(), first);
    return r;
}

class CompareWindow : public testing::Test {
protected:
    void SetUp() override {
        path = studioVideo(160, 120, 100);
        s.start(path);
        ASSERT_TRUE(s.app->videoLoaded);
        if (reference.empty()) reference = referenceImages(path, 100);
    }
    std::vector<int> window() { return framesOf(s.app->loopEnds, reference); }
    // The frame each of the window's thumbnails shows, once those still being made are done.
    std::vector<int> thumbnails() {
        s.app->finishWindowThumbnails();
        std::vector<int> frames;
        for (const ofImage& t : s.app->loopEndThumbnails) {
            EXPECT_EQ(t.getWidth(), static_cast<int>(s.app->thumbWidth));
            EXPECT_EQ(t.getHeight(), static_cast<int>(s.app->thumbHeight));
            EXPECT_FALSE(t.isUsingTexture());
            frames.push_back(ofReadFrameNumber(t.getPixelsRef().getPixels(), static_cast<int>(t.getWidth()),
                                               static_cast<int>(t.getHeight())));
        }
        return frames;
    }

    std::string path;
    Studio s;
    static std::vector<cv::Mat> reference;
};
std::vector<cv::Mat> CompareWindow::reference;

struct WindowCase {
    int frame, maxLength;
    std::vector<int> rebuilt, slid;
};
}  // namespace

TEST_F(CompareWindow, RebuildThenSlide) {
    const WindowCase cases[] = {
        {0, 60, range(0, 60), range(1, 61)},
        {70, 60, range(70, 100), range(71, 100)},
        {40, 60, range(40, 100), range(41, 100)},
        {99, 60, {99}, {}},
        {0, 0, {}, {}},
    };
    ofApp& a = *s.app;
    for (const WindowCase& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame) + ", length " + std::to_string(c.maxLength));
        a.maxLoopLength = c.maxLength;
        a.currentFrame = c.frame;
        a.needInitEnds = true;
        a.initEnds();
        EXPECT_EQ(window(), c.rebuilt);
        EXPECT_EQ(thumbnails(), c.rebuilt);
        EXPECT_FALSE(a.needInitEnds);
        EXPECT_EQ(a.grabPlayer.getCurrentFrame(), c.frame);
        a.populateLoopEnds();
        EXPECT_EQ(window(), c.slid);
        EXPECT_EQ(thumbnails(), c.slid);
        EXPECT_EQ(a.grabPlayer.getCurrentFrame(), c.frame);
    }
}

TEST_F(CompareWindow, EmptyWindowIsBuiltForTheNextRunsFirstFrame) {
    ofApp& a = *s.app;
    a.maxLoopLength = 60;
    a.currentFrame = 10;
    a.loopEnds.clear();
    a.needInitEnds = true;
    a.populateLoopEnds();
    // The run for frame 10 has its copy; the video steps on to 11, whose run finds itself at element 0.
    EXPECT_EQ(window(), range(11, 71));
    EXPECT_FALSE(a.needInitEnds);
    EXPECT_EQ(a.grabPlayer.getCurrentFrame(), 10);
}

TEST_F(CompareWindow, EveryRunAfterAnEmptySlideFindsItsFirstFrameAtElementZero) {
    // The per-frame step hands the window over for currentFrame, slides it and steps the video. A window
    // built while the length was 0 is empty; once the length is 10 the next slide builds it, and from then
    // on every run finds itself at element 0 and the nine frames after it.
    ofApp& a = *s.app;
    a.maxLoopLength = 0;
    a.currentFrame = 20;
    a.initEnds();
    EXPECT_TRUE(a.loopEnds.empty());
    a.maxLoopLength = 10;
    a.populateLoopEnds();
    for (int f = 21; f <= 40; ++f) {
        a.currentFrame = f;
        ASSERT_EQ(window(), range(f, f + 10)) << f;
        ASSERT_EQ(thumbnails(), range(f, f + 10)) << f;
        a.populateLoopEnds();
    }
}
