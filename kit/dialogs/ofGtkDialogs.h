// The system dialogs on GTK 3: an open dialog (a file, or a folder when asked), a save dialog (the default
// name in its name field, the message as its title, asking before it replaces a file) and an alert with
// an OK button. Each is modal and runs GTK's own loop until it is closed, so the calling thread (the
// main thread, the only one allowed) is blocked meanwhile; nothing else of the program runs.
// GTK is started on the first dialog; without a display every dialog logs one error line and reports a
// cancel. Not supported: filters, several files at once, a parent window.
#pragma once

#include "ofSystemUtils.h"

class ofGtkDialogs : public ofBaseDialogs {
public:
    // All three: main thread only; they return when the user has closed the dialog.
    // Result: bSuccess when a path was chosen and confirmed; the path is absolute.
    ofFileDialogResult loadDialog(const std::string& title, bool folderSelection,
                                  const std::string& defaultPath) override;
    ofFileDialogResult saveDialog(const std::string& defaultName, const std::string& message) override;
    void alertDialog(const std::string& text) override;
};
