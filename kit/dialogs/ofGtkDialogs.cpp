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
    gtk_widget_destroy(dialog);
    flushGtk();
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
