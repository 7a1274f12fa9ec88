/*
 * Drives the real app through a scripted runner for the loop tests, and supplies both the videos
 * it plays and the answers it should reach. Videos are painted frame by frame, encoded once and
 * then shared through a cache. A Studio opens the app on such a video and sends it keys, clicks
 * and frames, while the app's worker thread appends loops to parallel lists, so the helpers here
 * take the worker's lock to touch those lists. expectedPass works out the same search without app
 * or thread, for comparison with foundLoops. studioFault checks that lists, texts and player
 * agree, and runGate can stop a worker run right after it has found a loop, so that tests can act
 * in between.
 */
#include "studio_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <ostream>
#include <sstream>
#include <thread>

#include "kelvoraCompare.h"
#include "kelvoraThread.h"
#include "ofQTKitPlayer.h"

namespace {
// The buffer is packed RGB, three bytes a pixel and no padding between rows: in a picture 160
// wide, pixel (2, 1) starts at byte 3 * (1 * 160 + 2) = 486.
void fill(unsigned char* rgb, int w, int h, const std::function<cv::Vec3b(int x, int y)>& colour) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            cv::Vec3b c = colour(x, y);
            unsigned char* p = rgb + 3 * (y * w + x);
            p[0] = c[0], p[1] = c[1], p[2] = c[2];
        }
}

// Two grey halves, with a small disc going round a circle once every period frames (none when period is 0).
cv::Vec3b halvesScene(int n, int period, int x, int y) {
    // Sizes are in fixed pixels and do not scale with the video: in a picture 320 wide the light
    // half still ends at x = 80 and the dark one fills the rest.
    if (period > 0) {
        // Taking n modulo the period first makes frame n + period equal to frame n to the last
        // bit. With period 12, frame 3 gives a quarter turn and puts the disc's centre at about
        // (80, 90).
        const double a = 2 * M_PI * (n % period) / period;
        const double cx = 80 + 35 * std::cos(a), cy = 60 + 30 * std::sin(a);
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < 5 * 5) return cv::Vec3b(250, 230, 40);
    }
    return x < 80 ? cv::Vec3b(200, 200, 200) : cv::Vec3b(60, 60, 60);
}

// Vertical bars moving right, one bar pair every period frames, scaled by brightness.
cv::Vec3b barScene(int n, int period, double brightness, int x, int) {
    // Multiplying before dividing keeps the shift in whole pixels: with period 8 each frame shifts
    // the pattern by 4 pixels, and after 8 frames it has gone through its full 32 and repeats.
    const int phase = (x + (n % period) * 32 / period) % 32;
    const unsigned char v = phase < 16 ? 220 : 50;
    return cv::Vec3b(static_cast<unsigned char>(v * brightness), static_cast<unsigned char>(v * brightness * 0.6),
                     static_cast<unsigned char>(120 * brightness));
}

void paintContent(int n, unsigned char* rgb, int w, int h) {
    if (n < 42)
        fill(rgb, w, h, [n](int x, int y) { return halvesScene(n, 12, x, y); });
    else if (n < 60)
        fill(rgb, w, h, [](int x, int y) { return halvesScene(0, 0, x, y); });
    else if (n < 84)
        fill(rgb, w, h, [n](int x, int y) { return barScene(n, 8, 1.0, x, y); });
    else
        fill(rgb, w, h, [n](int x, int y) { return barScene(n, 8, 1.0 - (n - 83) / 12.0, x, y); });
}

// The static lives as long as the process, so a video is encoded once however many tests ask for
// it. The values are the paths of the finished files.
std::map<std::string, std::string>& videoCache() {
    static std::map<std::string, std::string> cache;
    return cache;
}

}  // namespace

// The frame count and the rate form both the cache key and the file name, so clips that differ in
// either get separate files.
std::string numberedVideo(int frames, const std::string& fps) {
    const std::string key = "numbered-" + std::to_string(frames) + "-" + fps;
    auto& cache = videoCache();
    if (!cache.count(key)) {
        ofTestVideoSpec clip;
        clip.frames = frames;
        clip.fps = fps;
        cache[key] = ofMakeTestVideo(clip, ofTestTempDir() + "/" + key + ".mp4");
    }
    return cache[key];
}

