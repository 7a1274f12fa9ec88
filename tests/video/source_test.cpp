// Only regular files open, and the demuxer reads nothing but the file it is given: a FIFO, a device and a
// folder are refused at once with one error line, and playlists or lists of files are refused without
// the files they name being opened.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ofQTKitPlayer.h"
#include "ofVideoPlayer.h"
#include "video_fixtures.h"

namespace {
// A FIFO that notices being opened for reading: it is opened for writing without blocking, which
// succeeds only while a reader holds it (or waits in a blocking open); the writer closes at once, so the
// reader sees an empty file instead of waiting for ever.
struct WatchedFifo {
    std::string path = fixturePath("fifo");
    std::atomic<bool> opened{false}, stop{false};
    std::thread watch;
    WatchedFifo() {
        if (mkfifo(path.c_str(), 0600) != 0) path.clear();
        watch = std::thread([this] {
            while (!stop && !path.empty()) {
                const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    opened = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~WatchedFifo() {
        stop = true;
        watch.join();
    }
};

std::string writeText(const std::string& extension, const std::string& text) {
    const std::string p = fixturePath(extension);
    writeFile(p, text);
    return p;
}

template <class Player>
void expectRefused(const std::string& path, const char* module, const char* reason) {
    ErrorLines log;
    Player p;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(p.loadMovie(path));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    EXPECT_FALSE(p.isLoaded());
    EXPECT_EQ(p.getTotalNumFrames(), 0);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind(std::string(module) + ": loadMovie(): " + path + ": ", 0), 0u) << log.lines[0];
    EXPECT_NE(log.lines[0].find(reason), std::string::npos) << log.lines[0];
}
}  // namespace

TEST(Source, OnlyRegularFilesOpen) {
    WatchedFifo fifo;  // a reader that waited for a writer would be let go, failing the time limit only
    ASSERT_FALSE(fifo.path.empty());
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {fifo.path, "not a regular file (a FIFO)"},
        {"/dev/zero", "not a regular file (a device)"},
        {ofTestTempDir(), "not a regular file (a folder)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        expectRefused<ofQTKitPlayer>(c.path, "ofQTKitPlayer", c.reason);
        expectRefused<ofVideoPlayer>(c.path, "ofVideoPlayer", c.reason);
    }
    // A link to a regular file is a regular file.
    const std::string video = videoFixture({"-c:v", "libx264", "-preset", "ultrafast"}, "mp4", 5);
    const std::string link = fixturePath("mp4");
    ASSERT_EQ(symlink(video.c_str(), link.c_str()), 0);
    ofQTKitPlayer p;
    EXPECT_TRUE(p.loadMovie(link));
    EXPECT_EQ(p.getTotalNumFrames(), 5);
}

TEST(Source, ListsOfOtherFilesAreRefusedWithoutOpeningThem) {
    // Each names a FIFO beside a real video; opening the FIFO would show that the list was followed.
    WatchedFifo fifo;
    ASSERT_FALSE(fifo.path.empty());
    const std::string video = videoFixture({"-c:v", "libx264", "-preset", "ultrafast"}, "ts", 5);
    const std::string name = fifo.path.substr(fifo.path.rfind('/') + 1);
    const struct {
        const char* kind;
        std::string text;
    } cases[] = {
        {"HLS playlist", "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n" + name +
                             "\n#EXTINF:1.0,\n" + video + "\n#EXT-X-ENDLIST\n"},
        {"concat list", "ffconcat version 1.0\nfile '" + name + "'\nfile '" + video + "'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string path = writeText("mp4", c.text);
        expectRefused<ofQTKitPlayer>(path, "ofQTKitPlayer", "not a video");
    }
    EXPECT_FALSE(fifo.opened) << "a file the list names was opened";
}
