// Selecting a loop by a click on its thumbnail cell, and the status texts of the selection.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "studio_fixture.h"

namespace {
// The tests compare this text exactly, once alone as the suffix and once joined to the instruction
// text in front of it.
const std::string selectedSuffix =
    "Press 's' to save loop as a GIF. Press 'r' to keep your changes to the loop. Press 'd' to delete loop.";

// The runs of 21 and 16 spaces are part of the expected value, because the panel's text is
// compared character by character. A change to the padding in the application has to be repeated
// here.
std::string frameText(int in, int out) {
    return std::string(21, ' ') + "Frame In: " + std::to_string(in) + std::string(16, ' ') + "Frame Out: " +
           std::to_string(out);
}
std::string timeText(const std::string& in, const std::string& out) {
    return std::string(18, ' ') + "Time In: " + in + std::string(9, ' ') + "Time Out: " + out;
}

// gtest builds a new fixture object for each test, so a selection, a page or a loop made by one
// test can't reach the next. The video file itself is shared, since studioVideo keeps its path for
// the whole process.
class Selection : public testing::Test {
protected:
    void SetUp() override {
        s.start(studioVideo(320, 180, 30));  // 30 frames per second; cells at y 615.5625 to 768
        ASSERT_TRUE(s.app->videoLoaded);
    }
    // The table has five pairs, so n may be at most 5. Tests rely on the order: index 3 is {30,
    // 60} and index 4 is {45, 90}.
    void loops(int n) {
        const int bounds[][2] = {{0, 30}, {2, 40}, {20, 50}, {30, 60}, {45, 90}};
        for (int i = 0; i < n; ++i) addLoop(*s.app, bounds[i][0], bounds[i][1]);
    }
    // Sets the page and its one-based loop numbers together, without going through the page
    // buttons, so the two must be kept in step here. For example, page(1) gives the numbers 4, 5
    // and 6, which are the loop indices 3 to 5.
    void page(int p) {
        s.app->loopPage = p;
        s.app->pageLoopNumbers = {3 * p + 1, 3 * p + 2, 3 * p + 3};
    }
    Studio s;
};

struct ClickCase {
    const char* what;
    int page;
    float x, y;
    int button;
    // Zero-based index into the loop list, or -1 when the click must select nothing.
    int selected;
};
}  // namespace

TEST_F(Selection, ClickSelectsTheLoopOfItsCell) {
    loops(5);
    // The expected index is 3 * page + cell, so the middle cell of page 1 gives 3 * 1 + 1 = 4. The
    // points at x 211 and y 768 lie exactly on an edge and count as outside; y 615 is just above
    // the cells' top at 615.5625.
    const ClickCase cases[] = {
        {"left button, first cell", 0, 300, 700, OF_MOUSE_BUTTON_LEFT, 0},
        {"right button, first cell", 0, 300, 700, OF_MOUSE_BUTTON_RIGHT, 0},
        {"middle button, third cell", 0, 900, 700, OF_MOUSE_BUTTON_MIDDLE, 2},
        {"page 1, middle cell", 1, 600, 700, OF_MOUSE_BUTTON_LEFT, 4},
        {"left edge of the first cell", 0, 211, 700, OF_MOUSE_BUTTON_LEFT, -1},
        {"between the first two cells", 0, 482, 700, OF_MOUSE_BUTTON_LEFT, -1},
        {"above the strip", 0, 300, 615, OF_MOUSE_BUTTON_LEFT, -1},
        {"bottom edge", 0, 300, 768, OF_MOUSE_BUTTON_LEFT, -1},
    };
    ofApp& a = *s.app;
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        page(c.page);
        // Each case starts with nothing selected. The cases that expect -1 therefore show that a
        // miss selects nothing, not that it clears an earlier selection.
        a.selectedLoop = -1;
        a.instructionSuffix = "";
        a.setGuiInstructions();
        s.runner.click(c.x, c.y, c.button);
        EXPECT_EQ(a.selectedLoop, c.selected);
        EXPECT_EQ(a.instructionSuffix, c.selected < 0 ? "" : selectedSuffix);
    }
}

