// The kit's log: one line per message, "[level] module: message", written to standard error.
// Messages below the level set with ofSetLogLevel are dropped. Safe to use from any thread: a line is
// assembled first and written whole. Tests can take the lines instead with ofSetLogCallback.
#pragma once

#include <functional>
#include <sstream>
#include <string>

enum ofLogLevel {
    OF_LOG_VERBOSE = 0,
    OF_LOG_NOTICE,
    OF_LOG_WARNING,
    OF_LOG_ERROR,
    OF_LOG_FATAL_ERROR,
    OF_LOG_SILENT
};

void ofSetLogLevel(ofLogLevel level);
void ofSetLogLevel(int level);
ofLogLevel ofGetLogLevel();
std::string ofGetLogLevelName(ofLogLevel level);
// Replaces the output (standard error) with a function; an empty function restores it.
void ofSetLogCallback(std::function<void(ofLogLevel, const std::string& module, const std::string& message)> cb);

class ofLog {
public:
    ofLog(ofLogLevel level, const std::string& module, const std::string& message);
    explicit ofLog(ofLogLevel level = OF_LOG_NOTICE, const std::string& module = "");
    ~ofLog();
    ofLog(const ofLog&) = delete;
    ofLog& operator=(const ofLog&) = delete;

    template <class T>
    ofLog& operator<<(const T& v) {
        if (enabled_) stream_ << v;
        return *this;
    }

private:
    ofLogLevel level_;
    std::string module_;
    bool enabled_;
    bool written_ = false;
    std::ostringstream stream_;
};

class ofLogVerbose : public ofLog {
public:
    explicit ofLogVerbose(const std::string& module = "") : ofLog(OF_LOG_VERBOSE, module) {}
};
class ofLogNotice : public ofLog {
public:
    explicit ofLogNotice(const std::string& module = "") : ofLog(OF_LOG_NOTICE, module) {}
};
class ofLogWarning : public ofLog {
public:
    explicit ofLogWarning(const std::string& module = "") : ofLog(OF_LOG_WARNING, module) {}
};
class ofLogError : public ofLog {
public:
    explicit ofLogError(const std::string& module = "") : ofLog(OF_LOG_ERROR, module) {}
};
class ofLogFatalError : public ofLog {
public:
    explicit ofLogFatalError(const std::string& module = "") : ofLog(OF_LOG_FATAL_ERROR, module) {}
};