// paintContent relies on this number: its fade reaches zero at frame 95, the last of the 96.
int contentVideoFrames() { return 96; }

std::string contentVideo() {
    auto& cache = videoCache();
    // This short key cannot clash with those of contentVideoWith, which all go on with a dash and
    // the size.
    if (!cache.count("content")) {
        ofTestVideoSpec clip;
        clip.frames = contentVideoFrames();
        clip.painter = paintContent;
        cache["content"] = ofMakeTestVideo(clip, ofTestTempDir() + "/content.mp4");
    }
    return cache["content"];
}

std::string contentVideoWith(const std::vector<std::string>& outputArgs, const std::string& extension, int w, int h) {
    std::string key = "content-" + std::to_string(w) + "x" + std::to_string(h);
    for (const std::string& a : outputArgs) key += "-" + a;
    // The key doubles as the file name, so characters that would break a path or an argument are
    // replaced: "-c:v" in a 320 by 180 video gives "content-320x180--c_v".
    for (char& c : key)
        if (c == ':' || c == '/' || c == '=') c = '_';
    auto& cache = videoCache();
    if (!cache.count(key)) {
        ofTestVideoSpec clip;
        clip.width = w;
        clip.height = h;
        clip.frames = contentVideoFrames();
        clip.painter = paintContent;
        clip.outputArgs = outputArgs;
        clip.extension = extension;
        cache[key] = ofMakeTestVideo(clip, ofTestTempDir() + "/" + key + "." + extension);
    }
    return cache[key];
}

// Googletest allows one open capture of stdout at a time, so each call needs its endStdout before
// the next one.
void beginStdout() { testing::internal::CaptureStdout(); }

