#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ofGtkDialogs.h"
#include "ofHeadless.h"
#include "ofTestVideo.h"

// The GTK dialogs under a display, driven like a person would with xdotool: the dialog blocks this thread
// while a helper thread types into it.
namespace {

bool canDrive() {
    return std::getenv("DISPLAY") && *std::getenv("DISPLAY") && ofRunProgram({"xdotool", "version"}) == 0;
}

using Steps = std::vector<std::vector<std::string>>;

// On a thread: waits for the dialog titled title, focuses it and runs each step as one xdotool command
// ("type" takes the rest of its command as text, so it ends a step). If xdotool fails, the dialog would
// never close, so the test process ends at once. beforeLast is set just before the last step.
std::thread drive(const std::string& title, Steps steps, std::atomic<bool>* beforeLast = nullptr) {
    return std::thread([title, steps = std::move(steps), beforeLast] {
        auto run = [&](std::vector<std::string> args) {
            args.insert(args.begin(), {"timeout", "20", "xdotool"});
            if (ofRunProgram(args) != 0) {
                std::fprintf(stderr, "xdotool failed on the dialog \"%s\"\n", title.c_str());
                std::_Exit(3);
            }
        };
        run({"search", "--sync", "--name", "^" + title + "$", "windowfocus", "--sync", "sleep", "0.3"});
        for (size_t i = 0; i < steps.size(); ++i) {
            if (beforeLast && i + 1 == steps.size()) *beforeLast = true;
            run(steps[i]);
        }
    });
}

Steps typePath(const std::string& path) {
    return {{"key", "ctrl+l", "sleep", "0.4"}, {"type", "--delay", "25", path}, {"sleep", "0.2", "key", "Return"}};
}

}  // namespace

TEST(GtkDialogs, OpenDialogReturnsTheChosenFileOrFolderOrACancel) {
    if (!canDrive()) GTEST_SKIP() << "needs a display and xdotool (scripts/run-tests starts Xvfb)";
    const std::string dir = ofTestTempDir();
    const std::string file = dir + "/my clip.mov";
    std::ofstream(file) << "x";
    ofGtkDialogs dialogs;

    std::thread t = drive("Choose A Video File", typePath(file));
    ofFileDialogResult r = dialogs.loadDialog("Choose A Video File", false, "");
    t.join();
    EXPECT_TRUE(r.bSuccess);
    EXPECT_EQ(r.getPath(), file);
    EXPECT_EQ(r.getName(), "my clip.mov");

    std::filesystem::create_directory(dir + "/videos");
    t = drive("Pick a folder", typePath(dir + "/videos/"));
    r = dialogs.loadDialog("Pick a folder", true, dir);
    t.join();
    EXPECT_TRUE(r.bSuccess);
    EXPECT_EQ(r.getPath(), dir + "/videos");
    EXPECT_EQ(r.getName(), "videos");

    t = drive("Choose a Video File", {{"key", "Escape"}});
    r = dialogs.loadDialog("Choose a Video File", false, dir);
    t.join();
    EXPECT_FALSE(r.bSuccess);
    EXPECT_EQ(r.getPath(), "");
}

TEST(GtkDialogs, SaveDialogOffersTheDefaultNameUnderItsMessage) {
    if (!canDrive()) GTEST_SKIP() << "needs a display and xdotool (scripts/run-tests starts Xvfb)";
    const std::string dir = ofTestTempDir();
    ofGtkDialogs dialogs;

    // Confirming at once takes the default name as it stands.
    std::thread t = drive("Save Loop as Gif", {{"key", "Return"}});
    ofFileDialogResult r = dialogs.saveDialog("my clip.gif", "Save Loop as Gif");
    t.join();
    EXPECT_TRUE(r.bSuccess);
    EXPECT_EQ(r.getName(), "my clip.gif");
    EXPECT_TRUE(std::filesystem::path(r.getPath()).is_absolute()) << r.getPath();

    t = drive("Save Loop as Gif", {{"key", "ctrl+a"}, {"type", "--delay", "25", dir + "/loop.gif"}, {"key", "Return"}});
    r = dialogs.saveDialog("my clip.gif", "Save Loop as Gif");
    t.join();
    EXPECT_TRUE(r.bSuccess);
    EXPECT_EQ(r.getPath(), dir + "/loop.gif");
    EXPECT_FALSE(std::filesystem::exists(dir + "/loop.gif"));  // the dialog only names the file

    t = drive("Save Loop as Gif", {{"key", "Escape"}});
    r = dialogs.saveDialog("my clip.gif", "Save Loop as Gif");
    t.join();
    EXPECT_FALSE(r.bSuccess);
}

TEST(GtkDialogs, AlertBlocksUntilOk) {
    if (!canDrive()) GTEST_SKIP() << "needs a display and xdotool (scripts/run-tests starts Xvfb)";
    ofHeadlessRunner runner;  // a window titled like the program, whose title the alert takes
    ofSetWindowTitle("Kelvora");
    ofGtkDialogs dialogs;
    std::atomic<bool> okPressed{false};
    std::thread t = drive("Kelvora", {{"key", "Return"}}, &okPressed);
    dialogs.alertDialog("Loading a new video will delete all previously found loops.");
    EXPECT_TRUE(okPressed);
    t.join();
}

TEST(GtkDialogs, WithoutADisplayEveryDialogCancelsWithOneLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            ofGtkDialogs dialogs;
            bool chosen = dialogs.loadDialog("Choose A Video File", false, "").bSuccess ||
                          dialogs.saveDialog("a.gif", "Save Loop as Gif").bSuccess;
            dialogs.alertDialog("text");
            std::exit(chosen ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "no display for the dialog \"Choose A Video File\": cancelled");
}
