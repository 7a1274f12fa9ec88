#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ofGtkDialogs.h"
#include "ofHeadless.h"
#include "ofTestVideo.h"
#include "run_program.h"

// The GTK dialogs under a display, driven like a person would with xdotool: the dialog blocks this thread
// while a helper thread types into it. Like a person watching the screen, the helper types only into a
// dialog that has the keyboard focus and a text field ready for keys, and presses the last key only once the
// field reads what was typed: it asks GTK's loop (run by the dialog on this thread) what the dialog shows.
// A loaded machine only makes a test slower.
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What the dialog of one title shows at one moment.
struct Look {
    bool answered = false;    // GTK's loop read the dialog (it does not while it is busy or no dialog runs)
    bool active = false;      // the dialog is on the screen and has the keyboard focus
    bool inEntry = false;     // its focus is in a text field
    bool entryReady = false;  // which takes keys: GTK drops those that reach a field not yet realized
    std::string text;         // the field's text
};

// File choosers destroyed while GTK still had work queued for them, which would then run on destroyed
// widgets. Main thread.
int choosersDestroyedBusy = 0;

// Counts the file chooser around widget in choosersDestroyedBusy if it is destroyed so. Main thread.
void watchChooser(GtkWidget* widget) {
    GtkWidget* chooser = gtk_widget_get_ancestor(widget, GTK_TYPE_FILE_CHOOSER_WIDGET);
    if (!chooser || g_object_get_data(G_OBJECT(chooser), "kelvora-watched")) return;
    g_object_set_data(G_OBJECT(chooser), "kelvora-watched", chooser);
    g_signal_connect(chooser, "destroy", G_CALLBACK(+[](GtkWidget* chooser, gpointer) {
                         if (g_main_context_find_source_by_user_data(nullptr, chooser)) ++choosersDestroyedBusy;
                     }),
                     nullptr);
}

// On GTK's thread.
Look lookNow(const std::string& title) {
    Look look;
    look.answered = true;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        GtkWindow* window = GTK_WINDOW(w->data);
        const char* t = gtk_window_get_title(window);
        if (!t || title != t || !gtk_widget_get_mapped(GTK_WIDGET(window))) continue;
        look.active = gtk_window_is_active(window);
        GtkWidget* focus = gtk_window_get_focus(window);
        look.inEntry = focus && GTK_IS_ENTRY(focus);
        if (look.inEntry) {
            watchChooser(focus);
            look.entryReady = gtk_widget_get_realized(focus) && gtk_widget_get_mapped(focus);
            look.text = gtk_entry_get_text(GTK_ENTRY(focus));
        }
    }
    g_list_free(windows);
    return look;
}

// From the helper thread: has GTK's loop read the dialog, and waits a second at most for the answer.
Look look(const std::string& title) {
    struct Question {
        std::string title;
        std::mutex m;
        std::condition_variable answered;
        std::optional<Look> answer;
    };
    auto q = std::make_shared<Question>();
    q->title = title;
    // The question may wait in GTK's queue after the dialog has returned, till the next dialog: it holds
    // its own reference.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            Question& q = **static_cast<std::shared_ptr<Question>*>(data);
            Look look = lookNow(q.title);
            {
                std::lock_guard<std::mutex> lock(q.m);
                q.answer = look;
            }
            q.answered.notify_all();
            return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<Question>(q), [](gpointer data) { delete static_cast<std::shared_ptr<Question>*>(data); });
    std::unique_lock<std::mutex> lock(q->m);
    q->answered.wait_for(lock, 1s, [&] { return q->answer.has_value(); });
    return q->answer.value_or(Look{});
}

// How a dialog is answered: with the focus in a text field that takes keys (when inField), which reads
// text (typed into it, replacing what it holds, when it does not; fieldKey first brings the field up: "/"
// shows the location field of an open dialog, with "/" in it), key is pressed. When textThenKey, a Return
// follows the typed text at once, as a quick typist's does.
struct Answer {
    bool inField = false;
    std::optional<std::string> text;
    std::string fieldKey;
    std::string key = "Return";
    bool textThenKey = false;
};

Answer typeInLocation(const std::string& path) { return {true, path, "slash", "Return", false}; }
Answer typeNameAndReturn(const std::string& path) { return {true, path, "", "", true}; }
Answer returnInName() { return {true, std::nullopt, "", "Return", false}; }
Answer pressKey(const std::string& key) { return {false, std::nullopt, "", key, false}; }

