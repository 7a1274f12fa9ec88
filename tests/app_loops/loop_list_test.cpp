// The loop list: near-duplicate removal at the take-over with the selection kept on the chosen loop, and
// deletion with the page it leaves.
#include <gtest/gtest.h>

#include <string>

#include "studio_session.h"

namespace {
// A first-frame image whose pixel sum is 999, and copies of it that differ by a chosen total.
cv::Mat startImage(int difference = 0) {
    // 111 pixels of 9 make the sum of 999. The difference is spread as ones from row 10 on, clear
    // of the pixels in row 0, so it adds exactly its own amount. 54 rows are left for it, room for
    // at most 3456.
    cv::Mat m(64, 64, CV_8UC1, cv::Scalar(0));
    for (int i = 0; i < 111; ++i) m.at<unsigned char>(0, i) = 9;
    for (int i = 0; i < difference; ++i) m.at<unsigned char>(10 + i / 64, i % 64) = 1;
    return m;
}

// One pair of neighbouring loops and what the take-over must make of it. The pair sits at indices
// 1 and 2 behind an unrelated loop at 0, and the selections are such indices, with -1 for none.
struct duplicateCase {
    const char* name;
    float olderMatch, newerMatch;
    int newerDifference;  // of the newer first frame from the older one; -1: both flat
    float matchPercent;
    int selectedBefore;
    const char* message;     // "" when nothing is removed
    int selectedAfter;
};

// A lower match value is better, and on a tie the newer loop stays. With accuracy 80, a difference
// of 199 against the sum of 999 still counts as a duplicate and 299 does not. A selection follows
// its loop: when the older one goes, the selected newest moves from 2 to 1.
const duplicateCase duplicateCases[] = {
    {"equal values remove the older", 0.1f, 0.1f, 0, 80, -1, "erasing second to last", -1},
    {"a worse newer loop goes", 0.1f, 0.2f, 0, 80, -1, "erasing last one", -1},
    {"a ratio exactly at the limit matches", 0.2f, 0.1f, 199, 80, -1, "erasing second to last", -1},
    {"a ratio above the limit keeps both", 0.2f, 0.1f, 299, 80, -1, "", -1},
    {"accuracy 100 never matches", 0.1f, 0.1f, 0, 100, -1, "", -1},
    {"flat first frames never match", 0.1f, 0.1f, -1, 80, -1, "", -1},
    {"the selected newest loop removed clears the selection", 0.1f, 0.2f, 0, 80, 2, "erasing last one", -1},
    {"the selected newest loop follows when the older goes", 0.1f, 0.1f, 0, 80, 2, "erasing second to last", 1},
    {"the selected older loop removed clears the selection", 0.1f, 0.1f, 0, 80, 1, "erasing second to last", -1},
    {"the selected older loop stays when the newer goes", 0.1f, 0.2f, 0, 80, 1, "erasing last one", 1},
    {"a selection before the pair is kept", 0.1f, 0.1f, 0, 80, 0, "erasing second to last", 0},
};
}  // namespace

