// Video intake: the three outcomes, the preview rectangle, the thumbnail cells and the window shape,
// the frame rates and loop lengths, and the file names.
#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "studio_fixture.h"

namespace {
// The stream is a temporary that closes at the end of its statement, so the text is on disk before
// the path is returned. A second call with the same name overwrites the file.
std::string writeText(const std::string& name) {
    const std::string path = ofTestTempDir() + "/" + name;
    std::ofstream(path) << "this is not a video\n";
    return path;
}

// A PNG-coded video whose middle frame's picture data are overwritten, so that frame does not decode.
std::string brokenMiddleVideo() {
    ofTestVideoSpec spec;
    spec.width = 320;
    spec.height = 240;
    spec.frames = 20;
    // PNG codes each frame by itself, so damage to one picture leaves the frames around it
    // decodable.
    spec.outputArgs = {"-c:v", "png"};
    spec.extension = "avi";
    const std::string path = ofMakeTestVideo(spec);
    // Opening for both reading and writing keeps the contents. The bytes are changed in place and
    // the length stays the same, so the sizes and offsets stored in the container still hold.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Each frame is a "00dc" chunk of the "movi" list holding one PNG picture; frame 10 is its 11th chunk.
    // (The stream headers before the list hold "00dc" too.)
    size_t at = bytes.find("movi");
    // Eleven searches, i = 0 to 10, end on the chunk of frame 10. Starting at at + 1 steps past
    // the previous match. The npos check has to stop the loop, because npos + 1 wraps to 0 and
    // would restart the search in the headers.
    for (int i = 0; i <= 10 && at != std::string::npos; ++i) at = bytes.find("00dc", at + 1);
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos) return path;
    // The + 4 skips the chunk's type name, so the picture still has its IDAT chunk and only the
    // data in it are spoilt, at most 200 bytes and never past the end of the file.
    const size_t start = bytes.find("IDAT", at) + 4;  // the compressed pixels
    for (size_t i = start; i < start + 200 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xFF);
    // Reading left the file position at the end. Going back to 0 makes the write replace the old
    // bytes instead of adding a second copy after them.
    f.seekp(0);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}
// A raw 16 x 16 video of a few grey frames whose header gives the frame rate rate ("num:den").
std::string y4mVideo(const std::string& rate, int frames = 4) {
    // The name carries the frame count and both halves of the rate, as in rate-4-1001-1.y4m, so
    // videos of different rates do not overwrite each other and no colon gets into a file name.
    const std::string path = ofTestTempDir() + "/rate-" + std::to_string(frames) + "-" +
                             rate.substr(0, rate.find(':')) + "-" + rate.substr(rate.find(':') + 1) + ".y4m";
    std::ofstream f(path, std::ios::binary);
    f << "YUV4MPEG2 W16 H16 F" << rate << " Ip A1:1 C420jpeg\n";
    // A 4:2:0 frame takes 16 x 16 brightness bytes and two colour planes of a quarter of that
    // each, 384 bytes in all. The four default frames are filled with 40, 90, 140 and 190; from a
    // sixth frame on the value would no longer fit a byte.
    for (int n = 0; n < frames; ++n) f << "FRAME\n" << std::string(16 * 16 * 3 / 2, static_cast<char>(40 + 50 * n));
    return path;
}
}  // namespace

// One video size and what its load must give. rebuilt says whether the window height changes from
// 768, which is when the panels are made anew.
struct SizeCase {
    int w, h;
    ofRectangle rect;
    int windowH;
    float cellsY;
    bool rebuilt;
};