// Drives one dialog from a thread: waits for the dialog titled title to have the focus, brings up and fills
// its field as the answer says, then presses the answer's key, until the dialog has closed. A key
// that GTK took for something else (a Return that only closes the location's completion) is pressed again,
// a text that does not read as typed is typed again, a few times at most. A dialog still open after that,
// or after 3 minutes, would block the test for ever, so the test process then ends at once. beforeLast is
// set just before the key is pressed.
class Driver {
public:
    Driver(std::string title, Answer answer, std::atomic<bool>* beforeLast = nullptr)
        : title_(std::move(title)), answer_(std::move(answer)), beforeLast_(beforeLast), thread_([this] { drive(); }) {}
    // Called when the dialog has returned.
    void closed() {
        closed_ = true;
        thread_.join();
    }

private:
    void drive() {
        const auto deadline = Clock::now() + 180s;
        for (int tries = 0; !closed_; ++tries) {
            if (tries == 5 || Clock::now() > deadline) giveUp("the dialog did not close");
            if (!focus(deadline) || !fill(deadline)) continue;
            if (beforeLast_) *beforeLast_ = true;
            if (answer_.textThenKey)  // "type" takes the rest of the command as text; "\r" is a Return
                xdotool({"key", "ctrl+a", "type", "--delay", "25", *answer_.text + "\r"});
            else
                xdotool({"key", answer_.key});
            // GTK may take a while to respond on a loaded machine; a second key only helps when the first
            // was taken for something else.
            for (auto until = Clock::now() + 10s; !closed_ && Clock::now() < until;)
                std::this_thread::sleep_for(50ms);
        }
    }

    // Gives the dialog the keyboard focus; false once the dialog has closed.
    bool focus(Clock::time_point deadline) {
        for (;;) {
            if (closed_) return false;
            if (look(title_).active) return true;
            if (Clock::now() > deadline) giveUp("the dialog did not take the focus");
            if (runProgram({"timeout", "60", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                            "^" + title_ + "$", "windowfocus", "--sync"}) != 0)
                std::this_thread::sleep_for(200ms);
        }
    }

    // Puts the focus in a text field that reads the answer's text; false when the dialog lost the focus or
    // closed meanwhile. Each step waits for the effect of the one before, or for two seconds in which the
    // dialog has not changed (keys still on their way to a busy GTK).
    bool fill(Clock::time_point deadline) {
        if (!answer_.inField) return true;
        enum { nothing, fieldKey, typed } pressed = nothing;
        int typings = 0;
        auto since = Clock::now();  // when the dialog last changed, or keys were pressed
        Look last;
        for (;;) {
            if (closed_) return false;
            if (Clock::now() > deadline) giveUp("the text field did not read as typed");
            Look now = look(title_);
            if (!now.answered) continue;
            if (!now.active) return false;
            if (now.entryReady && (!answer_.text || answer_.textThenKey || now.text == *answer_.text)) return true;
            if (now.inEntry != last.inEntry || now.entryReady != last.entryReady || now.text != last.text)
                since = Clock::now();
            last = now;
            const bool settled = pressed == nothing || (pressed == fieldKey && now.entryReady) ||
                                 Clock::now() - since >= 2s;
            if (!settled) {
                std::this_thread::sleep_for(100ms);
                continue;
            }
            if (!now.inEntry && !answer_.fieldKey.empty()) {
                xdotool({"key", answer_.fieldKey});
                pressed = fieldKey;
            } else if (now.entryReady && answer_.text) {
                if (++typings > 5) giveUp("the text field reads \"" + now.text + "\"");
                xdotool({"key", "ctrl+a", "type", "--delay", "25", *answer_.text});
                pressed = typed;
            } else if (!now.inEntry) {
                giveUp("the dialog has no text field in focus");
            }
            since = Clock::now();
        }
    }

    void xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), {"timeout", "60", "xdotool"});
        if (runProgram(args) != 0) giveUp("xdotool failed");
    }

    [[noreturn]] void giveUp(const std::string& why) const {
        std::fprintf(stderr, "%s: \"%s\"\n", why.c_str(), title_.c_str());
        std::_Exit(3);
    }

    const std::string title_;
    const Answer answer_;
    std::atomic<bool>* const beforeLast_;
    std::atomic<bool> closed_{false};
    std::thread thread_;
};

