/*
 * Checks the life of a worker thread: one run for each start, the running state, waiting for the
 * end, and its lock. The test class blocks inside its function until a flag is set, so the tests
 * decide when a run may end and can look at it in between.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ofThread.h"

namespace {
class Counter : public ofThread {
public:
    std::atomic<int> runs{0};
    std::atomic<bool> release{false};
    // Set as the first step of a run, so a test can tell a thread that was merely started from one
    // already in its function.
    std::atomic<bool> inside{false};
    void threadedFunction() override {
        inside = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        runs++;
    }
};
}  // namespace

TEST(Thread, OneRunPerStartAndRunningUntilTheFunctionReturns) {
    Counter t;
    EXPECT_FALSE(t.isThreadRunning());
    t.startThread(true, false);
    // Asked without waiting for the function to begin: the state must be "running" as soon as the
    // start returns.
    EXPECT_TRUE(t.isThreadRunning());
    while (!t.inside) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(t.isThreadRunning());
    t.release = true;
    while (!t.isThreadDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(t.isThreadRunning());
    t.waitForThread(true);
    EXPECT_EQ(t.runs, 1);
    // The release flag is still set from the first run, so this one ends by itself.
    t.startThread(true, false);
    t.waitForThread(true);
    EXPECT_EQ(t.runs, 2);
}

TEST(Thread, WaitForThreadJoinsARunInProgressAndReturnsAtOnceWhenIdle) {
    Counter t;
    t.waitForThread(true);  // nothing started: returns at once
    t.startThread();
    // The main thread is about to block in waitForThread(), so someone else has to let the worker
    // go.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        t.release = true;
    });
    t.waitForThread(true);
    EXPECT_EQ(t.runs, 1);
    EXPECT_TRUE(t.isThreadDone());
    releaser.join();
}

TEST(Thread, LockExcludesTheOtherThread) {
    class Locker : public ofThread {
    public:
        // Deliberately a plain int: only the lock keeps the increments apart. An unprotected ++
        // could lose some of them, and the total would fall short of 2 * 100000.
        int shared = 0;
        void threadedFunction() override {
            for (int i = 0; i < 100000; ++i) {
                lock();
                ++shared;
                unlock();
            }
        }
    } t;
    t.startThread(true, false);
    for (int i = 0; i < 100000; ++i) {
        t.lock();
        ++t.shared;
        t.unlock();
    }
    t.waitForThread(true);
    EXPECT_EQ(t.shared, 200000);
}
