// The worker thread: one search per setup, the loop-found event and the shared lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine_fixture.h"

namespace {
std::vector<cv::Mat> stillWindow(int n) {
    cv::Mat first(64, 64, CV_8UC1);
    // The remainder keeps values within 0 to 250, and neighbouring pixels differ, so the picture
    // is not flat.
    for (int i = 0; i < 4096; ++i) first.data[i] = static_cast<unsigned char>(i * 37 % 251);
    return std::vector<cv::Mat>(n, first);
}

// On a still window the candidates tie and the latest wins, so the loop runs to the last image:
// start 2 with 5 images gives frames 2 to 6. minLoopLength 1 needs a window of at least two
// images.
literalSettings findsTheWholeWindow() {
    literalSettings s;
    s.startFrame = 2;
    s.minLoopLength = 1;
    s.useMinMovement = false;
    return s;
}

// Counts the loop-found events and records what a listener sees on delivery.
struct listener {
    kelvoraThread* worker = nullptr;
    loopLists* lists = nullptr;
    // Atomic because the worker thread counts while the test thread may read; the plain fields
    // below are read after the run has been joined.
    std::atomic<int> events{0};
    bool listsHadGrown = false, runningDuringDelivery = false, onWorkerThread = false;
    loopFoundEventArgs received;
    std::thread::id mainThread = std::this_thread::get_id();
    void foundLoop(loopFoundEventArgs& args) {
        // At this point events holds the number of earlier deliveries, so the lists should already
        // have one entry more, this loop's included.
        listsHadGrown = lists->allHold(static_cast<size_t>(events) + 1);
        runningDuringDelivery = worker->isThreadRunning();
        onWorkerThread = std::this_thread::get_id() != mainThread;
        received = args;
        ++events;
    }
};
}  // namespace

TEST(Worker, OneEventPerFoundLoopAfterAllSixListsGrew) {
    ofQTKitPlayer player;
    openPausedPlayer(player, numberedVideo(12, 32, 24));
    kelvoraThread worker;
    loopLists lists;
    listener l;
    l.worker = &worker;
    l.lists = &lists;
    ofAddListener(worker.findEvents.foundLoopEvent, &l, &listener::foundLoop, 200);

    std::vector<cv::Mat> window = stillWindow(5);
    lists.setup(worker, window, findsTheWholeWindow(), &player);
    window.clear();  // the worker has its own copy of the window
    worker.startThread(true, false);
    // Wait for the end without a stop request, which would clear isThreadRunning early.
    while (!worker.isThreadDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    worker.waitForThread(true);
    EXPECT_EQ(l.events, 1);
    EXPECT_TRUE(l.listsHadGrown);
    EXPECT_TRUE(l.runningDuringDelivery);
    EXPECT_TRUE(l.onWorkerThread);
    EXPECT_EQ(l.received.thread, &worker);
    EXPECT_EQ(l.received.loop, (std::vector<int>{2, 6}));
    ASSERT_TRUE(lists.allHold(1));
    EXPECT_EQ(lists.loops[0], l.received.loop);
    EXPECT_FALSE(worker.readyToRun);
    EXPECT_FALSE(worker.isThreadRunning());

    // A run that finds nothing raises nothing and appends nothing.
    std::vector<cv::Mat> tooShort = stillWindow(1);
    // A single image has index 0 and no candidate at index 1, so this run has nothing to find.
    lists.setup(worker, tooShort, findsTheWholeWindow(), &player);
    worker.startThread(true, false);
    worker.waitForThread(true);
    EXPECT_EQ(l.events, 1);
    EXPECT_TRUE(lists.allHold(1));
    // l is destroyed before worker, so the event must let go of it first, named by the same
    // object, method and priority.
    ofRemoveListener(worker.findEvents.foundLoopEvent, &l, &listener::foundLoop, 200);
}

TEST(Worker, AStartWithoutANewSetupSearchesNothing) {
    ofQTKitPlayer player;
    openPausedPlayer(player, numberedVideo(12, 32, 24));
    kelvoraThread worker;
    loopLists lists;
    listener l;
    l.worker = &worker;
    l.lists = &lists;
    ofAddListener(worker.findEvents.foundLoopEvent, &l, &listener::foundLoop, 200);
    EXPECT_FALSE(worker.readyToRun);
    worker.startThread(true, false);  // never set up
    worker.waitForThread(true);
    EXPECT_EQ(l.events, 0);

    std::vector<cv::Mat> window = stillWindow(4);
    lists.setup(worker, window, findsTheWholeWindow(), &player);
    EXPECT_TRUE(worker.readyToRun);
    worker.startThread(true, false);
    worker.waitForThread(true);
    // The first run used up readyToRun, so this start finds no work; the count of one event below
    // covers all three starts.
    worker.startThread(true, false);  // the same setup again
    worker.waitForThread(true);
    EXPECT_EQ(l.events, 1);
    EXPECT_TRUE(lists.allHold(1));
    EXPECT_FALSE(worker.readyToRun);
    ofRemoveListener(worker.findEvents.foundLoopEvent, &l, &listener::foundLoop, 200);
}

TEST(Worker, AppendsOnlyWhileItHoldsTheSharedLock) {
    ofQTKitPlayer player;
    openPausedPlayer(player, numberedVideo(12, 32, 24));
    kelvoraThread worker;
    loopLists lists;
    std::vector<cv::Mat> window = stillWindow(5);
    lists.setup(worker, window, findsTheWholeWindow(), &player);
    // Taken before the start, so the run cannot reach its appends ahead of the check.
    worker.lock();
    worker.startThread(true, false);
    // A run that ignored the lock would append during this pause; on a slow machine the check gets
    // weaker but does not fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // time for the thumbnails
    EXPECT_TRUE(lists.allHold(0));  // the run waits for the lock before its appends
    EXPECT_TRUE(worker.isThreadRunning());
    // Released before the join: the run waits for this lock, and joining while holding it would
    // hang the test.
    worker.unlock();
    worker.waitForThread(true);
    EXPECT_TRUE(lists.allHold(1));
}

TEST(Worker, JoiningARunInProgressReturnsAfterItsLoopIsAppended) {
    ofQTKitPlayer player;
    openPausedPlayer(player, numberedVideo(130, 64, 48));
    kelvoraThread worker;
    loopLists lists;
    // Starting at frame 2, 120 images end at frame 121, inside the video's 130, and the long
    // window makes it likely that the run is still going when the join comes.
    std::vector<cv::Mat> window = stillWindow(120);
    lists.setup(worker, window, findsTheWholeWindow(), &player, 64, 48);
    worker.startThread(true, false);
    worker.waitForThread(true);
    EXPECT_FALSE(worker.isThreadRunning());
    ASSERT_TRUE(lists.allHold(1));
    EXPECT_EQ(lists.loopFrameCounts[0], 120);
}

TEST(Worker, DestroyingAWorkerWithARunInProgressWaitsForTheRun) {
    ofQTKitPlayer player;
    openPausedPlayer(player, numberedVideo(130, 64, 48));
    loopLists lists;
    std::vector<cv::Mat> window = stillWindow(120);
    // Created on the heap so the test picks the moment of destruction; player and lists, which the
    // run uses, outlive it.
    auto* worker = new kelvoraThread;
    lists.setup(*worker, window, findsTheWholeWindow(), &player, 64, 48);
    worker->startThread(true, false);
    delete worker;  // the run still reads the worker's members
    ASSERT_TRUE(lists.allHold(1));
    EXPECT_EQ(lists.loopFrameCounts[0], 120);
}