// GTK's critical messages while it lives, each one a fault. Main thread.
class GtkCriticals {
public:
    GtkCriticals() : handler_(g_log_set_handler("Gtk", G_LOG_LEVEL_CRITICAL, record, this)) {}
    ~GtkCriticals() { g_log_remove_handler("Gtk", handler_); }
    const std::string& text() const { return text_; }

private:
    static void record(const gchar*, GLogLevelFlags, const gchar* message, gpointer self) {
        static_cast<GtkCriticals*>(self)->text_ += std::string(message) + "\n";
    }
    std::string text_;
    const guint handler_;
};

// Runs GTK's loop for a while, as the next dialog would: what GTK left queued for a closed dialog runs then.
// Main thread.
void runGtkFor(std::chrono::milliseconds time) {
    for (const auto end = Clock::now() + time; Clock::now() < end;)
        if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(10ms);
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
        Driver d("Choose A Video File", typeInLocation(file));
        r = dialogs.loadDialog("Choose A Video File", false, "");
        d.closed();
    }
    EXPECT_TRUE(r.bSuccess);
    EXPECT_EQ(r.getPath(), file);
    EXPECT_EQ(r.getName(), "my clip.mov");

    std::filesystem::create_directory(dir + "/videos");
    {
        Driver d("Pick a folder", typeInLocation(dir + "/videos/"));
        r = dialogs.loadDialog("Pick a folder", true, dir);
        d.closed();
    }
    EXPECT_TRUE(r.bSuccess);
    EXPECT_EQ(r.getPath(), dir + "/videos");
    EXPECT_EQ(r.getName(), "videos");

    {
        Driver d("Choose a Video File", pressKey("Escape"));
        r = dialogs.loadDialog("Choose a Video File", false, dir);
        d.closed();
    }
    EXPECT_FALSE(r.bSuccess);
    EXPECT_EQ(r.getPath(), "");
    EXPECT_EQ(choosersDestroyedBusy, 0);
}

TEST(GtkDialogs, SaveDialogOffersTheDefaultNameUnderItsMessage) {
    KELVORA_SKIP_OR_FAIL_IF(whyNoTestDisplay());
    const std::string dir = ofTestTempDir();
    ofGtkDialogs dialogs;
    GtkCriticals criticals;

    // Confirming at once takes the default name as it stands.
    ofFileDialogResult r;
    {
        Driver d("Save Loop as Gif", returnInName());
        r = dialogs.saveDialog("my clip.gif", "Save Loop as Gif");
        d.closed();
    }
    EXPECT_TRUE(r.bSuccess);
    EXPECT_EQ(r.getName(), "my clip.gif");
    EXPECT_TRUE(std::filesystem::path(r.getPath()).is_absolute()) << r.getPath();

    {
        Driver d("Save Loop as Gif", typeNameAndReturn(dir + "/loop.gif"));
        r = dialogs.saveDialog("my clip.gif", "Save Loop as Gif");
        d.closed();
    }
    EXPECT_TRUE(r.bSuccess);
    EXPECT_EQ(r.getPath(), dir + "/loop.gif");
    EXPECT_FALSE(std::filesystem::exists(dir + "/loop.gif"));  // the dialog only names the file

    {
        Driver d("Save Loop as Gif", pressKey("Escape"));
        r = dialogs.saveDialog("my clip.gif", "Save Loop as Gif");
        d.closed();
    }
    EXPECT_FALSE(r.bSuccess);

    // A dialog confirmed right after its name was typed leaves GTK nothing to do on its destroyed widgets.
    EXPECT_EQ(choosersDestroyedBusy, 0);
    runGtkFor(500ms);
    EXPECT_EQ(criticals.text(), "");
}

TEST(GtkDialogs, AlertBlocksUntilOk) {
    KELVORA_SKIP_OR_FAIL_IF(whyNoTestDisplay());
    ofHeadlessRunner runner;  // a window titled like the program, whose title the alert takes
    ofSetWindowTitle("Kelvora alert test");
    ofGtkDialogs dialogs;
    std::atomic<bool> okPressed{false};
    Driver d("Kelvora alert test", pressKey("Return"), &okPressed);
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