TEST(Intake, PreviewCellsAndWindowFollowTheVideoSize) {
    const float wide = 271.0f / 640.0f * 360.0f;  // 152.4375
    // The preview fits into 640 x 360 with its proportions kept and is not enlarged: 480 x 270
    // stays as it is. It is centred on 617.5, so 640 x 480 becomes 480 x 360 at 617.5 - 240 =
    // 377.5. A 4:3 cell is 271 x 3 / 4 = 203.25 high, and 819 - 203.25 = 615.75.
    const SizeCase cases[] = {
        {1920, 1080, {297.5f, 0, 640, 360}, 768, 615.5625f, false},
        {1280, 720, {297.5f, 0, 640, 360}, 768, 615.5625f, false},
        {640, 480, {377.5f, 0, 480, 360}, 819, 615.75f, true},
        {480, 270, {377.5f, 0, 480, 270}, 768, 615.5625f, false},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // A new Studio for each case, so every load starts from the 768 high window and from
        // panels that have not been replaced.
        Studio s;
        s.start();
        ofApp& a = *s.app;
        // The labels mark the existing panels. If they are still there after the load the panels
        // were kept; if the built titles are back, new panels took their place.
        a.guiMatch->getCanvasTitle()->setLabel("old settings panel");
        a.guiLoops->getCanvasTitle()->setLabel("old loop panel");
        const std::string path = studioVideo(c.w, c.h, 4);
        a.loadVideo(path, "clip.mp4");
        ASSERT_TRUE(a.videoLoaded);
        EXPECT_EQ(a.videoRect, c.rect);
        EXPECT_EQ(a.thumbWidth, 271.0f);
        if (!c.rebuilt) {
            EXPECT_EQ(a.thumbHeight, wide);
        }
        EXPECT_EQ(ofGetWidth(), 1024);
        EXPECT_EQ(ofGetHeight(), c.windowH);
        ASSERT_EQ(a.thumbRects.size(), 3u);
        ASSERT_EQ(a.thumbPositions.size(), 3u);
        // These columns hold for every size: the cell width is fixed at 271 and only the height
        // follows the video.
        const float xs[] = {211, 482, 753};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(a.thumbPositions[k], ofVec3f(xs[k], c.cellsY, 0));
            EXPECT_EQ(a.thumbRects[k], ofRectangle(xs[k], c.cellsY, 271.0f, a.thumbHeight));
        }
        // A rebuild gives new panels (their titles back to the built ones) as tall as the window.
        EXPECT_EQ(a.guiMatch->getCanvasTitle()->getLabel() == "Loop Settings", c.rebuilt);
        EXPECT_EQ(a.guiLoops->getCanvasTitle()->getLabel() == "", c.rebuilt);
        if (c.rebuilt) {
            EXPECT_EQ(a.guiMatch->getGlobalCanvasHeight(), static_cast<float>(c.windowH));
        }
        if (!c.rebuilt) {
            EXPECT_EQ(a.guiMatch->getRect().y, static_cast<int>(a.timeline.getBottomLeft().y));
        }
    }
}

namespace {
// What a load leaves of the window's shape and what follows from it.
struct windowShape {
    // Compared with exact equality, floats included, since the same video has to give the very
    // same numbers whatever was loaded before it.
    int width, height;
    std::vector<ofRectangle> cells;
    float settingsHeight, loopsWidth;
    bool operator==(const windowShape& o) const {
        return width == o.width && height == o.height && cells == o.cells && settingsHeight == o.settingsHeight &&
               loopsWidth == o.loopsWidth;
    }
};
// Lets a failed comparison print both shapes in readable form. It sits in the same namespace as
// windowShape so that the test library finds it by argument lookup.
std::ostream& operator<<(std::ostream& os, const windowShape& w) {
    os << w.width << "x" << w.height << ", settings panel " << w.settingsHeight << " high, loop panel "
       << w.loopsWidth << " wide, cells";
    for (const ofRectangle& r : w.cells) os << " (" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
    return os;
}
// The size comes from the global window functions, not from a, so call this while the app passed
// in is the one running.
windowShape shapeOf(const ofApp& a) {
    return {ofGetWidth(), ofGetHeight(), a.thumbRects, a.guiMatch->getGlobalCanvasHeight(),
            a.guiLoops->getGlobalCanvasWidth()};
}
}  // namespace

