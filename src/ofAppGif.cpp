// GIF export: the save dialog, reading the loop's frames with a fresh pixel-only player, handing them to
// an encoder that writes the file on its own thread, and the two halves of a finished save (the encoder's
// thread reports it, the main thread updates the panel and tells the user of a failure).
#include <algorithm>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "kelvoraCompare.h"
#include "ofApp.h"

namespace {
// The chosen path with ".gif" appended unless its last four characters are exactly ".gif".
std::string gifPathFor(const std::string& chosen) {
    const std::string ext = ".gif";
    if (chosen.size() >= ext.size() && chosen.compare(chosen.size() - ext.size(), ext.size(), ext) == 0) return chosen;
    return chosen + ext;
}

// Reads frames first to last of the video at path into the encoder. Empty when every frame was read,
// otherwise why nothing was read: a loop that reaches past the video's last frame (its bounds may come
// from another video) is not read at all.
std::string readLoopFrames(const std::string& path, int first, int last, ofxGifEncoder& encoder) {
    ofQTKitPlayer player;
    if (!player.loadMovie(path, OF_QTKIT_DECODE_PIXELS_ONLY)) return "the video could not be opened: " + path;
    const int videoLast = player.getTotalNumFrames() - 1;
    if (last > videoLast) {
        player.close();
        return "the loop ends at frame " + ofToString(last) + ", past the video's last frame " + ofToString(videoLast);
    }
    player.setSynchronousSeeking(true);
    player.play();
    forEachLoopFrame(player, first, last, [&encoder](ofQTKitPlayer& p) {
        encoder.addFrame(p.getPixels(), static_cast<int>(p.getWidth()), static_cast<int>(p.getHeight()), 24, 0);
    });
    player.closeMovie();
    player.close();
    return {};
}

// The line printed for a save that wrote no file, also the text the user is shown.
std::string notSavedText(const std::string& gifPath, const std::string& reason) {
    return "gif not saved: " + gifPath + " (" + reason + ")";
}
}  // namespace

void ofApp::saveGif(int index) {
    exportingGif = true;
    const bool wasPlaying = timeline.getIsPlaying();
    if (wasPlaying) timeline.stop();

    ofFileDialogResult result = ofSystemSaveDialog(videoName + ".gif", "Save Loop as Gif");
    if (result.bSuccess && !result.getPath().empty()) {
        ofxGifEncoder* encoder = new ofxGifEncoder();
        encoder->setup(static_cast<int>(grabPlayer.getWidth()), static_cast<int>(grabPlayer.getHeight()),
                       1.0f / videoFps, 256);

        loopWorker.lock();
        const int first = loops[index][0];
        const int last = loops[index][1];
        loopWorker.unlock();
        std::cout << "saveStartFrame: " << first << std::endl;
        std::cout << "saveEndFrame: " << last << std::endl;

        const std::string gifPath = gifPathFor(result.getPath());
        const std::string failure = readLoopFrames(videoPath, first, last, *encoder);
        if (!failure.empty()) {
            // Nothing is written from a partial reading.
            delete encoder;
            const std::string text = notSavedText(gifPath, failure);
            std::cout << text << std::endl;
            ofSystemAlertDialog(text);
        } else {
            std::cout << "gifFileName: " << gifPath << std::endl;
            // An earlier save's finish is applied before this one starts: applied after the start, it could
            // be this save's own finish, and the status would then stay up for good.
            applyGifSaveFinished();
            encoder->save(gifPath);
            gifEncoders.push_back(encoder);
            ++gifSaving;
            setGuiInstructions();
        }
    }

    if (wasPlaying) timeline.play();
    exportingGif = false;
}

void ofApp::onGifSaved(const void* sender, std::string& fileName) {
    auto* encoder = static_cast<ofxGifEncoder*>(const_cast<void*>(sender));
    if (encoder && !encoder->lastSaveSucceeded()) {
        const std::string text = notSavedText(fileName, encoder->lastSaveError());
        std::cout << text << std::endl;
        std::lock_guard<std::mutex> guard(gifFailureMutex);
        gifFailures.push_back(text);
    } else {
        std::cout << "gif saved as " << fileName << std::endl;
    }
    if (encoder) encoder->exit();
    ++gifSaveFinished;
}

void ofApp::applyGifSaveFinished() {
    const int finished = gifSaveFinished.exchange(0);
    if (finished == 0) return;
    gifSaving = std::max(0, gifSaving - finished);
    setGuiInstructions();

    // Saves that failed are told here, on the main thread, where dialogs may open.
    std::vector<std::string> failures;
    {
        std::lock_guard<std::mutex> guard(gifFailureMutex);
        failures.swap(gifFailures);
    }
    for (const std::string& failure : failures) ofSystemAlertDialog(failure);
}
