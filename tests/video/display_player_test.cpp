// The display player: copies share one movie, drawing uploads the current frame once per frame change.
#include <gtest/gtest.h>

#include "ofRecordingRenderer.h"
#include "ofVideoPlayer.h"
#include "video_fixtures.h"

namespace {
// Encoded once and shared by the tests here. Groups of 8 with B-frames put frames 5, 6, 10 and 11
// inside a group rather than on a keyframe.
std::string clip() {
    static const std::string path = [] {
        ofTestVideoSpec spec;
        spec.frames = 20;
        spec.outputArgs = {"-c:v", "libx264", "-preset", "ultrafast", "-bf", "2", "-g", "8", "-pix_fmt", "yuv420p"};
        return ofMakeTestVideo(spec);
    }();
    return path;
}

// Makes a recording renderer current for one test. The destructor clears it even when a failed
// ASSERT returns early, so it cannot leak into the next test.
struct RendererScope {
    std::shared_ptr<ofRecordingRenderer> r = std::make_shared<ofRecordingRenderer>();
    RendererScope() { ofSetCurrentRenderer(r); }
    ~RendererScope() { ofSetCurrentRenderer(nullptr); }
};
}  // namespace

TEST(VideoPlayer, CopiesShareOneMovie) {
    ofVideoPlayer track;
    ASSERT_TRUE(track.loadMovie(clip()));
    ofVideoPlayer view;
    // From here on either object moves, pauses or closes the same movie. The checks therefore act
    // through one copy and look through the other, in both directions.
    view = track;
    view.setPaused(true);
    view.setFrame(10);
    view.update();
    EXPECT_TRUE(view.isFrameNew());
    EXPECT_EQ(track.getCurrentFrame(), 10);
    EXPECT_EQ(shownFrame(track), 10);
    EXPECT_TRUE(track.isPaused());
    track.nextFrame();
    track.update();
    EXPECT_EQ(view.getCurrentFrame(), 11);
    EXPECT_EQ(shownFrame(view), 11);
    // Closing through one copy unloads the movie for the other as well, which then reports no
    // frames.
    view.close();
    EXPECT_FALSE(track.isLoaded());
    EXPECT_EQ(track.getTotalNumFrames(), 0);
}

TEST(VideoPlayer, FormatCheckOnTheMiddleFrame) {
    ofVideoPlayer p;
    ASSERT_TRUE(p.loadMovie(clip()));
    p.setVolume(0);
    p.stop();
    p.setPaused(true);
    // 20 / 2 gives frame 10, which must count as new although the player is stopped and paused.
    p.setFrame(p.getTotalNumFrames() / 2);
    p.update();
    EXPECT_TRUE(p.isFrameNew());
    EXPECT_EQ(shownFrame(p), 10);
}

TEST(VideoPlayer, DrawUploadsOncePerFrameChange) {
    // Declared before the player, so it is destroyed after it and the renderer is still current
    // when the player goes.
    RendererScope scope;
    ofVideoPlayer p;
    p.draw(0, 0, 10, 10);  // nothing loaded: nothing drawn
    ASSERT_TRUE(p.loadMovie(clip()));
    p.setFrame(5);
    p.update();
    scope.r->beginFrame(640, 480);
    p.draw(ofRectangle(10, 20, 320, 240));
    // No update comes between the two draws, so both are recorded but the pixels go up only once.
    p.draw(ofRectangle(10, 20, 320, 240));
    scope.r->endFrame();
    const std::vector<ofDrawCommand> drawn = scope.r->textures();
    ASSERT_EQ(drawn.size(), 2u);
    const ofDrawCommand& t = drawn[0];
    EXPECT_EQ(t.x, 10);
    EXPECT_EQ(t.y, 20);
    EXPECT_EQ(t.w, 320);
    EXPECT_EQ(t.h, 240);
    EXPECT_EQ(scope.r->uploads(), 1);
    const ofPixels* up = scope.r->texturePixels(t.texture);
    ASSERT_NE(up, nullptr);
    // Reads the number back from the uploaded pixels, which shows that the texture holds frame 5
    // and not just that an upload took place.
    EXPECT_EQ(ofReadFrameNumber(up->getPixels(), up->getWidth(), up->getHeight()), 5);

    p.nextFrame();
    p.update();
    scope.r->beginFrame(640, 480);
    p.draw(0, 0, 160, 120);
    scope.r->endFrame();
    // The count runs on across frames: one upload for frame 5 and one for frame 6.
    EXPECT_EQ(scope.r->uploads(), 2);
    up = scope.r->texturePixels(scope.r->textures()[0].texture);
    EXPECT_EQ(ofReadFrameNumber(up->getPixels(), up->getWidth(), up->getHeight()), 6);

    p.close();
    EXPECT_EQ(scope.r->liveTextures(), 0);
}
