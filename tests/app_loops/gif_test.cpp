// GIF export with the 's' key: the file's frames and delays, the default name and the ".gif" rule, two
// saves at once and the status they keep up, and saves that cannot be written or read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <FreeImage.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "studio_session.h"

namespace fs = std::filesystem;

namespace {
// What a GIF file holds, read block by block.
struct gifFile {
    // Turns true only when the walk reaches the trailer byte, so a file cut short stays false. It
    // says nothing about the pictures: if FreeImage cannot open the file, valid stays true and
    // frames stays empty.
    bool valid = false;
    int width = 0, height = 0;
    // Stays -1 when the file has no NETSCAPE2.0 block. A stored 0 means repeat without end.
    int loopCount = -1;
    // Taken from the file's control blocks, while frames comes from FreeImage's pages. The two are
    // gathered apart, so their sizes can differ in a faulty file.
    std::vector<int> delays;  // per frame, hundredths of a second
    std::vector<int> frames;  // the frame number each picture shows
};

// Reads the file twice: first the raw blocks for size, delays and loop count, then the pictures
// through FreeImage. An early return hands back whatever was gathered so far, with valid still
// false if the trailer was not reached.
gifFile readGif(const std::string& path) {
    gifFile g;
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 13 bytes are the 6-byte signature and the 7-byte screen descriptor, the least the reads
    // below need.
    if (b.size() < 13 || std::string(b.begin(), b.begin() + 6) != "GIF89a") return g;
    g.width = b[6] | b[7] << 8;
    g.height = b[8] | b[9] << 8;
    // Starts behind the global colour table, if the top bit says there is one. Low bits of 7 give
    // 3 << 8 = 768 bytes, so p starts at 781; without a table it starts at 13.
    size_t p = 13 + ((b[10] & 0x80) ? 3u << ((b[10] & 7) + 1) : 0u);
    // Expects p on a length byte. Each hop passes the length byte and its data until a zero
    // length, which is stepped over as well: for 3, three data bytes and 0, p moves on by 5.
    auto skipSubBlocks = [&] {
        while (p < b.size() && b[p] != 0) p += b[p] + 1;
        ++p;
    };
    while (p < b.size()) {
        const unsigned char kind = b[p++];
        if (kind == 0x3B) {
            g.valid = true;
            break;
        }
        if (kind == 0x21) {
            // From here p stands on the size byte of the extension's first sub-block, which is
            // what skipSubBlocks needs further down.
            const unsigned char label = b[p++];
            // Behind the size byte and the flags comes the delay, low byte first: 3 and 0 read as
            // 3 hundredths.
            if (label == 0xF9) g.delays.push_back(b[p + 2] | b[p + 3] << 8);
            // The 11-character identifier fills p + 1 to p + 11. The next sub-block has its size
            // at p + 12 and its id at p + 13, so the loop count lies at p + 14 and p + 15.
            if (label == 0xFF && p + 15 < b.size() && std::string(b.begin() + p + 1, b.begin() + p + 12) == "NETSCAPE2.0")
                g.loopCount = b[p + 14] | b[p + 15] << 8;
            skipSubBlocks();
        } else if (kind == 0x2C) {
            // Four two-byte values, the picture's position and size, come before the flags.
            const unsigned char packed = b[p + 8];
            // Passes the 9 descriptor bytes, the local colour table if there is one, and the byte
            // with the LZW code size, so that p lands on the first data sub-block. Without a table
            // that is 10 bytes.
            p += 9 + ((packed & 0x80) ? 3u << ((packed & 7) + 1) : 0u) + 1;
            skipSubBlocks();
        } else {
            // An unknown block has no known length, so the walk cannot go on and the file counts
            // as not valid.
            return g;
        }
    }
    // The pictures, decoded by FreeImage, each read back as the frame number it shows.
    FIMULTIBITMAP* multi = FreeImage_OpenMultiBitmap(FIF_GIF, path.c_str(), FALSE, TRUE, TRUE, 0);
    if (!multi) return g;
    for (int i = 0; i < FreeImage_GetPageCount(multi); ++i) {
        FIBITMAP* page = FreeImage_LockPage(multi, i);
        // GIF pages hold palette indices; the conversion looks the colours up and makes a new
        // bitmap, which has to be unloaded apart from the page.
        FIBITMAP* rgb = FreeImage_ConvertTo24Bits(page);
        const int w = static_cast<int>(FreeImage_GetWidth(rgb)), h = static_cast<int>(FreeImage_GetHeight(rgb));
        // Rows are packed without padding here, unlike FreeImage's scan lines, so they are copied
        // pixel by pixel.
        std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3);
        for (int y = 0; y < h; ++y) {
            // FreeImage keeps the bottom row first; h - 1 - y turns the picture upright, so y = 0
            // takes the top row.
            const BYTE* line = FreeImage_GetScanLine(rgb, h - 1 - y);
            for (int x = 0; x < w; ++x) {
                unsigned char* px = &pixels[(static_cast<size_t>(y) * w + x) * 3];
                // The FI_RGBA constants give each channel's place in FreeImage's byte order, which
                // depends on the platform. The copy is always red, green, blue.
                px[0] = line[x * 3 + FI_RGBA_RED], px[1] = line[x * 3 + FI_RGBA_GREEN], px[2] = line[x * 3 + FI_RGBA_BLUE];
            }
        }
        g.frames.push_back(ofReadFrameNumber(pixels.data(), w, h));
        FreeImage_Unload(rgb);
        // FALSE tells FreeImage that the page was not changed. Every locked page is unlocked
        // before the file is closed.
        FreeImage_UnlockPage(multi, page, FALSE);
    }
    FreeImage_CloseMultiBitmap(multi, 0);
    return g;
}

