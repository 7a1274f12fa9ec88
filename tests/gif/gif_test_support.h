// Test helpers: a scratch folder, solid and patterned RGB frames, and a recorder of save-finished events.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ofxGifEncoder.h"

// A fresh folder for one test, removed with its contents afterwards.
class ScratchDir {
public:
    ScratchDir() {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("kelvora_gif_") + (info ? info->name() : "x") + "_" + std::to_string(::getpid());
        for (char& ch : name)
            if (ch == '/') ch = '_';
        dir_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // The names in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> v;
        for (auto& e : std::filesystem::directory_iterator(dir_)) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }

private:
    std::filesystem::path dir_;
};

using Rgb = std::array<int, 3>;

// w x h RGB pixels, top row first, coloured by f(x, y).
inline std::vector<unsigned char> makePixels(int w, int h, const std::function<Rgb(int, int)>& f) {
    std::vector<unsigned char> p(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb c = f(x, y);
            unsigned char* d = &p[(static_cast<size_t>(y) * w + x) * 3];
            d[0] = static_cast<unsigned char>(c[0]);
            d[1] = static_cast<unsigned char>(c[1]);
            d[2] = static_cast<unsigned char>(c[2]);
        }
    return p;
}
inline std::vector<unsigned char> solidPixels(int w, int h, Rgb c) {
    return makePixels(w, h, [c](int, int) { return c; });
}
// A busy frame that differs with `seed`: many colours, so the quantiser has real work.
inline std::vector<unsigned char> busyPixels(int w, int h, int seed) {
    return makePixels(w, h, [seed](int x, int y) {
        return Rgb{(x * 7 + seed * 31) % 256, (y * 11 + x * 3 + seed * 17) % 256, (x * y + seed * 5) % 256};
    });
}

// A frame for ofxGifWriteFile: its pixels, size and duration in seconds.
inline ofxGifFrame frame(std::vector<unsigned char> pixels, int w, int h, float duration) {
    ofxGifFrame f;
    f.pixels = std::move(pixels);
    f.width = w;
    f.height = h;
    f.duration = duration;
    return f;
}

// Records every save-finished event: sender, file name and the sender's outcome as seen by the listener.
class SaveRecorder {
public:
    struct Record {
        const void* sender;
        std::string fileName;
        bool succeeded;
        std::string error;
    };
    SaveRecorder() { ofAddListener(ofxGifEncoder::OFX_GIF_SAVE_FINISHED, this, &SaveRecorder::onGifSaved); }
    ~SaveRecorder() { ofRemoveListener(ofxGifEncoder::OFX_GIF_SAVE_FINISHED, this, &SaveRecorder::onGifSaved); }

    void onGifSaved(const void* sender, std::string& fileName) {
        if (beforeRecord) beforeRecord();
        auto* enc = static_cast<const ofxGifEncoder*>(sender);
        std::lock_guard<std::mutex> g(m_);
        records_.push_back({sender, fileName, enc->lastSaveSucceeded(), enc->lastSaveError()});
        cv_.notify_all();
    }
    // Waits (at most a minute) until n events have come; returns a copy of the records.
    std::vector<Record> waitFor(size_t n) {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait_for(l, std::chrono::seconds(60), [&] { return records_.size() >= n; });
        return records_;
    }
    // Runs on the encoder's thread inside the event, before the record is made.
    std::function<void()> beforeRecord;

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<Record> records_;
};