TEST(Intake, TheSameVideoAlwaysGivesTheSameWindow) {
    struct load {
        int w, h;
        int windowH;  // after a single load
    };
    // 4:3 three times, a tall video, then 16:9; the 4:3 and tall heights figured from the start height 768.
    const load loads[] = {{640, 480, 819}, {640, 480, 819}, {640, 480, 819}, {360, 640, 1098}, {1280, 720, 768}};
    std::vector<windowShape> once;
    for (const load& l : loads) {
        // Lives for one pass of the loop only, so each expected shape comes from an app that has
        // loaded nothing else, and its window is gone before the next one starts.
        Studio single;
        single.start(studioVideo(l.w, l.h, 4));
        once.push_back(shapeOf(*single.app));
        EXPECT_EQ(once.back().height, l.windowH) << l.w << "x" << l.h;
    }

    Studio s;
    s.start();
    for (size_t i = 0; i < std::size(loads); ++i) {
        SCOPED_TRACE("load " + std::to_string(i + 1) + ", " + std::to_string(loads[i].w) + "x" +
                     std::to_string(loads[i].h));
        // One app now takes all five loads in turn. If a height were figured from the current
        // window instead of the starting one, the repeated 4:3 loads would drift away from 819,
        // and the last video would not bring 1098 back down to 768.
        s.app->loadVideo(studioVideo(loads[i].w, loads[i].h, 4), "clip.mp4");
        ASSERT_TRUE(s.app->videoLoaded);
        EXPECT_EQ(shapeOf(*s.app), once[i]);
    }
}

TEST(Intake, SquareVideoPreviewIsTruncatedTo359) {
    Studio s;
    s.start(studioVideo(400, 400, 4));
    EXPECT_EQ(s.app->videoRect.width, 359);
    EXPECT_EQ(s.app->videoRect.height, 360);
    // Half of 359 is taken in whole pixels, 179, which puts the preview at 438.5 and not at 438.
    EXPECT_EQ(s.app->videoRect.x, 617.5f - 179);
}

// fps is the rate handed to the video maker, as a number or a fraction; the other fields are what
// the app must derive from it.
struct RateCase {
    int frames;
    std::string fps;
    float videoFps;
    int minLength, maxLength, appRate;
};

TEST(Intake, FrameRateAndLoopLengthsInFrames) {
    // The lengths match half a second and two seconds of frames, cut down to whole frames. At
    // 29.969664 that is 14.98 and 59.94, giving 14 and 59, and the app's own rate becomes 29.
    // Rounding to nearest would give 15, 60 and 30.
    const RateCase cases[] = {
        {300, "30", 30.0f, 15, 60, 30},
        {899, "899000/29997", 29.969664f, 14, 59, 29},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.fps);
        Studio s;
        s.start(studioVideo(64, 48, c.frames, c.fps));
        ofApp& a = *s.app;
        ASSERT_TRUE(a.videoLoaded);
        EXPECT_FLOAT_EQ(a.videoFps, c.videoFps);
        EXPECT_EQ(a.minLoopLength, c.minLength);
        EXPECT_EQ(a.maxLoopLength, c.maxLength);
        EXPECT_EQ(s.runner.window().getTargetFrameRate(), static_cast<float>(c.appRate));
    }
}