std::string outPath(const std::string& name) { return ofTestTempDir() + "/" + name; }

// Steps until no save is being written any more (at most about ten seconds).
void waitForSaves(Studio& s) {
    // Both members are watched because a finish noted in gifSaveFinished still needs a step before
    // the program has dealt with it. Running out of time is not reported here; the checks after
    // the call have to notice it.
    for (int i = 0; i < 1000 && (s.app.gifSaving || s.app.gifSaveFinished); ++i) {
        s.runner.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

long countStarting(const std::vector<std::string>& lines, const std::string& head) {
    // rfind with position 0 tries only the start of the line, so this is a prefix test.
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; });
}

// A studio with one loop selected.
struct Saving : Studio {
    // The new loop is the first one, so cell 0 selects it. Clearing the recorded dialogs lets a
    // test count from zero the ones its export opens.
    Saving(int first, int last, const std::string& video = numberedVideo()) : Studio(video) {
        addFakeLoop(app, first, last);
        clickCell(0);
        runner.dialogs().clearCalls();
    }
};
}  // namespace

// Runs whole exports at three frame rates and checks the dialog, the printed lines in order and
// the file itself.
TEST(GifExport, WritesTheLoopsFramesWithTheirDelays) {
    struct exportCase {
        std::string video;
        int first, last;
        int delay;
    };
    // The delay is the frame time in whole hundredths of a second: 30 frames a second last about
    // 33 ms each and give 3, 25 last 40 ms and give 4.
    const exportCase cases[] = {
        {numberedVideo(40, "30"), 10, 12, 3},
        {numberedVideo(50, "25"), 0, 3, 4},
        {numberedVideo(40, "60"), 10, 12, 2},  // 16 ms a frame: never below 2 hundredths
    };
    for (const exportCase& c : cases) {
        SCOPED_TRACE(c.video);
        Saving s(c.first, c.last, c.video);
        // The delay differs in each case, so each writes its own file.
        const std::string path = outPath("frames-" + std::to_string(c.delay) + ".gif");
        // The answer has to be set before the key press, because the dialog opens and returns
        // within it.
        s.runner.dialogs().answerSave(path);
        beginStdout();
        s.runner.key('s');
        // When the key press returns, the frames have been read and exportingGif is down again,
        // while the writing goes on and keeps gifSaving and the label up.
        EXPECT_TRUE(s.app.gifSaving);
        EXPECT_NE(s.app.gifStatusLabel, nullptr);
        EXPECT_FALSE(s.app.exportingGif);
        waitForSaves(s);
        const std::vector<std::string> lines = endStdout();

        const auto saves = s.runner.dialogs().calls(ofDialogCall::Save);
        ASSERT_EQ(saves.size(), 1u);
        EXPECT_EQ(saves[0].text, "Save Loop as Gif");
        EXPECT_EQ(saves[0].defaultName, fs::path(c.video).stem().string() + ".gif");
        const std::vector<std::string> expected = {"saveStartFrame: " + std::to_string(c.first),
                                                   "saveEndFrame: " + std::to_string(c.last), "gifFileName: " + path,
                                                   "gif saved as " + path};
        // Only the export's own lines are kept, in their order, so the comparison also checks that
        // the name is printed before the saved message.
        std::vector<std::string> ours;
        for (const auto& l : lines)
            if (l.rfind("save", 0) == 0 || l.rfind("gif", 0) == 0) ours.push_back(l);
        EXPECT_EQ(ours, expected);

        const gifFile gif = readGif(path);
        ASSERT_TRUE(gif.valid);
        EXPECT_EQ(gif.width, 160);
        EXPECT_EQ(gif.height, 120);
        EXPECT_EQ(gif.loopCount, 0);
        std::vector<int> frames;
        // Both bounds belong to the loop: 10 to 12 are three frames.
        for (int f = c.first; f <= c.last; ++f) frames.push_back(f);
        EXPECT_EQ(gif.frames, frames);
        EXPECT_EQ(gif.delays, std::vector<int>(frames.size(), c.delay));
        EXPECT_FALSE(s.app.gifSaving);
        EXPECT_EQ(s.app.gifStatusLabel, nullptr);
        EXPECT_TRUE(s.runner.dialogs().calls(ofDialogCall::Alert).empty());
    }
}

