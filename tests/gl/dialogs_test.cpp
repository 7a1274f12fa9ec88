#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
#include "run_program.h"

// The GTK dialogs under a display, driven like a person would with xdotool: the dialog blocks this thread
// while a helper thread types into it.
namespace {

using Steps = std::vector<std::vector<std::string>>;

// Drives one dialog from a thread: waits for the dialog titled title, focuses it and runs each step as
// one xdotool command ("type" takes the rest of its command as text, so it ends a step). A dialog that
// xdotool cannot drive, or that is still open 20 seconds after the last step, would block the test for
// ever, so the test process then ends at once. beforeLast is set just before the last step.
class Driver {
public:
    Driver(const std::string& title, Steps steps, std::atomic<bool>* beforeLast = nullptr)
        : thread_([this, title, steps = std::move(steps), beforeLast] {
              auto run = [&](std::vector<std::string> args) {
                  args.insert(args.begin(), {"timeout", "20", "xdotool"});
                  if (runProgram(args) != 0) giveUp(title, "xdotool failed");
              };
              // The dialog's window can exist a moment before it may take the focus: wait until it is
              // visible, and try again when the focus is refused.
              const std::vector<std::string> focus = {"timeout", "20", "xdotool", "search", "--sync", "--onlyvisible",
                                                      "--name", "^" + title + "$", "windowfocus", "--sync",
                                                      "sleep", "0.3"};
              int tries = 0;
              while (runProgram(focus) != 0)
                  if (++tries == 5) giveUp(title, "xdotool failed");
              for (size_t i = 0; i < steps.size(); ++i) {
                  if (beforeLast && i + 1 == steps.size()) *beforeLast = true;
                  run(steps[i]);
              }
              for (int i = 0; i < 200 && !closed_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
              if (!closed_) giveUp(title, "the dialog did not close");
          }) {}
    // Called when the dialog has returned.
    void closed() {
        closed_ = true;
        thread_.join();
    }

private:
    [[noreturn]] static void giveUp(const std::string& title, const char* why) {
        std::fprintf(stderr, "%s: \"%s\"\n", why, title.c_str());
        std::_Exit(3);
    }
    std::atomic<bool> closed_{false};
    std::thread thread_;
};

Steps typePath(const std::string& path) {
    return {{"key", "ctrl+l", "sleep", "0.4"}, {"type", "--delay", "25", path}, {"sleep", "0.2", "key", "Return"}};
}

}  // namespace

TEST(GtkDialogs, OpenDialogReturnsTheChosenFileOrFolderOrACancel) {
    KELVORA_SKIP_OR_FAIL_IF(whyNoTestDisplay());
    const std::string dir = ofTestTempDir();
    const std::string file = dir + "/my clip.mov";
    std::ofstream(file) << "x";
    ofGtkDialogs dialogs;

    ofFileDialogResult r;
    {
        Driver d("Choose A Video File", typePath(file));
        r = dialogs.loadDialog("Choose A Video File", false, "");
        d.closed();
    }
    EXPECT_TRUE(r.bSuccess);
    EXPECT_EQ(r.getPath(), file);
    EXPECT_EQ(r.getName(), "my clip.mov");

    std::filesystem::create_directory(dir + "/videos");
    {
        Driver d("Pick a folder", typePath(dir + "/videos/"));
        r = dialogs.loadDialog("Pick a folder", true, dir);
        d.closed();
    }
    EXPECT_TRUE(r.bSuccess);
    EXPECT_EQ(r.getPath(), dir + "/videos");
    EXPECT_EQ(r.getName(), "videos");

    {
        Driver d("Choose a Video File", {{"key", "Escape"}});
        r = dialogs.loadDialog("Choose a Video File", false, dir);
        d.closed();
    }
    EXPECT_FALSE(r.bSuccess);
    EXPECT_EQ(r.getPath(), "");
}

TEST(GtkDialogs, SaveDialogOffersTheDefaultNameUnderItsMessage) {
    KELVORA_SKIP_OR_FAIL_IF(whyNoTestDisplay());
    const std::string dir = ofTestTempDir();
    ofGtkDialogs dialogs;

    // Confirming at once takes the default name as it stands.
    ofFileDialogResult r;
    {
        Driver d("Save Loop as Gif", {{"key", "Return"}});
        r = dialogs.saveDialog("my clip.gif", "Save Loop as Gif");
        d.closed();
    }
    EXPECT_TRUE(r.bSuccess);
    EXPECT_EQ(r.getName(), "my clip.gif");
    EXPECT_TRUE(std::filesystem::path(r.getPath()).is_absolute()) << r.getPath();

    {
        Driver d("Save Loop as Gif",
                 {{"key", "ctrl+a"}, {"type", "--delay", "25", dir + "/loop.gif"}, {"key", "Return"}});
        r = dialogs.saveDialog("my clip.gif", "Save Loop as Gif");
        d.closed();
    }
    EXPECT_TRUE(r.bSuccess);
    EXPECT_EQ(r.getPath(), dir + "/loop.gif");
    EXPECT_FALSE(std::filesystem::exists(dir + "/loop.gif"));  // the dialog only names the file

    {
        Driver d("Save Loop as Gif", {{"key", "Escape"}});
        r = dialogs.saveDialog("my clip.gif", "Save Loop as Gif");
        d.closed();
    }
    EXPECT_FALSE(r.bSuccess);
}

TEST(GtkDialogs, AlertBlocksUntilOk) {
    KELVORA_SKIP_OR_FAIL_IF(whyNoTestDisplay());
    ofHeadlessRunner runner;  // a window titled like the program, whose title the alert takes
    ofSetWindowTitle("Kelvora alert test");
    ofGtkDialogs dialogs;
    std::atomic<bool> okPressed{false};
    Driver d("Kelvora alert test", {{"key", "Return"}}, &okPressed);
    dialogs.alertDialog("Loading a new video will delete all previously found loops.");
    EXPECT_TRUE(okPressed);
    d.closed();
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