TEST(Intake, FrameRatesOutOfRangeAreRefusedAsNotUsable) {
    struct Case {
        std::string rate;
        std::string line;  // empty: usable
    } cases[] = {
        {"2000000000:1", "video not usable: its frame rate, 2e+09 frames per second, is above 1000"},
        {"1001:1", "video not usable: its frame rate, 1001 frames per second, is above 1000"},
        {"1000:1", ""},
        {"1:1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        Studio s;
        // A usable video comes first, so that a refused one has an earlier frame rate it could
        // wrongly replace.
        s.start(studioVideo(160, 120, 30));
        ofApp& a = *s.app;
        const float firstFps = a.videoFps;
        const std::string path = y4mVideo(c.rate);
        testing::internal::CaptureStdout();
        a.loadVideo(path, "rate.y4m");
        const std::string out = testing::internal::GetCapturedStdout();
        const bool printed = out.find("video not usable") != std::string::npos;
        if (c.line.empty()) {
            EXPECT_FALSE(printed) << out;
            EXPECT_TRUE(a.videoLoaded);
            EXPECT_TRUE(a.videoReady);
            EXPECT_GT(a.maxLoopLength, 0);
            continue;
        }
        EXPECT_NE(out.find(c.line + "\n"), std::string::npos) << out;
        // Refused as a failed format check: closed, the user told to load another file, nothing derived
        // from the absurd rate.
        EXPECT_FALSE(a.videoLoaded);
        EXPECT_FALSE(a.videoReady);
        EXPECT_FALSE(a.videoPlayer.isLoaded());
        EXPECT_EQ(a.instructionSuffix, "Load a different video file.");
        EXPECT_EQ(a.videoFps, firstFps);
        // Further steps must not bring the refused video back.
        s.runner.step(3);
        EXPECT_FALSE(a.videoLoaded);
    }
}

TEST(Intake, UsableVideoLeavesProcessingReadyFromFrameZero) {
    Studio s;
    testing::internal::CaptureStdout();
    const std::string path = studioVideo(160, 120, 30);
    s.start(path);
    const std::string out = testing::internal::GetCapturedStdout();
    ofApp& a = *s.app;
    // The whole output is compared, so one extra printed line fails the test. The capture starts
    // before the video is made and therefore covers that too.
    EXPECT_EQ(out, "vidPath: " + path + "\nvidName: " + path.substr(path.rfind('/') + 1) +
                       "\ntotes frames: 30\n30\n");
    EXPECT_TRUE(a.videoLoaded);
    EXPECT_TRUE(a.videoReady);
    ASSERT_NE(a.videoTrack, nullptr);
    EXPECT_EQ(a.timeline.getVideoTrack(a.videoTrack->getName()), a.videoTrack);
    EXPECT_EQ(a.timeline.getTimecontrolTrack(), a.videoTrack);
    EXPECT_EQ(a.timeline.getDurationInFrames(), 30);
    EXPECT_EQ(a.timeline.getLoopType(), 3);
    EXPECT_TRUE(a.timeline.getIsFrameBased());
    EXPECT_FALSE(a.timeline.getIsPlaying());
    EXPECT_EQ(a.timeline.getInOutRange(), ofRange(0, 1));
    EXPECT_EQ(a.videoPath, path);
    EXPECT_EQ(a.currentFrame, 0);
    EXPECT_EQ(a.videoPlayer.getCurrentFrame(), 0);
    EXPECT_TRUE(a.videoPlayer.isPaused());
    EXPECT_EQ(a.compareSize, cv::Size(64, 64));
    EXPECT_EQ(a.grabPlayer.getTotalNumFrames(), 30);
    EXPECT_EQ(a.threadPlayer.getTotalNumFrames(), 30);
    EXPECT_TRUE(a.grabPlayer.getSynchronousSeeking());
    EXPECT_TRUE(a.threadPlayer.isPaused());
    // The load only asks for this work. initEnds clears needInitEnds once it has built the
    // comparison window.
    EXPECT_TRUE(a.needInitEnds);
    EXPECT_TRUE(a.rewindPending);
    EXPECT_FALSE(a.refining);
    EXPECT_FALSE(a.exportingGif);
    EXPECT_FALSE(a.reachedEnd);
    EXPECT_EQ(a.instructionText, "Press the spacebar to run.");
    EXPECT_EQ(a.instructionSuffix, "");
    EXPECT_EQ(textOf(a.instructionsArea), "Press the spacebar to run.");
}

TEST(Intake, UsableLoadClearsWhatThePreviousVideoLeft) {
    Studio s;
    s.start(studioVideo(160, 120, 30));
    ofApp& a = *s.app;
    // Everything set from here to the load differs from what a usable load leaves, so each check
    // below can only pass if the load reset that value.
    addLoop(a, 2, 20);
    a.selectedLoop = 0;
    a.refining = true;
    a.reachedEnd = true;
    a.exportingGif = true;
    a.instructionSuffix = "Load a different video file.";
    a.timeline.setInPointAtFrame(5);
    a.loadVideo(studioVideo(160, 120, 40), "next.mp4");
    EXPECT_EQ(a.selectedLoop, -1);
    EXPECT_FALSE(a.refining);
    EXPECT_FALSE(a.reachedEnd);
    EXPECT_FALSE(a.exportingGif);
    EXPECT_EQ(a.timeline.getInOutRange(), ofRange(0, 1));
    EXPECT_EQ(textOf(a.instructionsArea), "Press the spacebar to run.");
    // The new video has 40 frames against the first one's 30, which shows that the duration is not
    // left over.
    EXPECT_EQ(a.timeline.getDurationInFrames(), 40);
    // The loops are the caller's to clear.
    EXPECT_EQ(a.loops.size(), 1u);
    EXPECT_EQ(a.loopPage, 0);
}

TEST(Intake, FileThatDoesNotLoadChangesOnlyTheName) {
    // Table of names: the name up to its last dot.
    const std::pair<std::string, std::string> names[] = {
        {"clip.mov", "clip"}, {"clip.final.mov", "clip.final"}, {"noextension", "noextension"}, {".mov", ""}};
    Studio s;
    s.start();
    ofApp& a = *s.app;
    for (const auto& [name, expected] : names) {
        SCOPED_TRACE(name);
        const std::string path = writeText(name);
        // Set again on each pass, so the -1 below comes from this load and not from an earlier
        // one.
        a.selectedLoop = 1;
        testing::internal::CaptureStdout();
        a.loadVideo(path, name);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(a.videoName, expected);
        EXPECT_EQ(out, "vidPath: " + path + "\nvidName: " + name + "\n");
        EXPECT_FALSE(a.videoLoaded);
        // A file that cannot be opened leaves videoReady as it was; a video that opens but is
        // refused clears it. The two cases show different messages.
        EXPECT_TRUE(a.videoReady);
        EXPECT_EQ(a.selectedLoop, -1);
        EXPECT_EQ(a.videoRect, ofRectangle());
        EXPECT_TRUE(a.thumbRects.empty());
        EXPECT_EQ(a.instructionSuffix, "");
        EXPECT_FALSE(a.needInitEnds);
    }
    // The first load made the track; the later ones reuse and rename it.
    ASSERT_NE(a.videoTrack, nullptr);
    // The track takes the full name with its extension, unlike videoName.
    EXPECT_EQ(a.videoTrack->getName(), ".mov");

    // The window keeps showing the no-video message.
    s.runner.step();
    EXPECT_NE(s.runner.renderer().findText("No video loaded.", true), nullptr);
}

TEST(Intake, FileThatDoesNotLoadKeepsWhatTheUsableVideoBeforeItLeft) {
    Studio s;
    const std::string good = studioVideo(160, 120, 30);
    s.start(good);
    ofApp& a = *s.app;
    const ofRectangle rect = a.videoRect;
    const std::vector<ofRectangle> cells = a.thumbRects;
    const float fps = a.videoFps;
    // The values set here are ones a usable load would change, so finding them untouched shows
    // that the failed load stopped before that point.
    a.instructionSuffix = "Press 'd' to delete loop.";
    a.refining = true;
    a.needInitEnds = false;
    a.rewindPending = false;
    a.loadVideo(writeText("notes.txt"), "notes.txt");
    EXPECT_FALSE(a.videoLoaded);
    EXPECT_EQ(a.videoName, "notes");
    // Nothing past the failed load is touched: the track keeps the previous movie under the new name.
    EXPECT_TRUE(a.videoReady);
    EXPECT_TRUE(a.refining);
    EXPECT_FALSE(a.needInitEnds);
    EXPECT_FALSE(a.rewindPending);
    EXPECT_EQ(a.instructionSuffix, "Press 'd' to delete loop.");
    EXPECT_EQ(a.videoRect, rect);
    EXPECT_EQ(a.thumbRects, cells);
    EXPECT_EQ(a.videoFps, fps);
    EXPECT_EQ(a.videoPath, good);
    EXPECT_EQ(a.grabPlayer.getTotalNumFrames(), 30);
    EXPECT_TRUE(a.videoTrack->isLoaded());
    EXPECT_EQ(a.videoTrack->getName(), "notes.txt");
}

TEST(Intake, FailedFormatCheckClosesTheVideo) {
    Studio s;
    s.start(studioVideo(160, 120, 30));
    ofApp& a = *s.app;
    const std::vector<ofRectangle> firstCells = a.thumbRects;
    const float firstFps = a.videoFps;
    // This file opens and reports its 20 frames, so it gets past loading and is turned down only
    // by the format check.
    const std::string broken = brokenMiddleVideo();
    testing::internal::CaptureStdout();
    a.loadVideo(broken, "broken.avi");
    const std::string out = testing::internal::GetCapturedStdout();
    // The four lines come before the format check; it adds none.
    EXPECT_EQ(out, "vidPath: " + broken + "\nvidName: broken.avi\ntotes frames: 20\n20\n");
    EXPECT_FALSE(a.videoLoaded);
    EXPECT_FALSE(a.videoReady);
    EXPECT_FALSE(a.rewindPending);
    EXPECT_FALSE(a.videoPlayer.isLoaded());
    EXPECT_FALSE(a.videoTrack->isLoaded());
    EXPECT_EQ(a.instructionText, "");
    EXPECT_EQ(a.instructionSuffix, "Load a different video file.");
    EXPECT_EQ(textOf(a.instructionsArea), "Load a different video file.");
    EXPECT_EQ(a.videoName, "broken");
    // The preview rectangle is the new video's; what the format check guards keeps the old values.
    EXPECT_EQ(a.videoRect, ofRectangle(457.5f, 0, 320, 240));
    EXPECT_EQ(a.thumbRects, firstCells);
    EXPECT_EQ(a.videoFps, firstFps);
    EXPECT_NE(a.videoPath, broken);

    s.runner.step();
    const std::string message =
        "The video loaded is not the proper format.\nPlease click 'Load Video' and choose a valid video file.";
    const ofDrawCommand* text = s.runner.renderer().findText(message);
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->x, 617.5f - a.font.getStringBoundingBox(message, 0, 0).width * 0.5f);
    // The 4:3 first video made the window 819 high: the baseline is (819 x 3) / 4 in whole pixels.
    ASSERT_EQ(ofGetHeight(), 819);
    EXPECT_EQ(text->y, 614.0f);
    EXPECT_FALSE(a.guiLoops->isVisible());

    // The next usable load makes the video ready again.
    a.loadVideo(studioVideo(160, 120, 30), "good.mp4");
    EXPECT_TRUE(a.videoReady);
    EXPECT_TRUE(a.videoLoaded);
    EXPECT_EQ(textOf(a.instructionsArea), "Press the spacebar to run.");
}