// The ending is compared exactly and with case, so ".GIF" still gets ".gif" added. "a.g" is
// shorter than the ending itself.
TEST(GifExport, AppendsGifUnlessThePathEndsInIt) {
    const std::string dir = ofTestTempDir() + "/names";
    fs::create_directories(dir);
    // The working folder belongs to the whole process, so it is put back at the end for the tests
    // that follow. The loop uses only EXPECT checks, so a failed one does not skip that.
    const fs::path previous = fs::current_path();
    fs::current_path(dir);  // the three-character name is relative
    const std::pair<std::string, std::string> cases[] = {
        {dir + "/loop.gif", dir + "/loop.gif"},
        {dir + "/loop", dir + "/loop.gif"},
        {dir + "/LOOP.GIF", dir + "/LOOP.GIF.gif"},
        {"a.g", "a.g.gif"},
    };
    for (const auto& [chosen, written] : cases) {
        SCOPED_TRACE(chosen);
        Saving s(10, 11);
        s.runner.dialogs().answerSave(chosen);
        beginStdout();
        s.runner.key('s');
        waitForSaves(s);
        const std::vector<std::string> lines = endStdout();
        EXPECT_EQ(countStarting(lines, "gifFileName: " + written), 1);
        EXPECT_TRUE(fs::exists(written));
    }
    fs::current_path(previous);
}

// Playback is started first, so that the pause during the dialog and the resume after it can both
// be seen.
TEST(GifExport, CancelledWhilePlayingWritesNothingAndResumes) {
    Saving s(10, 12);
    s.runner.key(' ');
    s.runner.step(2);
    s.runner.dialogs().cancelSave();
    bool pausedDuringDialog = false;
    // Runs while the dialog is open, the only moment at which the pause shows.
    s.runner.dialogs().onDialog([&](const ofDialogCall&) { pausedDuringDialog = !s.app.timeline.getIsPlaying(); });
    beginStdout();
    s.runner.key('s');
    const std::vector<std::string> lines = endStdout();
    EXPECT_TRUE(pausedDuringDialog);
    EXPECT_TRUE(s.app.timeline.getIsPlaying());
    EXPECT_FALSE(s.app.exportingGif);
    EXPECT_FALSE(s.app.gifSaving);
    EXPECT_TRUE(s.app.gifEncoders.empty());
    EXPECT_EQ(countStarting(lines, "save") + countStarting(lines, "gif"), 0);
}

