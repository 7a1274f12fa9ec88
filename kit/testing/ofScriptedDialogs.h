// Dialogs answered from a script: each dialog takes the next answer of its kind from a queue (a path to
// choose, or a cancel) and records what it was asked. A dialog with no answer queued is cancelled.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ofSystemUtils.h"

struct ofDialogCall {
    enum Kind { Load, Save, Alert } kind = Load;
    std::string text;  // the load dialog's title, the save dialog's message, or the alert's text
    std::string defaultName;  // save: the default file name; load: the default path
};

class ofScriptedDialogs : public ofBaseDialogs {
public:
    // Queues the answer of the next load or save dialog: a path, or a cancel (empty).
    void answerLoad(const std::string& path) { loads_.push_back(path); }
    void cancelLoad() { loads_.push_back(""); }
    void answerSave(const std::string& path) { saves_.push_back(path); }
    void cancelSave() { saves_.push_back(""); }
    // Runs while a dialog is open, before it returns (for tests of what happens meanwhile).
    void onDialog(std::function<void(const ofDialogCall&)> f) { hook_ = std::move(f); }

    const std::vector<ofDialogCall>& calls() const { return calls_; }
    std::vector<ofDialogCall> calls(ofDialogCall::Kind kind) const;
    void clearCalls() { calls_.clear(); }

    ofFileDialogResult loadDialog(const std::string& title, bool folderSelection, const std::string& defaultPath) override;
    ofFileDialogResult saveDialog(const std::string& defaultName, const std::string& message) override;
    void alertDialog(const std::string& text) override;

private:
    ofFileDialogResult answer(std::deque<std::string>& queue);
    std::deque<std::string> loads_, saves_;
    std::vector<ofDialogCall> calls_;
    std::function<void(const ofDialogCall&)> hook_;
};