// Builds three loops by hand, lets one step take the newest over, and checks the lists, the texts
// and the selection against the table.
TEST(NearDuplicates, TakeOverRemovesTheWorseOfTheTwoNewestAndKeepsTheSelection) {
    for (const duplicateCase& c : duplicateCases) {
        SCOPED_TRACE(c.name);
        Studio studio(numberedVideo());
        ofApp& app = studio.app;
        app.matchPercent = c.matchPercent;
        const bool flat = c.newerDifference < 0;
        const cv::Mat older = flat ? cv::Mat() : startImage();
        const cv::Mat newer = flat ? cv::Mat() : startImage(c.newerDifference);
        addFakeLoop(app, 1, 20, 0.05f, startImage(2000));  // an unrelated loop before the pair
        addFakeLoop(app, 2, 21, c.olderMatch, older);
        addFakeLoop(app, 3, 25, c.newerMatch, newer);
        // Set directly instead of by a click, so the texts have to be brought in line by the call
        // below.
        app.selectedLoop = c.selectedBefore;
        app.setGuiLoopStatus();

        // Raised by hand in place of a search that found a loop. The next step does the take-over
        // and lowers it again.
        app.newLoopFound = true;
        beginStdout();
        studio.runner.step();
        const std::vector<std::string> lines = endStdout();

        const bool removed = std::string(c.message) != "";
        std::vector<std::string> messages;
        for (const auto& l : lines)
            if (l.rfind("erasing", 0) == 0) messages.push_back(l);
        EXPECT_EQ(messages, removed ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        ASSERT_EQ(studio.loopCount(), removed ? 2 : 3);
        EXPECT_FALSE(app.newLoopFound);
        EXPECT_EQ(app.loopCountText->getTextString(), countText(removed ? 2 : 3));
        if (std::string(c.message) == "erasing second to last") {
            // The newer loop moved down with all its values.
            EXPECT_EQ(studio.bounds(1), (std::vector<int>{3, 25}));
            EXPECT_EQ(app.loopMatches[1], c.newerMatch);
            // Frames 3 to 25 with both ends make 23, and there is one thumbnail for each.
            EXPECT_EQ(app.loopFrameCounts[1], 23);
            EXPECT_EQ(app.loopFrames[1].size(), 23u);
        } else if (removed) {
            // When the newer loop goes, the older one keeps its place at index 1.
            EXPECT_EQ(studio.bounds(1), (std::vector<int>{2, 21}));
        }

        EXPECT_EQ(app.selectedLoop, c.selectedAfter);
        if (c.selectedAfter < 0) {
            EXPECT_EQ(app.loopFrameText->getTextString(), " ");
        } else {
            // The text must show the bounds of the loop at its new index, not those that stood
            // there before the removal.
            const std::vector<int> b = studio.bounds(c.selectedAfter);
            EXPECT_EQ(app.loopFrameText->getTextString(), frameText(b[0], b[1]));
        }
    }
}

// Only the two newest loops are compared: a single loop has no partner, and an equal one two
// places back is not looked at.
TEST(NearDuplicates, OneLoopOrAMatchFurtherBackRemovesNothing) {
    Studio studio(numberedVideo());
    ofApp& app = studio.app;
    addFakeLoop(app, 1, 20, 0.1f, startImage());
    EXPECT_FALSE(app.ditchSimilarLoop());
    // The newest matches the oldest, not the one just before it.
    addFakeLoop(app, 2, 20, 0.1f, startImage(2000));
    // The same image as the first loop, but 2000 away from its neighbour.
    addFakeLoop(app, 3, 20, 0.1f, startImage());
    EXPECT_FALSE(app.ditchSimilarLoop());
    EXPECT_EQ(studio.loopCount(), 3);
}

namespace {
// One deletion, given by where the loop is on screen, and the page expected afterwards.
struct deleteCase {
    const char* name;
    int loops;
    int pagesRight;  // page button presses before the selection
    int cell;
    int pageAfter;
    int firstShown, lastShown;
};

// A page shows three loops. With 7 loops, index 6 stands alone on page 2, so deleting it leaves
// that page empty and page 1 with loops 4 to 6 is shown. With 8, the loop behind moves into its
// place and the page stays. The range shown is that of the page's cells, even when no loop is
// left.
const deleteCase deleteCases[] = {
    {"the only loop", 1, 0, 0, 0, 1, 3},
    {"the last loop alone on page 2 goes back a page", 7, 2, 0, 1, 4, 6},
    {"page 2 keeps the loop behind", 8, 2, 0, 2, 7, 9},
    {"a deletion on page 0 keeps the page", 5, 0, 1, 0, 1, 3},
};
}  // namespace

TEST(LoopDeletion, DeleteKeyRemovesTheSelectedLoopAndFixesThePage) {
    for (const deleteCase& c : deleteCases) {
        SCOPED_TRACE(c.name);
        Studio studio(numberedVideo());
        ofApp& app = studio.app;
        // Lengths and match values vary with the index: the first loops are 0 to 3, 1 to 5, 2 to
        // 7, then 3 to 6. A list that was not shifted along with the others would show.
        for (int i = 0; i < c.loops; ++i) addFakeLoop(app, i, i + 3 + i % 3, 0.01f * (i + 1));
        for (int i = 0; i < c.pagesRight; ++i) studio.clickWidget(app.guiLoops, ">>Page Right>>");
        ASSERT_EQ(app.loopPage, c.pagesRight);
        studio.clickCell(c.cell);
        // Turns page and cell into an index: page 2, cell 0 is loop 6.
        const int deleted = c.pagesRight * 3 + c.cell;
        ASSERT_EQ(app.selectedLoop, deleted);
        ASSERT_EQ(app.instructionSuffix, selectionSuffix);

        studio.runner.key('d');

        EXPECT_EQ(app.selectedLoop, -1);
        ASSERT_EQ(studio.loopCount(), c.loops - 1);
        EXPECT_EQ(app.loopPage, c.pageAfter);
        // The numbers count from 1, so page 1 shows 4, 5 and 6.
        EXPECT_EQ(app.pageLoopNumbers, (std::vector<int>{c.pageAfter * 3 + 1, c.pageAfter * 3 + 2, c.pageAfter * 3 + 3}));
        EXPECT_EQ(app.loopPageText->getTextString(), pageText(c.firstShown, c.lastShown));
        EXPECT_EQ(app.loopCountText->getTextString(), countText(c.loops - 1));
        EXPECT_EQ(app.loopFrameText->getTextString(), " ");
        EXPECT_EQ(app.loopTimeText->getTextString(), " ");
        // Nothing is selected: the instructions no longer offer the commands on a selected loop.
        EXPECT_EQ(app.instructionSuffix, "");
        EXPECT_EQ(app.instructionsArea->getTextString(), app.instructionText);
        // The loops behind moved down one index with their values.
        for (int i = deleted; i < c.loops - 1; ++i) {
            // What is now at i stood at i + 1, and the expected values are worked out from that
            // old index.
            const int was = i + 1;
            EXPECT_EQ(studio.bounds(i), (std::vector<int>{was, was + 3 + was % 3}));
            EXPECT_EQ(app.loopMatches[i], 0.01f * (was + 1));
            EXPECT_EQ(app.loopFrameCounts[i], static_cast<int>(app.loopFrames[i].size()));
        }
    }
}

// Tries both ways in, the key and the direct call, as each must cope with nothing being selected.
TEST(LoopDeletion, WithoutASelectionNothingChanges) {
    Studio studio(numberedVideo());
    ofApp& app = studio.app;
    addFakeLoop(app, 0, 5);
    const std::string count = app.loopCountText->getTextString();
    studio.runner.key('d');
    app.deleteLoop();
    EXPECT_EQ(studio.loopCount(), 1);
    EXPECT_EQ(app.loopCountText->getTextString(), count);
}

// Each step moves every loop's thumbnail on by one and starts again at its count. During a
// refinement all counters stand still, and afterwards they go on from where they stopped.
TEST(Animation, CountersWrapAtTheirCountAndHoldDuringARefinement) {
    Studio studio(numberedVideo());
    ofApp& app = studio.app;
    addFakeLoop(app, 5, 5);   // one thumbnail
    addFakeLoop(app, 6, 8);   // three
    addFakeLoop(app, 9, 12);  // four
    studio.runner.step(4);
    // Four steps over counts of 1, 3 and 4 give 4 % 1 = 0, 4 % 3 = 1 and 4 % 4 = 0.
    EXPECT_EQ(app.loopFrameIndex, (std::vector<int>{0, 1, 0}));
    studio.clickCell(2);
    studio.runner.key('r');
    studio.runner.step(3);
    // Unchanged after three more steps, because the refinement begun with 'r' is still open.
    EXPECT_EQ(app.loopFrameIndex, (std::vector<int>{0, 1, 0}));
    studio.runner.key('n');
    studio.runner.step(2);
    // Two steps after 'n' ends it, the second counter goes from 1 through 2 back to 0 and the
    // third from 0 to 2.
    EXPECT_EQ(app.loopFrameIndex, (std::vector<int>{0, 0, 2}));
}