std::vector<std::string> endStdout() {
    std::string text = testing::internal::GetCapturedStdout();
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // Text without a closing newline still yields its last line, while a closing newline adds
        // no empty one: "a\n\nb\n" gives "a", "" and "b".
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

Studio::Studio(const std::string& video) {
    // The answer is set before the app starts, so it is ready when the app asks for its video.
    runner.dialogs().answerLoad(video);
    runner.start(&app);
    runner.step(2);
}

// This body runs before the members are destroyed, so the app still exists while the runner shuts
// it down.
Studio::~Studio() { runner.finish(); }

// Plays from a press of the space bar to the end of the pass, calling pace after each frame but
// the last. Both loops draw on one budget of maxFrames, and the result is true only with some of
// it left: a pass that needs exactly maxFrames frames counts as failed.
bool Studio::playPass(int maxFrames, const std::function<void()>& pace) {
    runner.key(' ');
    int frames = 0;
    while (!app.reachedEnd && frames++ < maxFrames) {
        runner.step();
        if (pace) pace();
    }
    // The last run may still be going, and its loop waits for the take-over.
    while ((!app.loopWorker.isThreadDone() || app.newLoopFound) && frames++ < maxFrames) {
        // Waiting alone would not be enough here: the app takes a found loop over during a frame,
        // and newLoopFound stays set until then.
        runner.step();
        if (pace) pace();
    }
    runner.step();
    return app.reachedEnd && frames < maxFrames;
}

void Studio::clickCell(int i) {
    // i is a cell on the page being shown, not the number of a loop; selectLoop turns one into the
    // other. A cell that does not exist throws.
    const ofRectangle& r = app.thumbRects.at(i);
    runner.click(r.x + r.width / 2, r.y + r.height / 2);
}

// The order matters: the cell has to hold a loop before it is clicked, 'r' needs that selection,
// and the preview must already stand on previewAt, because the refinement notes that frame to
// return to.
Refining::Refining(int first, int last, int previewAt) : Studio(numberedVideo()) {
    addFakeLoop(app, first, last, 0.25f);
    app.videoPlayer.setFrame(previewAt);
    app.videoPlayer.update();
    clickCell(0);
    runner.key('r');
}

void Studio::selectLoop(int i) {
    // Pages hold three loops, so loop 7 is on page 2 in cell 1. Only one of the two loops turns
    // pages, and the limit of 1000 keeps a button that does nothing from hanging the test.
    for (int turns = 0; turns < 1000 && app.loopPage > i / 3; ++turns) clickWidget(app.guiLoops, "<<Page Left<<");
    for (int turns = 0; turns < 1000 && app.loopPage < i / 3; ++turns) clickWidget(app.guiLoops, ">>Page Right>>");
    clickCell(i % 3);
    EXPECT_EQ(app.selectedLoop, i);
}

void Studio::clickWidget(ofxUICanvas* panel, const std::string& name) {
    ofxUIWidget* w = widgetNamed(panel, name);
    if (!w) {
        // A missing widget marks the test as failed but does not stop it; the click is simply left
        // out.
        ADD_FAILURE() << "no widget " << name;
        return;
    }
    const ofPoint at = middleOf(panel, w);
    runner.click(at.x, at.y);
}

void Studio::settle() {
    // A run may have ended with its loop still waiting, so both conditions are needed. After 10000
    // frames the wait is given up without reporting a failure.
    for (int i = 0; i < 10000 && (!app.loopWorker.isThreadDone() || app.newLoopFound); ++i) runner.step();
    runner.step();
}

int Studio::loopCount() {
    // The worker appends to this list on its own thread, so even its size is read under the lock.
    app.loopWorker.lock();
    const int n = static_cast<int>(app.loops.size());
    app.loopWorker.unlock();
    return n;
}

std::vector<int> Studio::bounds(int i) {
    app.loopWorker.lock();
    // The bounds are copied while the lock is held, so the caller can use them without it.
    std::vector<int> b = app.loops.at(i);
    app.loopWorker.unlock();
    return b;
}

// Gives the first widget that has the name and also reacts to input, passing over any others of
// that name. Without one the result is null, which callers have to check.
ofxUIWidget* widgetNamed(ofxUICanvas* panel, const std::string& name) {
    for (ofxUIWidget* w : panel->getWidgets())
        if (w->getName() == name && w->takesInput()) return w;
    return nullptr;
}

ofPoint middleOf(ofxUICanvas* panel, ofxUIWidget* w) {
    const ofRectangle& p = panel->getRect();
    const ofRectangle& r = w->getRect();
    // A widget's rectangle is relative to its panel: a panel at (100, 50) and a widget at (10,
    // 20), 40 wide and 10 high, give the point (130, 75).
    return ofPoint(p.x + r.x + r.width / 2, p.y + r.y + r.height / 2);
}

std::string frameText(int first, int last) {
    // The runs of blanks are part of the text, since the tests compare whole strings with what the
    // app shows.
    return std::string(21, ' ') + "Frame In: " + std::to_string(first) + std::string(16, ' ') + "Frame Out: " +
           std::to_string(last);
}

std::string pageText(int a, int b) {
    return std::string(28, ' ') + "Current Loops Displayed: " + std::to_string(a) + " - " + std::to_string(b);
}

const std::string selectionSuffix =
    "Press 's' to save loop as a GIF. Press 'r' to keep your changes to the loop. Press 'd' to delete loop.";

// Adds a loop as if the worker had found it, with one small grey thumbnail for each frame from
// first to last, so 10..14 gets five. With takenOver false the thumbnails have no textures and the
// count text is left alone, which is the state of a loop that the app has not taken over yet. The
// images pass to the app's lists.
void addFakeLoop(ofApp& app, int first, int last, float match, cv::Mat start, bool takenOver) {
    // A loop must have a start image, since listFault reports an empty one, so a black one is used
    // when the caller gives none.
    if (start.empty()) start = cv::Mat(64, 64, CV_8UC1, cv::Scalar(0));
    std::vector<ofImage*> thumbs;
    std::vector<unsigned char> pixels(8 * 6 * 3, 90);
    for (int f = first; f <= last; ++f) {
        ofImage* thumb = new ofImage();
        // The choice has to be made before the pixels are set, because setting them is what fills
        // the texture.
        thumb->setUseTexture(takenOver);
        thumb->setFromPixels(pixels.data(), 8, 6, OF_IMAGE_COLOR, true);
        thumbs.push_back(thumb);
    }
    // All six lists grow under one lock, so nobody else who takes it can see them with different
    // lengths.
    app.loopWorker.lock();
    app.loops.push_back({first, last});
    app.loopFrameCounts.push_back(static_cast<int>(thumbs.size()));
    app.loopFrames.push_back(thumbs);
    app.loopMatches.push_back(match);
    app.loopFrameIndex.push_back(0);
    app.loopStartMats.push_back(start);
    const int count = static_cast<int>(app.loops.size());
    app.loopWorker.unlock();
    if (takenOver) app.setLoopCountText(count);
}

// Googletest uses this operator to print the values when a comparison of loops fails.
std::ostream& operator<<(std::ostream& os, const expectedLoop& l) {
    return os << "{" << l.first << ", " << l.last << ", " << l.match << "}";
}

// Reads the video once from start to end; the index in the result is the frame number. The player
// is paused, so only nextFrame moves it.
std::vector<cv::Mat> compareFrames(const std::string& video) {
    ofQTKitPlayer player;
    player.loadMovie(video, OF_QTKIT_DECODE_PIXELS_ONLY);
    player.setSynchronousSeeking(true);
    player.setPaused(true);
    player.setFrame(0);
    player.update();
    std::vector<cv::Mat> frames;
    for (int f = 0; f < player.getTotalNumFrames(); ++f) {
        frames.push_back(getCompareFrame(player));
        player.nextFrame();
        player.update();
    }
    return frames;
}

// Repeats the search of a whole pass on the calling thread. Each frame in turn is the start of a
// window that the engine searches, and a find whose start image matches that of the find before it
// leaves only one of the two. When removals is given, it gets one line for each loop dropped, in
// order.
std::vector<expectedLoop> expectedPass(const std::string& video, const searchSettings& s,
                                       std::vector<std::string>* removals) {
    const std::vector<cv::Mat> frames = compareFrames(video);
    const int n = static_cast<int>(frames.size());
    ofQTKitPlayer player;
    player.loadMovie(video, OF_QTKIT_DECODE_PIXELS_ONLY);
    player.setSynchronousSeeking(true);
    player.setPaused(true);

    // These lists belong to the engine and only grow, so back() is the newest find after each
    // success. Dropped loops leave only result and starts.
    std::vector<std::vector<int>> loops;
    std::vector<std::vector<ofImage*>> loopFrames;
    std::vector<cv::Mat> loopStartMats;
    std::vector<int> counts, indices;
    std::vector<float> matches;
    std::vector<cv::Mat> starts;
    std::vector<expectedLoop> result;
    kelvoraThread engine;
    // Only the bounds and match values are compared: one plain thumbnail stands in for every frame.
    ofImage plain;
    std::vector<unsigned char> grey(8 * 6 * 3, 90);
    plain.setUseTexture(false);
    plain.setFromPixels(grey.data(), 8, 6, OF_IMAGE_COLOR, true);
    for (int first = 0; first < n; ++first) {
        // The window gets shorter near the end: with 96 frames and a maximum length of 30, start
        // 90 has just the six frames 90..95.
        std::vector<cv::Mat> window(frames.begin() + first, frames.begin() + std::min(n, first + s.maxLoopLength));
        std::vector<ofImage> thumbnails(window.size(), plain);
        // The engine is given pointers to the window and thumbnails of this turn, which are gone
        // after it, so it has to be set up again for each start.
        engine.setup(&loops, &loopFrames, &loopStartMats, &counts, &indices, &matches, 8, 6, s.minLoopLength, first,
                     &window, &thumbnails, s.minMovement, s.maxMovement, s.matchPercent, s.useMinMovement,
                     s.useMaxMovement, &player);
        if (!engine.checkForLoop()) continue;
        // The engine made these images for the new loop and nothing here shows them. Their
        // pointers stay in loopFrames, so those entries must not be used again.
        for (ofImage* thumb : loopFrames.back()) delete thumb;
        result.push_back({loops.back()[0], loops.back()[1], matches.back()});
        starts.push_back(loopStartMats.back());
        const size_t k = result.size();
        if (k >= 2 && isMatch(getDifferenceRatio(starts[k - 2], starts[k - 1]), s.matchPercent)) {
            // The find with the larger match value goes, and on a tie the older one: values 2.0
            // then 3.5 drop the last, 3.5 then 2.0 drop the one before it.
            const size_t gone = result[k - 1].match > result[k - 2].match ? k - 1 : k - 2;
            if (removals) removals->push_back(gone == k - 1 ? "erasing last one" : "erasing second to last");
            // Both lists lose the same entry, because the next comparison finds a loop's start
            // image by its index in result.
            result.erase(result.begin() + gone);
            starts.erase(starts.begin() + gone);
        }
    }
    return result;
}

std::vector<expectedLoop> foundLoops(ofApp& app) {
    // Bounds and match values are copied under one lock, so the list shows a single moment even
    // while a run is going on.
    app.loopWorker.lock();
    std::vector<expectedLoop> found;
    for (size_t i = 0; i < app.loops.size(); ++i) found.push_back({app.loops[i][0], app.loops[i][1], app.loopMatches[i]});
    app.loopWorker.unlock();
    return found;
}

const std::string refinementSuffix =
    "Press 'r' to keep your changes to the loop. Press 'n' to cancel and go back. Press 'o' and 'p' to move the "
    "end one frame back or forward. Press 'k' and 'l' to move the beginning one frame back or forward.";

// Gives the frame number read from the picture itself, which can differ from the player's position
// when a seek has not been decoded. It needs a video whose frames carry their number.
int previewFrame(ofApp& app) {
    return ofReadFrameNumber(app.videoPlayer.getPixels(), static_cast<int>(app.videoPlayer.getWidth()),
                             static_cast<int>(app.videoPlayer.getHeight()));
}

namespace {
bool textured(const ofImage* thumb) { return thumb->isUsingTexture() && thumb->getTextureReference().isAllocated(); }

// The lists under the worker's lock: their lengths and entries, and the textures of every loop taken over.
std::string listFault(ofApp& app) {
    // Read before the flag: a run raises the flag before its thread ends.
    const bool runEnded = app.loopWorker.isThreadDone();
    // Idle means that no run is going and no loop waits to be taken over. Only then must the
    // newest loop have textures and the count text be up to date.
    const bool idle = runEnded && !app.newLoopFound;
    std::ostringstream fault;
    app.loopWorker.lock();
    const size_t n = app.loops.size();
    // Entry i of each list describes loop i, so different lengths would pair a loop with another
    // loop's data.
    if (app.loopFrames.size() != n || app.loopFrameCounts.size() != n || app.loopFrameIndex.size() != n ||
        app.loopMatches.size() != n || app.loopStartMats.size() != n) {
        fault << "lists of lengths " << n << ", " << app.loopFrames.size() << ", " << app.loopFrameCounts.size()
              << ", " << app.loopFrameIndex.size() << ", " << app.loopMatches.size() << ", "
              << app.loopStartMats.size();
    }
    // The first fault ends the loop, and differing lengths keep it from starting, since an index
    // into a shorter list could run past its end.
    for (size_t i = 0; fault.str().empty() && i < n; ++i) {
        const std::vector<int>& b = app.loops[i];
        // The first frame must be below the last, so the shortest loop allowed has two frames.
        if (b.size() != 2 || b[0] < 0 || b[0] >= b[1])
            fault << "loop " << i << " has bounds of " << b.size() << " elements, first " << (b.empty() ? -1 : b[0]);
        else if (app.loopFrameCounts[i] != static_cast<int>(app.loopFrames[i].size()) || app.loopFrames[i].empty())
            fault << "loop " << i << " counts " << app.loopFrameCounts[i] << " thumbnails of "
                  << app.loopFrames[i].size();
        else if (app.loopFrameIndex[i] < 0 || app.loopFrameIndex[i] >= app.loopFrameCounts[i])
            fault << "loop " << i << " shows thumbnail " << app.loopFrameIndex[i] << " of " << app.loopFrameCounts[i];
        else if (app.loopStartMats[i].empty())
            fault << "loop " << i << " has no start image";
        // The newest loop may wait for its take-over, which gives it its textures.
        else if (idle || i + 1 < n)
            for (const ofImage* thumb : app.loopFrames[i])
                if (!thumb || !textured(thumb)) {
                    fault << "loop " << i << " of " << n << " has a thumbnail without its texture";
                    // This leaves only the thumbnails; the outer loop then stops because a fault
                    // has been written.
                    break;
                }
    }
    app.loopWorker.unlock();
    // The take-over updates the text, so while a loop still waits the text may lag behind the list
    // and is not compared.
    if (fault.str().empty() && idle && textOf(app.loopCountText) != countText(static_cast<int>(n)))
        fault << "the count text reads \"" << textOf(app.loopCountText) << "\" with " << n << " loops";
    return fault.str();
}
}  // namespace

std::string countText(int n) { return std::string(30, ' ') + "Number of Loops Found: " + std::to_string(n); }
// A missing area gives a text that matches none of the expected ones, so it shows up as a fault
// instead of a crash.
std::string textOf(const ofxUITextArea* area) { return area ? area->getTextString() : "<none>"; }

// Returns the first disagreement found, or an empty string when all is consistent. previewSlack is
// how many frames the preview may lie before the refined range: with 10..14 and a slack of 2,
// frame 8 passes and frame 7 does not.
std::string studioFault(ofApp& app, int previewSlack) {
    const std::string lists = listFault(app);
    if (!lists.empty()) return lists;
    std::ostringstream fault;
    app.loopWorker.lock();
    const int n = static_cast<int>(app.loops.size());
    // A selection that names no loop leaves this empty. The chain below reports such a selection
    // first, so its later branches can read both bounds.
    const std::vector<int> selected =
        app.selectedLoop >= 0 && app.selectedLoop < n ? app.loops[app.selectedLoop] : std::vector<int>{};
    app.loopWorker.unlock();
    const int sel = app.selectedLoop;
    const std::string shownInstructions = textOf(app.instructionsArea);
    const int preview = app.videoPlayer.getCurrentFrame();
    // Pages count from 0 and must hold a loop, apart from page 0 of an empty list: with six loops
    // page 1 is the last, as 2 * 3 >= 6. Page 1 shows the numbers 4 to 6.
    const int page = app.loopPage;
    const bool gifStatusShown = app.gifStatusLabel && app.gifStatusLabel->isVisible();

    // -1 stands for no selection. The order of the branches matters, since later ones rely on what
    // earlier ones have ruled out.
    if (sel < -1 || sel >= n)
        fault << "the selection " << sel << " names no loop of " << n;
    else if (app.refining && sel < 0)
        fault << "a refinement without a selected loop";
    else if (app.refining && !(0 <= app.refineIn && app.refineIn < app.refineOut &&
                               app.refineOut < app.grabPlayer.getTotalNumFrames()))
        fault << "a refinement of " << app.refineIn << ".." << app.refineOut << " in a video of "
              << app.grabPlayer.getTotalNumFrames() << " frames";
    else if (app.refining && (app.timeline.getInFrame() != app.refineIn || app.timeline.getOutFrame() != app.refineOut))
        fault << "the timeline's range " << app.timeline.getInFrame() << ".." << app.timeline.getOutFrame()
              << " under a refinement of " << app.refineIn << ".." << app.refineOut;
    else if (app.refining && (preview < app.refineIn - previewSlack || preview > app.refineOut))
        fault << "the preview on frame " << preview << " during a refinement of " << app.refineIn << ".."
              << app.refineOut;
    else if (!app.refining && app.timeline.getInOutRange() != ofRange(0, 1))
        fault << "a range on the timeline outside a refinement";
    else if (app.refining && app.instructionSuffix != refinementSuffix)
        fault << "the instructions \"" << app.instructionSuffix << "\" during a refinement";
    else if (!app.refining && sel >= 0 && app.instructionSuffix != selectionSuffix)
        fault << "the instructions \"" << app.instructionSuffix << "\" with loop " << sel << " selected";
    else if (!app.refining && sel < 0 && app.videoLoaded && app.instructionSuffix != "")
        fault << "the instructions \"" << app.instructionSuffix << "\" with no loop selected";
    else if (shownInstructions != app.instructionText + app.instructionSuffix)
        fault << "the instructions area reads \"" << shownInstructions << "\"";
    else if (app.reachedEnd && app.instructionText == "Press the spacebar to pause. ")
        fault << "the instructions offer a pause at the end of the pass";
    else if (sel < 0 && (textOf(app.loopFrameText) != " " || textOf(app.loopTimeText) != " "))
        fault << "status texts \"" << textOf(app.loopFrameText) << "\" with no loop selected";
    else if (sel >= 0 && textOf(app.loopFrameText) != (app.refining ? frameText(app.refineIn, app.refineOut)
                                                                      : frameText(selected[0], selected[1])))
        fault << "the frame text \"" << textOf(app.loopFrameText) << "\" for loop " << sel;
    else if (n == 0 ? page != 0 : page * 3 >= n)
        fault << "page " << page << " with " << n << " loops";
    else if (app.pageLoopNumbers != std::vector<int>{page * 3 + 1, page * 3 + 2, page * 3 + 3} ||
             textOf(app.loopPageText) != pageText(page * 3 + 1, page * 3 + 3))
        fault << "the page text \"" << textOf(app.loopPageText) << "\" on page " << page;
    else if (gifStatusShown != (app.gifSaving > 0))
        fault << "the GIF status " << (gifStatusShown ? "shown" : "not shown") << " with " << app.gifSaving
              << " saves being written";
    return fault.str();
}

runGate::runGate(ofApp& app) : app_(app) {
    // Being called ahead of the app's listener means that a held run has its loop in the lists
    // while the app has not been told of it.
    ofAddListener(app_.loopWorker.findEvents.foundLoopEvent, this, &runGate::onFound, 100);  // before the app's
}

// New holds are turned off first, then a held run is let go and waited for, and only then is the
// listener removed. The gate uses the app throughout, so it has to be destroyed before it.
runGate::~runGate() {
    holdNext_ = false;
    release();
    ofRemoveListener(app_.loopWorker.findEvents.foundLoopEvent, this, &runGate::onFound, 100);
}

// The request holds for one find: onFound clears it, while a run that finds nothing leaves it
// standing for a later one.
void runGate::holdNext(bool hold) { holdNext_ = hold; }

namespace {
// Waits up to ten seconds for done() to hold; true when it did.
bool waitUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the clock, so one that already holds returns at once.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}
}  // namespace