TEST_F(Selection, SelectedLoopShowsItsFramesAndTimes) {
    loops(5);
    ofApp& a = *s.app;
    page(1);
    s.runner.click(600, 700);
    ASSERT_EQ(a.selectedLoop, 4);
    // Loop 4 runs from frame 45 to 90. At 30 frames per second that is 45 / 30 = 1.5 s and 90 / 30
    // = 3 s.
    EXPECT_EQ(textOf(a.loopFrameText), frameText(45, 90));
    EXPECT_EQ(textOf(a.loopTimeText), timeText("00:00:01:500", "00:00:03:000"));
    EXPECT_EQ(textOf(a.instructionsArea), "Press the spacebar to run." + selectedSuffix);

    // While refining, the range under refinement is shown; times are truncated.
    a.refining = true;
    // Neither value belongs to the selected loop, so the old range can't pass for the new one.
    // Frame 2 is at 2 / 30 = 0.0667 s, which truncates to 066 where rounding would give 067.
    a.refineIn = 2;
    a.refineOut = 0;
    a.setGuiLoopStatus();
    EXPECT_EQ(textOf(a.loopFrameText), frameText(2, 0));
    EXPECT_EQ(textOf(a.loopTimeText), timeText("00:00:00:066", "00:00:00:000"));
    a.refining = false;

    a.selectedLoop = -1;
    a.setGuiLoopStatus();
    // A blank status is a single space, not an empty string.
    EXPECT_EQ(textOf(a.loopFrameText), " ");
    EXPECT_EQ(textOf(a.loopTimeText), " ");
}

TEST_F(Selection, CellBeyondTheLastLoopClearsTheSelectionAndItsTexts) {
    // Four loops leave page 1 with only its first cell filled; the cells at x 600 and 900 would be
    // the indices 4 and 5, past the end of the list.
    loops(4);
    ofApp& a = *s.app;
    page(1);
    s.runner.click(300, 700);  // loop index 3
    ASSERT_EQ(a.selectedLoop, 3);
    ASSERT_EQ(a.instructionSuffix, selectedSuffix);
    // The first pass clears a real selection. The second clicks with nothing selected and must
    // find the cleared state unchanged.
    for (float x : {600.0f, 900.0f}) {
        s.runner.click(x, 700);
        EXPECT_EQ(a.selectedLoop, -1);
        EXPECT_EQ(textOf(a.loopFrameText), " ");
        EXPECT_EQ(textOf(a.loopTimeText), " ");
        EXPECT_EQ(a.instructionSuffix, "");
        EXPECT_EQ(textOf(a.instructionsArea), "Press the spacebar to run.");
    }
    // With nothing selected before, such a click leaves the instructions as they are.
    a.instructionSuffix = "Load a different video file.";
    a.setGuiInstructions();
    // The suffix now holds a text that the click would have to overwrite, so "left alone" can be
    // told from "cleared to empty".
    s.runner.click(600, 700);
    EXPECT_EQ(a.instructionSuffix, "Load a different video file.");
}

TEST_F(Selection, IgnoredWhileRefining) {
    loops(3);
    ofApp& a = *s.app;
    // Loop 1 is selected while the click lands on the cell of loop 0, so a click that got through
    // would change the index.
    a.selectedLoop = 1;
    a.refining = true;
    s.runner.click(300, 700);
    EXPECT_EQ(a.selectedLoop, 1);
}

TEST_F(Selection, ListReadersWaitForTheWorkersLock) {
    // Another thread holds the worker's lock, as the worker does while it appends a loop: each main-thread
    // reader of the per-loop lists waits until it is released (and takes it only once, or it would hang).
    loops(5);
    ofApp& a = *s.app;
    const std::pair<const char*, std::function<void()>> readers[] = {
        {"drawing the page", [&] { a.draw(); }},
        {"a click on a cell", [&] { s.runner.click(300, 700); }},
        {"the status texts", [&] {
             a.selectedLoop = 1;
             a.setGuiLoopStatus();
         }},
    };
    for (const auto& [what, read] : readers) {
        SCOPED_TRACE(what);
        std::atomic<bool> held{false}, released{false};
        // The flag is set before the unlock. In the other order a reader could get the lock and
        // finish before the flag was set, and the check would fail by chance.
        std::thread holder([&] {
            a.loopWorker.lock();
            held = true;
            // Long enough that a reader which doesn't wait for the lock would normally return
            // while the flag is still false.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            released = true;
            a.loopWorker.unlock();
        });
        while (!held) std::this_thread::yield();
        // The loop above has seen the lock taken, so the reader can't slip in ahead of the holder.
        read();
        EXPECT_TRUE(released);
        // The holder uses this iteration's flags by reference and must end before they go out of
        // scope; destroying a thread that hasn't been joined would also end the process.
        holder.join();
    }
}

// Uses no fixture, because Selection's set-up loads a video. The click point is one that selects
// the first cell in the tests above; here there are no cell rectangles to hit.
TEST(SelectionBeforeAVideo, ClickChangesNothing) {
    Studio s;
    s.start();
    s.runner.click(300, 700);
    EXPECT_EQ(s.app->selectedLoop, -1);
    EXPECT_TRUE(s.app->thumbRects.empty());
    EXPECT_EQ(s.app->instructionSuffix, "");
}
