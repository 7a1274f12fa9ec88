/*
 * Checks how images hold pixels and textures. Copies share both until one of them changes its
 * pixels, and an upload through one copy serves the others. The renderer's counters for uploads
 * and live textures show when a texture is really made or freed. Texture work belongs to the main
 * thread, so the last test destroys an image elsewhere and watches when its texture goes.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ofHeadless.h"
#include "ofImage.h"

static ofImage colourImage(int w, int h, bool texture) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 3);
    // Gives neighbouring bytes different values, so shifted or mixed-up pixels would show. The
    // cast keeps the low byte: index 37 gives 259, stored as 3.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>(i * 7);
    ofImage img;
    // Must come before the pixels are set, because the flag decides whether setting them uploads a
    // texture.
    img.setUseTexture(texture);
    img.setFromPixels(px.data(), w, h, OF_IMAGE_COLOR, true);
    return img;
}

TEST(Image, CloneCopiesPixelsAndTextureFlagAndResizeChangesSize) {
    ofImage src = colourImage(64, 48, false);
    ofImage copy;
    copy.clone(src);
    EXPECT_FALSE(copy.isUsingTexture());
    // The sizes are compared first, as the memcmp below takes its length from the source.
    EXPECT_EQ(copy.getPixelsRef().size(), src.getPixelsRef().size());
    EXPECT_EQ(0, memcmp(copy.getPixels(), src.getPixels(), src.getPixelsRef().size()));
    copy.resize(27, 15);
    EXPECT_EQ(copy.getWidth(), 27);
    EXPECT_EQ(copy.getHeight(), 15);
    EXPECT_EQ(copy.getPixelsRef().getNumChannels(), 3);
    EXPECT_EQ(src.getWidth(), 64);  // the source is untouched
}

TEST(Image, BgrSourceIsStoredAsRgb) {
    unsigned char bgr[3] = {10, 20, 30};
    ofImage img;
    img.setUseTexture(false);
    // The last argument says the bytes are not in RGB order, so the first and third change places:
    // 10, 20, 30 is stored as 30, 20, 10.
    img.setFromPixels(bgr, 1, 1, OF_IMAGE_COLOR, false);
    EXPECT_EQ(img.getPixels()[0], 30);
    EXPECT_EQ(img.getPixels()[2], 10);
}

TEST(Image, OnlyAnImageWithATextureIsDrawn) {
    ofHeadlessRunner runner;
    ofImage without = colourImage(8, 8, false);
    ofImage with = colourImage(8, 8, true);
    ofImage later = colourImage(8, 8, false);
    // Counted after the second image has made its texture, so the difference of 1 belongs to the
    // late upload alone.
    int uploadsBefore = runner.renderer().uploads();
    later.setUseTexture(true);
    later.reloadTexture();
    EXPECT_EQ(runner.renderer().uploads(), uploadsBefore + 1);
    ofEvent<ofEventArgs>& draw = ofEvents().draw;
    // The images are drawn inside the draw event, so the renderer records them as part of the
    // frame that step() runs.
    uint64_t token = draw.addFunction([&](ofEventArgs&) {
        without.draw(1, 2);
        with.draw(3, 4);
        later.draw(5, 6);
    });
    runner.step();
    // The function captures locals of this test, while the event lives on, so it must be removed
    // here.
    draw.removeFunction(token);
    auto tex = runner.renderer().textures();
    // The image without a texture leaves no command at all, so the list holds the other two in
    // drawing order, x 3 and then x 5.
    ASSERT_EQ(tex.size(), 2u);
    EXPECT_EQ(tex[0].x, 3);
    EXPECT_EQ(tex[0].w, 8);
    EXPECT_EQ(tex[1].x, 5);
}

TEST(Image, CopiesShareThePixelsUntilOneOfThemChangesThem) {
    ofImage src = colourImage(16, 8, false);
    ofImage copy(src);
    ofImage assigned;
    assigned = src;
    EXPECT_TRUE(copy.sharesPixelsWith(src));
    EXPECT_TRUE(assigned.sharesPixelsWith(src));
    const unsigned char first = src.getPixelsRef()[0];

    // The first byte is 0 in the source, so the copy now holds 1, and the checks below would see
    // that value if the pixels were still shared.
    copy.getPixels()[0] = static_cast<unsigned char>(first + 1);  // writable access: copy on write
    EXPECT_FALSE(copy.sharesPixelsWith(src));
    EXPECT_EQ(src.getPixelsRef()[0], first);
    EXPECT_EQ(assigned.getPixelsRef()[0], first);
    assigned.resize(4, 4);
    EXPECT_EQ(src.getWidth(), 16);
    // After both copies have gone their own way the source can still be shared again by a new
    // copy.
    EXPECT_TRUE(ofImage(src).sharesPixelsWith(src));
}

TEST(Image, ATextureUploadedThroughOneCopyIsDrawnByAllAndUploadedOnce) {
    ofHeadlessRunner runner;
    ofImage a = colourImage(8, 8, false);
    // The copy is made before any texture exists, so the upload through the first image must reach
    // it through what the two share.
    ofImage b(a);
    const int before = runner.renderer().uploads();
    a.setUseTexture(true);
    a.reloadTexture();
    b.setUseTexture(true);
    b.reloadTexture();
    b.update();
    // Three more chances to upload follow the first, and none may cost a second one, since the
    // pixels haven't changed.
    EXPECT_EQ(runner.renderer().uploads(), before + 1);
    EXPECT_NE(a.getTextureReference().getId(), 0);
    EXPECT_EQ(b.getTextureReference().getId(), a.getTextureReference().getId());

    // A copy that stops using the texture leaves it to the others; one that changes its pixels gets its own.
    ofImage c(a);
    c.setUseTexture(false);
    EXPECT_TRUE(a.getTextureReference().isAllocated());
    unsigned char grey[8 * 8 * 3] = {};
    b.setFromPixels(grey, 8, 8, OF_IMAGE_COLOR, true);
    // New pixels need a second upload. They must go to a texture of their own, or the other copies
    // would be drawn with them.
    EXPECT_EQ(runner.renderer().uploads(), before + 2);
    EXPECT_NE(b.getTextureReference().getId(), a.getTextureReference().getId());
}

TEST(Image, ATextureWhoseLastCopyGoesOnAnotherThreadIsFreedOnTheMainThread) {
    ofHeadlessRunner runner;
    const int live = runner.renderer().liveTextures();
    // The temporary is gone by the end of this statement, which makes the heap object the last
    // owner of the texture.
    auto* image = new ofImage(colourImage(8, 8, true));
    const int id = image->getTextureReference().getId();
    ASSERT_EQ(runner.renderer().liveTextures(), live + 1);
    // Joined at once, so the deletion is complete before the renderer is asked.
    std::thread([image] { delete image; }).join();
    // Nothing is asked of the renderer off its thread; the next upload on it frees the texture.
    EXPECT_NE(runner.renderer().texturePixels(id), nullptr);
    ofImage next = colourImage(4, 4, true);
    EXPECT_EQ(runner.renderer().texturePixels(id), nullptr);
    // One texture was freed and one made, so the count is the same as before the deletion.
    EXPECT_EQ(runner.renderer().liveTextures(), live + 1);
}
