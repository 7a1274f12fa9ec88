/*
 * Runs threadedFunction on a std::thread and tracks it with two flags. running_ drops as soon as a
 * stop is requested, while done_, guarded by doneMutex_, turns true only after threadedFunction
 * has returned. waitForThread sleeps on doneCv_ until done_ is set and then joins.
 */
#include "ofThread.h"

#include <chrono>

#include "ofLog.h"

ofThread::ofThread() = default;

ofThread::~ofThread() {
    waitForThread(true);
    // Only a thread destroying its own object is still joinable here.
    if (thread_.joinable()) thread_.detach();
}

void ofThread::startThread(bool blocking, bool verbose) {
    if (thread_.joinable()) {
        if (!isThreadDone()) {
            ofLogError("ofThread") << "startThread: " << name_ << " is still running";
            return;
        }
        // The old thread has finished but is unjoined; assigning a new std::thread over a joinable
        // one would call std::terminate.
        thread_.join();
    }
    blocking_ = blocking;
    verbose_ = verbose;
    {
        std::lock_guard<std::mutex> g(doneMutex_);
        // Cleared before the thread exists: done later, it could overwrite the true set by a very
        // short run and leave waitForThread waiting forever.
        done_ = false;
    }
    running_ = true;
    if (verbose) ofLogVerbose("ofThread") << "starting thread " << name_;
    thread_ = std::thread([this] { run(); });
}

void ofThread::run() {
    threadedFunction();
    running_ = false;
    if (verbose_) ofLogVerbose("ofThread") << "thread " << name_ << " finished";
    {
        std::lock_guard<std::mutex> g(doneMutex_);
        done_ = true;
    }
    doneCv_.notify_all();
}

void ofThread::threadedFunction() {}

bool ofThread::isThreadRunning() const { return running_; }

bool ofThread::isThreadDone() const {
    std::lock_guard<std::mutex> g(doneMutex_);
    return done_;
}

void ofThread::stopThread() { running_ = false; }

void ofThread::waitForThread(bool stop) {
    if (!thread_.joinable()) return;
    if (stop) running_ = false;
    if (thread_.get_id() == std::this_thread::get_id()) return;  // a thread cannot join itself
    std::unique_lock<std::mutex> g(doneMutex_);
    // Whoever waits goes on to free or reuse what the thread still works with: wait for its real end.
    if (!doneCv_.wait_for(g, std::chrono::seconds(10), [this] { return done_; })) {
        ofLogNotice("ofThread") << "still waiting for thread " << name_ << " to end";
        doneCv_.wait(g, [this] { return done_; });
    }
    g.unlock();
    thread_.join();
}

bool ofThread::lock() {
    if (blocking_) {
        mutex.lock();
        return true;
    }
    // In non-blocking mode false means the mutex was not acquired, so the caller must not call
    // unlock.
    return mutex.try_lock();
}

void ofThread::unlock() { mutex.unlock(); }

std::thread::id ofThread::getThreadId() const { return thread_.get_id(); }
