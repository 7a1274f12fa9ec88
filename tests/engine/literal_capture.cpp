/*
 * Builds reference thumbnails by reading a loop from the player frame by frame, and tells whether
 * two thumbnails agree. The player needs an open movie and is moved by the reading.
 */
#include "literal_capture.h"

#include <cstring>
#include <string>

#include "kelvoraCompare.h"

std::vector<ofImage*> literalThumbnails(ofQTKitPlayer& player, int first, int last, float thumbWidth,
                                        float thumbHeight) {
    player.setPaused(true);
    positionOnLoopStart(player, first);
    std::vector<ofImage*> thumbnails;
    // Both ends belong to the loop: frames 12 to 20 give nine thumbnails.
    for (int f = first; f <= last; ++f) {
        ofImage frame;
        frame.setUseTexture(false);
        frame.setFromPixels(player.getPixels(), static_cast<int>(player.getWidth()),
                            static_cast<int>(player.getHeight()), OF_IMAGE_COLOR, true);
        frame.update();
        ofImage* thumbnail = new ofImage();
        thumbnail->clone(frame);
        // The casts cut the fraction off: 48.9 x 36.7 becomes 48 x 36.
        thumbnail->resize(static_cast<int>(thumbWidth), static_cast<int>(thumbHeight));
        thumbnail->update();
        thumbnails.push_back(thumbnail);
        player.nextFrame();
        player.update();
    }
    // The loop above steps once more after the last frame, so the player is brought back.
    player.setFrame(first);
    player.update();
    return thumbnails;
}

std::string thumbnailDifference(const ofImage& a, const ofImage& b) {
    const ofPixels& pa = a.getPixelsRef();
    const ofPixels& pb = b.getPixelsRef();
    if (pa.getWidth() != pb.getWidth() || pa.getHeight() != pb.getHeight() ||
        pa.getNumChannels() != pb.getNumChannels())
        return "size " + std::to_string(pa.getWidth()) + "x" + std::to_string(pa.getHeight()) + "x" +
               std::to_string(pa.getNumChannels()) + " against " + std::to_string(pb.getWidth()) + "x" +
               std::to_string(pb.getHeight()) + "x" + std::to_string(pb.getNumChannels());
    // The sizes are equal by now, so one length serves both buffers; empty images skip memcmp.
    if (pa.size() != 0 && std::memcmp(pa.getPixels(), pb.getPixels(), pa.size()) != 0) return "other bytes";
    return "";
}
