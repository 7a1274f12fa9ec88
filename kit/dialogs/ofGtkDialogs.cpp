#include "ofGtkDialogs.h"

#include <gtk/gtk.h>

#include <filesystem>

#include "ofLog.h"
#include "ofWindow.h"

namespace {

// Starts GTK once; false when there is no display to show dialogs on.
bool gtkReady() {
    static const bool ready = gtk_init_check(nullptr, nullptr);
    return ready;
}

// Lets GTK finish taking a closed dialog off the screen before control goes back to the caller.
void flushGtk() {
    while (gtk_events_pending()) gtk_main_iteration();
}

// The file chooser inside a file dialog.
GtkWidget* findChooser(GtkWidget* widget) {
    if (GTK_IS_FILE_CHOOSER_WIDGET(widget)) return widget;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer found) {
                GtkWidget*& f = *static_cast<GtkWidget**>(found);
                if (!f) f = findChooser(child);
            },
            &found);
    return found;
}

// GTK's file chooser handles a change of its text field 150 ms later, in a timeout that it removes only when
// the chooser is freed, not when it is destroyed: one still due when the dialog is destroyed (the dialog was
// confirmed right after typing) would run on destroyed widgets. So the dialog is hidden at once, and GTK's
// loop runs until the chooser has nothing queued (a second at most) before the dialog is destroyed.
void destroyChooserDialog(GtkWidget* dialog) {
    gtk_widget_hide(dialog);
    if (GtkWidget* chooser = findChooser(dialog)) {
        const gint64 end = g_get_monotonic_time() + G_USEC_PER_SEC;
        while (g_main_context_find_source_by_user_data(nullptr, chooser) && g_get_monotonic_time() < end)
            if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(5000);
    }
    gtk_widget_destroy(dialog);
    flushGtk();
}

ofFileDialogResult runChooser(GtkWidget* dialog) {
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    ofFileDialogResult result;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
        if (name && *name) {
            std::filesystem::path path = std::filesystem::absolute(name);
            result.filePath = path.string();
            result.fileName = path.filename().string();
            result.bSuccess = true;
        }
        g_free(name);
    }
    destroyChooserDialog(dialog);
    return result;
}

}  // namespace

ofFileDialogResult ofGtkDialogs::loadDialog(const std::string& title, bool folderSelection,
                                            const std::string& defaultPath) {
    if (!gtkReady()) {
        ofLogError("ofGtkDialogs") << "no display for the dialog \"" << title << "\": cancelled";
        return {};
    }
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        title.c_str(), nullptr,
        folderSelection ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
        GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    if (!defaultPath.empty()) {
        std::error_code ec;
        if (std::filesystem::is_directory(defaultPath, ec))
            gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), defaultPath.c_str());
        else
            gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(dialog), defaultPath.c_str());
    }
    return runChooser(dialog);
}

ofFileDialogResult ofGtkDialogs::saveDialog(const std::string& defaultName, const std::string& message) {
    if (!gtkReady()) {
        ofLogError("ofGtkDialogs") << "no display for the dialog \"" << message << "\": cancelled";
        return {};
    }
    GtkWidget* dialog = gtk_file_chooser_dialog_new(message.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SAVE,
                                                    "_Cancel", GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT,
                                                    nullptr);
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), defaultName.c_str());
    return runChooser(dialog);
}

void ofGtkDialogs::alertDialog(const std::string& text) {
    if (!gtkReady()) {
        ofLogError("ofGtkDialogs") << "no display for the alert \"" << text << "\"";
        return;
    }
    GtkWidget* dialog =
        gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING, GTK_BUTTONS_OK, "%s", text.c_str());
    // Titled like the program's window, so that it is plain whose alert it is.
    if (ofGetWindow()) gtk_window_set_title(GTK_WINDOW(dialog), ofGetWindow()->getWindowTitle().c_str());
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    flushGtk();
}