bool runGate::release() {
    {
        std::lock_guard<std::mutex> g(m_);
        // The flag changes under the mutex, so the worker cannot miss it between testing it and
        // going to sleep. The mutex is given up before the wait below, because the worker needs it
        // to wake.
        released_ = true;
        cv_.notify_all();
    }
    // Letting go is not enough: the result is true only once the run has also ended. With nothing
    // held this just waits for the run going on, if there is one.
    return waitUntil([&] { return !holding_ && app_.loopWorker.isThreadDone(); });
}

// Returns as soon as the worker can do nothing more by itself, either stopped in onFound or
// finished. After that the test can look at a state that stays put.
bool runGate::waitForRun() {
    return waitUntil([&] { return holding_ || app_.loopWorker.isThreadDone(); });
}

void runGate::onFound(loopFoundEventArgs&) {
    // This runs on the worker's thread. The exchange reads and clears the request in one step, so
    // one request cannot hold two finds.
    if (!holdNext_.exchange(false)) return;
    std::unique_lock<std::mutex> l(m_);
    // An earlier release leaves this flag true, so it is reset before each hold, or the wait below
    // would end at once.
    released_ = false;
    holding_ = true;
    // The wait gives up the mutex while it sleeps, which lets release take it. Testing released_
    // on waking keeps a stray wake-up from ending the hold.
    cv_.wait(l, [&] { return released_; });
    holding_ = false;
}