TEST(GifExport, TwoSavesAtOnceWriteBothAndAFinishDuringTheNextDialogKeepsItsStatus) {
    Saving s(5, 25);
    const std::string first = outPath("first.gif"), second = outPath("second.gif");
    s.runner.dialogs().answerSave(first);
    s.runner.key('s');
    ASSERT_TRUE(s.app.gifSaving);

    // The second dialog stays open until the first save has finished.
    s.runner.dialogs().answerSave(second);
    // No step runs while this waits, so gifSaveFinished has to be set by the save itself. The
    // program has not yet dealt with the first finish when the second export begins.
    s.runner.dialogs().onDialog([&](const ofDialogCall&) {
        for (int i = 0; i < 1000 && !s.app.gifSaveFinished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    s.runner.key('s');
    // Takes the waiting callback away so that no later dialog runs it.
    s.runner.dialogs().onDialog({});
    EXPECT_TRUE(s.app.gifSaving);
    EXPECT_NE(s.app.gifStatusLabel, nullptr);
    EXPECT_EQ(s.app.gifEncoders.size(), 2u);

    waitForSaves(s);
    // waitForSaves goes by the program's own state; this asks the last encoder itself before the
    // files are read.
    for (int i = 0; i < 500 && s.app.gifEncoders.back()->isSaving(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (const std::string& path : {first, second}) {
        const gifFile gif = readGif(path);
        EXPECT_TRUE(gif.valid) << path;
        // Frames 5 to 25 with both ends make 21.
        EXPECT_EQ(gif.frames.size(), 21u) << path;
    }
}

// The folder is never created, so the frames can be read but the file cannot be opened. The
// failure has to reach both the output and one alert, and the status has to go down as after a
// good save.
TEST(GifExport, ASaveThatCannotBeWrittenIsToldNotReportedAsSaved) {
    Saving s(10, 12);
    const std::string path = ofTestTempDir() + "/no/such/folder/loop.gif";
    s.runner.dialogs().answerSave(path);
    beginStdout();
    s.runner.key('s');
    waitForSaves(s);
    const std::vector<std::string> lines = endStdout();

    EXPECT_EQ(countStarting(lines, "gif saved as "), 0);
    EXPECT_EQ(countStarting(lines, "gif not saved: " + path), 1);
    EXPECT_FALSE(fs::exists(path));
    const auto alerts = s.runner.dialogs().calls(ofDialogCall::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text.rfind("gif not saved: " + path, 0), 0u);
    EXPECT_FALSE(s.app.gifSaving);
    EXPECT_EQ(s.app.gifStatusLabel, nullptr);
}

// Holds the save-finished event of one file on the encoder's thread, before the program hears of it,
// until release() or the end of the scope.
class HeldSave {
public:
    explicit HeldSave(std::string fileName) : fileName_(std::move(fileName)) {
        ofAddListener(ofxGifEncoder::OFX_GIF_SAVE_FINISHED, this, &HeldSave::onGifSaved, 100);  // before the app
    }
    // Releasing comes first, since an encoder thread still waiting in onGifSaved would otherwise
    // never be woken. The removal names the same listener and priority as the constructor.
    ~HeldSave() {
        release();
        ofRemoveListener(ofxGifEncoder::OFX_GIF_SAVE_FINISHED, this, &HeldSave::onGifSaved, 100);
    }
    // The flag is never lowered again, so an event that arrives after the release passes straight
    // through.
    void release() {
        std::lock_guard<std::mutex> g(m_);
        released_ = true;
        cv_.notify_all();
    }
    void onGifSaved(const void*, std::string& fileName) {
        // The event is shared by all encoders, so each holder lets other files' saves pass.
        if (fileName != fileName_) return;
        std::unique_lock<std::mutex> l(m_);
        // The condition is checked before sleeping and after every wake-up, so a release that came
        // earlier is not missed.
        cv_.wait(l, [&] { return released_; });
    }

private:
    std::string fileName_;
    std::mutex m_;
    std::condition_variable cv_;
    bool released_ = false;
};

// The status stays up while any save is still being written: both saves are held until both have
// started, then the first finishes while the second is held on.
TEST(GifExport, TheStatusStaysUpUntilTheLastSaveHasFinished) {
    Saving s(5, 25);
    const std::string first = outPath("first-of-two.gif"), second = outPath("second-of-two.gif");
    // Declared after the studio and so destroyed before it: a test that ends early still lets its
    // saves go before the program is taken down.
    HeldSave heldFirst(first), held(second);
    s.runner.dialogs().answerSave(first);
    s.runner.key('s');
    s.runner.dialogs().answerSave(second);
    s.runner.key('s');
    // gifSaving is a count, not just a flag; neither save can report its end yet.
    EXPECT_EQ(s.app.gifSaving, 2);

    heldFirst.release();
    for (int i = 0; i < 1000 && s.app.gifSaving == 2; ++i) {
        s.runner.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(s.app.gifSaving, 1);
    EXPECT_TRUE(readGif(first).valid);
    // Further steps give the program the chance to take the label down too early.
    s.runner.step(3);
    EXPECT_NE(s.app.gifStatusLabel, nullptr);

    held.release();
    waitForSaves(s);
    EXPECT_EQ(s.app.gifSaving, 0);
    EXPECT_EQ(s.app.gifStatusLabel, nullptr);
    EXPECT_TRUE(readGif(second).valid);
}

// Loading another video while a save is written keeps the status up, also when the new video's
// thumbnails need a taller window and the settings panel is built anew (4:3 and 16:9 videos in turn).
TEST(GifExport, TheStatusStaysUpWhileAnotherVideoIsLoaded) {
    Saving s(5, 25);
    const std::string path = outPath("during-loads.gif");
    HeldSave held(path);
    s.runner.dialogs().answerSave(path);
    s.runner.key('s');
    ASSERT_EQ(s.app.gifSaving, 1);
    const std::string tall = numberedVideo(50, "25");
    const std::string wide =
        contentVideoWith({"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"}, "mp4", 320, 180);
    for (const std::string& video : {tall, wide, tall}) {
        SCOPED_TRACE(video);
        // A marker: a panel built anew shows "Loop Settings" again, while a kept panel still shows
        // this text.
        s.app.guiMatch->getCanvasTitle()->setLabel("the panel before");
        s.runner.dialogs().answerLoad(video);
        s.clickWidget(s.app.guiMatch, "Load Video");
        ASSERT_TRUE(s.app.videoLoaded);
        s.runner.step();
        // Built anew for the taller window, its title back to the built one.
        EXPECT_EQ(s.app.guiMatch->getCanvasTitle()->getLabel() == "Loop Settings", video == tall);
        EXPECT_EQ(s.app.gifSaving, 1);
        ASSERT_NE(s.app.gifStatusLabel, nullptr);
        EXPECT_TRUE(s.app.gifStatusLabel->isVisible());
        const auto& widgets = s.app.guiMatch->getWidgets();
        // The label must be among the widgets of the panel in use now, not left behind with a
        // replaced one.
        EXPECT_NE(std::find(widgets.begin(), widgets.end(), s.app.gifStatusLabel), widgets.end());
        EXPECT_NE(s.runner.renderer().findText("Gif Saving. Don't exit."), nullptr);
        EXPECT_EQ(studioFault(s.app), "");
    }
    held.release();
    waitForSaves(s);
    EXPECT_EQ(s.app.gifStatusLabel, nullptr);
    EXPECT_TRUE(readGif(path).valid);
    EXPECT_EQ(studioFault(s.app), "");
}

// Reading happens within the key press, so the failure is told before it returns and no wait is
// needed. Nothing may be left over: no encoder, no status and no file, and playback goes on.
TEST(GifExport, ALoopThatCannotBeReadWholeEndsTheExportWithoutAFile) {
    enum class Video { Kept, Deleted, ReplacedByAShorterOne };
    struct readCase {
        const char* name;
        Video video;
        int first, last;
        std::string reason;  // how the reading ended
    };
    // A loop past the video's last frame (bounds from another video) ends the reading at the video's end;
    // a shorter file under the same name is such a video.
    const readCase cases[] = {
        {"deleted", Video::Deleted, 10, 12, "the video could not be opened: "},
        {"replaced by a shorter one", Video::ReplacedByAShorterOne, 10, 12,
         "the loop ends at frame 12, past the video's last frame 7"},
        {"a loop past the video's end", Video::Kept, 30, 480, "the loop ends at frame 480, past the video's last frame 39"},
    };
    for (const readCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The case deletes or replaces this copy, so the shared numbered video stays as it is for
        // other tests.
        const std::string copy = ofTestTempDir() + "/soon-gone.mp4";
        fs::copy_file(numberedVideo(), copy, fs::copy_options::overwrite_existing);
        Saving s(c.first, c.last, copy);
        // Removed first, so the players already open keep reading the old file.
        if (c.video != Video::Kept) fs::remove(copy);
        // Eight frames are numbered 0 to 7, so a loop from 10 to 12 lies wholly past the end.
        if (c.video == Video::ReplacedByAShorterOne) fs::copy_file(numberedVideo(8), copy);
        const std::string path = outPath("from-gone.gif");
        s.runner.key(' ');
        s.runner.dialogs().answerSave(path);
        beginStdout();
        s.runner.key('s');
        const std::vector<std::string> lines = endStdout();

        EXPECT_EQ(countStarting(lines, "gif not saved: " + path + " (" + c.reason), 1);
        EXPECT_EQ(countStarting(lines, "gifFileName: "), 0);
        const auto alerts = s.runner.dialogs().calls(ofDialogCall::Alert);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].text.rfind("gif not saved: " + path, 0), 0u);
        EXPECT_TRUE(s.app.gifEncoders.empty());
        EXPECT_FALSE(s.app.gifSaving);
        EXPECT_FALSE(s.app.exportingGif);
        EXPECT_TRUE(s.app.timeline.getIsPlaying());
        // Leaves a few steps in which a file written late would show up.
        s.runner.step(3);
        EXPECT_FALSE(fs::exists(path));
        fs::remove(copy);
    }
}
