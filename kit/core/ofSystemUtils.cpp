/*
 * Forwards the dialog calls to the installed backend and falls back to the log when there is none,
 * so callers need no check of their own.
 */
#include "ofSystemUtils.h"

#include "ofLog.h"

namespace {
std::shared_ptr<ofBaseDialogs> gDialogs;
}

// An empty pointer removes the backend and brings back the logging fallback.
void ofSetDialogs(std::shared_ptr<ofBaseDialogs> dialogs) { gDialogs = std::move(dialogs); }
// The pointer is not owning: it may dangle once another backend is installed.
ofBaseDialogs* ofGetDialogs() { return gDialogs.get(); }

ofFileDialogResult ofSystemLoadDialog(std::string windowTitle, bool bFolderSelection, std::string defaultPath) {
    if (!gDialogs) {
        ofLogError("ofSystemUtils") << "no dialogs available: \"" << windowTitle << "\" cancelled";
        // A default result has bSuccess false and empty paths, which callers see as a cancel.
        return {};
    }
    return gDialogs->loadDialog(windowTitle, bFolderSelection, defaultPath);
}

ofFileDialogResult ofSystemSaveDialog(std::string defaultName, std::string messageName) {
    if (!gDialogs) {
        ofLogError("ofSystemUtils") << "no dialogs available: \"" << messageName << "\" cancelled";
        return {};
    }
    return gDialogs->saveDialog(defaultName, messageName);
}

void ofSystemAlertDialog(std::string errorMessage) {
    if (!gDialogs) {
        ofLogError("ofSystemUtils") << "alert: " << errorMessage;
        return;
    }
    gDialogs->alertDialog(errorMessage);
}
