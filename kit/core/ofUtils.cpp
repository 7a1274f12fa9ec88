/*
 * Builds data paths from a shared root and measures time from gStart. The root is guarded by
 * gDataMutex and worked out on first use, unless ofSetDataPathRoot has set it earlier.
 */
#include "ofUtils.h"

#include <chrono>
#include <filesystem>
#include <mutex>

namespace {
std::mutex gDataMutex;
std::string gDataRoot;
bool gDataRootSet = false;
const auto gStart = std::chrono::steady_clock::now();
}  // namespace

std::string ofGetExecutableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, paths become relative to the working directory.
    if (ec) return "./";
    return exe.parent_path().string() + "/";
}

std::string ofGetDataPathRoot() {
    std::lock_guard<std::mutex> g(gDataMutex);
    if (!gDataRootSet) {
        gDataRoot = ofGetExecutableDir() + "data/";
        // A separate flag lets an empty root count as set, so the default does not replace it.
        gDataRootSet = true;
    }
    return gDataRoot;
}

void ofSetDataPathRoot(const std::string& root) {
    std::lock_guard<std::mutex> g(gDataMutex);
    gDataRoot = root;
    // ofToDataPath simply concatenates, so "assets" must become "assets/".
    if (!gDataRoot.empty() && gDataRoot.back() != '/') gDataRoot += '/';
    gDataRootSet = true;
}

std::string ofToDataPath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    return ofGetDataPathRoot() + path;
}

float ofGetElapsedTimef() {
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - gStart).count();
}

uint64_t ofGetElapsedTimeMillis() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - gStart).count());
}
