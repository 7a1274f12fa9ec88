// Random actions during processing passes: clicks on the thumbnail cells (also empty ones), every command
// key and a few that do nothing, the page buttons, saves, and "Load Video" cancelled or answered with a
// 4:3 or a 16:9 video; some of them while a run that found a loop is held on the worker thread, its loop
// appended but not yet taken over. After every frame the studio must be consistent (studioFault).
// The actions follow from the seed alone, and after each frame the run going on is waited for or held, so
// a seed plays the same way every time; the worker still runs on its own thread, under its lock.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <sstream>
#include <string>

#include "studio_session.h"

namespace {
std::string wideContentVideo() {
    return contentVideoWith({"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"}, "mp4", 320, 180);
}

class RandomActions : public testing::TestWithParam<unsigned> {};

constexpr int framesPerSeed = 400;
}  // namespace

TEST_P(RandomActions, KeepTheStudioConsistent) {
    std::mt19937 rng(GetParam());
    auto roll = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::string videos[] = {contentVideo(), wideContentVideo()};
    Studio s(videos[0]);
    ofApp& app = s.app;
    runGate gate(app);
    int heldFrames = 0;   // frames left before a held run is let go
    int previewSlack = 0; // 'l' presses while a refinement plays, since its preview was last in its range
    int saves = 0, loads = 0, holds = 0, mostLoops = 0, refinements = 0;
    std::deque<std::string> recent;  // the last actions, told with a fault

    for (int frame = 0; frame < framesPerSeed; ++frame) {
        std::string action;
        const int what = roll(100);
        if (what < 8) {
            action = "space";
            s.runner.key(' ');
        } else if (what < 16) {
            const int cell = roll(3);
            action = "click cell " + std::to_string(cell);
            s.clickCell(cell);
        } else if (what < 34) {
            const char key = "dklnoprs"[roll(8)];
            action = std::string("key ") + key;
            if (key == 's' && app.selectedLoop >= 0 && !app.refining) {
                if (roll(3) == 0) {
                    const std::string path = ofTestTempDir() + "/random-" + std::to_string(GetParam()) + "-" +
                                             std::to_string(saves++) + ".gif";
                    s.runner.dialogs().answerSave(path);
                    action += " saved";
                } else {
                    s.runner.dialogs().cancelSave();
                }
            }
            if (key == 'l' && app.refining && app.timeline.getIsPlaying()) ++previewSlack;
            if (key == 'r' && !app.refining && app.selectedLoop >= 0) ++refinements;
            s.runner.key(key);
        } else if (what < 37) {
            action = "Page Left";
            s.clickWidget(app.guiLoops, "<<Page Left<<");
        } else if (what < 40) {
            action = "Page Right";
            s.clickWidget(app.guiLoops, ">>Page Right>>");
        } else if (what < 41) {
            const int key = roll(2) ? 'x' : 'R';
            action = "key " + std::string(1, static_cast<char>(key));
            s.runner.key(key);
        } else if (what < 42 && roll(2) == 0) {
            // The press joins the worker: a held run is let go first.
            ASSERT_TRUE(gate.release());
            heldFrames = 0;
            const int answer = roll(3);
            action = "Load Video, " + std::string(answer == 0 ? "cancelled" : answer == 1 ? "4:3" : "16:9");
            if (answer == 0)
                s.runner.dialogs().cancelLoad();
            else
                s.runner.dialogs().answerLoad(videos[answer - 1]);
            loads += answer != 0;
            s.clickWidget(app.guiMatch, "Load Video");
        }
        if (!action.empty()) {
            recent.push_back("frame " + std::to_string(frame) + ": " + action);
            if (recent.size() > 12) recent.pop_front();
        }

        if (gate.holding() && --heldFrames <= 0) {
            ASSERT_TRUE(gate.release());
        }
        gate.holdNext(roll(4) == 0);
        s.runner.step();
        ASSERT_TRUE(gate.waitForRun()) << "a run did not end";
        if (gate.holding() && heldFrames <= 0) {
            heldFrames = 1 + roll(8);
            ++holds;
        }
        if (!app.refining || app.videoPlayer.getCurrentFrame() >= app.refineIn) previewSlack = 0;
        mostLoops = std::max(mostLoops, s.loopCount());

        const std::string fault = studioFault(app, previewSlack);
        if (!fault.empty()) {
            std::ostringstream told;
            for (const std::string& a : recent) told << "\n  " << a;
            FAIL() << "seed " << GetParam() << ", after frame " << frame << ": " << fault
                   << "\nlast actions:" << told.str();
        }
    }
    ASSERT_TRUE(gate.release());
    // The seed still meets every kind of state: pages of loops, runs held, refinements, saves and loads.
    EXPECT_GT(mostLoops, 3);
    EXPECT_GT(holds, 3);
    EXPECT_GT(refinements, 1);
    EXPECT_GT(saves, 0);
    EXPECT_GT(loads, 0);
    std::ostringstream end;
    for (const expectedLoop& l : foundLoops(app)) end << " " << l.first << "-" << l.last;
    std::cout << "seed " << GetParam() << ": at most " << mostLoops << " loops, " << holds << " runs held, "
              << refinements << " refinements, " << saves << " saves, " << loads << " videos loaded; at the end"
              << end.str() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomActions, testing::Values(4u, 14u, 20u, 24u));
