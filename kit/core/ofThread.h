// ofThread: one thread per start, running threadedFunction once.
// startThread(blocking, verbose) starts a new thread unless the previous one is still running;
// isThreadRunning is true from startThread until threadedFunction returns or a stop is requested;
// waitForThread(stop) marks the thread as stopping (when stop is true) and joins it, however long the
// thread takes (a notice is logged when it has not ended after ten seconds); lock/unlock is a plain,
// non-recursive mutex.
// All operations but threadedFunction are called from the thread that owns the object.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class ofThread {
public:
    ofThread();
    virtual ~ofThread();
    ofThread(const ofThread&) = delete;
    ofThread& operator=(const ofThread&) = delete;

    void startThread(bool blocking = true, bool verbose = true);
    bool isThreadRunning() const;
    // Requests a stop without waiting.
    void stopThread();
    // Returns once threadedFunction has returned and the thread is joined; at once when none was started,
    // and from the thread itself (which cannot join itself).
    void waitForThread(bool stop = true);
    // True once threadedFunction has returned (or before the first start).
    bool isThreadDone() const;

    bool lock();
    void unlock();

    std::thread::id getThreadId() const;
    std::string getThreadName() const { return name_; }
    void setThreadName(const std::string& n) { name_ = n; }

protected:
    virtual void run();
    virtual void threadedFunction();

    std::mutex mutex;

private:
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> blocking_{true};
    std::atomic<bool> verbose_{false};
    mutable std::mutex doneMutex_;
    std::condition_variable doneCv_;
    bool done_ = true;
    std::string name_ = "ofThread";
};
