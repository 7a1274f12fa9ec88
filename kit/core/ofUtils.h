// Text conversion and the data folder.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

template <class T>
std::string ofToString(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

template <class T>
std::string ofToString(const T& value, int precision) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(precision);
    out << value;
    return out.str();
}

// The folder of the running executable, with a trailing '/'.
std::string ofGetExecutableDir();
// The data folder: "data/" beside the executable unless set otherwise (tests point it elsewhere).
std::string ofGetDataPathRoot();
void ofSetDataPathRoot(const std::string& root);
// A relative path is taken inside the data folder; an absolute path is returned unchanged.
std::string ofToDataPath(const std::string& path);

// Seconds since the program started (monotonic clock).
float ofGetElapsedTimef();
uint64_t ofGetElapsedTimeMillis();
