/*
 * Collects a message in a stream while the ofLog object lives and puts it out in the destructor,
 * normally at the end of the statement that made the temporary. One mutex covers both the callback
 * and the write, so messages from several threads come out one after the other.
 */
#include "ofLog.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {
// Atomic because constructors on any thread read it without taking the mutex.
std::atomic<int> gLevel{OF_LOG_NOTICE};
std::mutex gMutex;
std::function<void(ofLogLevel, const std::string&, const std::string&)> gCallback;
}  // namespace

void ofSetLogLevel(ofLogLevel level) { gLevel = level; }
void ofSetLogLevel(int level) { gLevel = level; }
ofLogLevel ofGetLogLevel() { return static_cast<ofLogLevel>(gLevel.load()); }

std::string ofGetLogLevelName(ofLogLevel level) {
    switch (level) {
        case OF_LOG_VERBOSE: return "verbose";
        case OF_LOG_NOTICE: return "notice";
        case OF_LOG_WARNING: return "warning";
        case OF_LOG_ERROR: return "error";
        case OF_LOG_FATAL_ERROR: return "fatal";
        default: return "silent";
    }
}

void ofSetLogCallback(std::function<void(ofLogLevel, const std::string&, const std::string&)> cb) {
    std::lock_guard<std::mutex> g(gMutex);
    gCallback = std::move(cb);
}

ofLog::ofLog(ofLogLevel level, const std::string& module)
    : level_(level), module_(module), enabled_(level >= gLevel.load() && level < OF_LOG_SILENT) {}

ofLog::ofLog(ofLogLevel level, const std::string& module, const std::string& message) : ofLog(level, module) {
    *this << message;
}

ofLog::~ofLog() {
    if (!enabled_ || written_) return;
    written_ = true;
    std::string msg = stream_.str();
    std::lock_guard<std::mutex> g(gMutex);
    if (gCallback) {
        // Runs with the mutex held, so the callback must not write an enabled message or call
        // ofSetLogCallback, which would lock it again. It must not throw either, as this is a
        // destructor.
        gCallback(level_, module_, msg);
        return;
    }
    std::string line = "[" + ofGetLogLevelName(level_) + "] " + module_ + ": " + msg + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