TEST(Intake, LoadVideoButtonRebuildsThePanelsFromInsideTheirOwnEvent) {
    // A tall video loaded with the panel's own button: the settings panel that delivers the press is
    // replaced while it delivers it, and must stay usable until the delivery has returned.
    Studio s;
    s.start(studioVideo(640, 480, 4));
    ofApp& a = *s.app;
    // Gives the load a loop to delete, so the warning about losing loops has a reason to appear.
    addLoop(a, 0, 2);
    s.runner.step();
    ASSERT_EQ(ofGetHeight(), 819);
    ofxUIWidget* button = findWidget(*a.guiMatch, "Load Video", 1);
    ASSERT_NE(button, nullptr);
    // Widget positions are relative to their panel, so the panel's corner is added; half the size
    // aims at the button's middle. Take these before the click, since button belongs to the panel
    // that the click replaces.
    const float x = a.guiMatch->getRect().x + button->getRect().x + button->getRect().width / 2;
    const float y = a.guiMatch->getRect().y + button->getRect().y + button->getRect().height / 2;
    s.runner.dialogs().clearCalls();
    // The answer has to be waiting before the click, because the file dialog opens while the press
    // is being handled.
    s.runner.dialogs().answerLoad(studioVideo(640, 480, 4));
    s.runner.click(x, y);
    s.runner.step();

    const auto calls = s.runner.dialogs().calls();
    // The warning comes first, then the file chooser. Calls made earlier were cleared above, so
    // these two belong to this click.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, "Loading a new video will delete all previously found loops.");
    EXPECT_EQ(calls[1].text, "Choose a Video File");
    EXPECT_TRUE(a.videoLoaded);
    EXPECT_EQ(ofGetHeight(), 819);
    // loadVideo leaves the loops alone, so it is the button's handling that empties them.
    EXPECT_TRUE(a.loops.empty());
    // Looked up again through a.guiMatch, because the earlier pointer led into the old panel.
    EXPECT_NE(findWidget(*a.guiMatch, "Load Video", 1), nullptr);
    EXPECT_EQ(a.guiMatch->getGlobalCanvasHeight(), 819);
    EXPECT_EQ(textOf(a.loopCountText), std::string(30, ' ') + "Number of Loops Found: 0");
}
