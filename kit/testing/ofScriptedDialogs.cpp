/*
 * Answers dialogs without showing them. Each dialog first logs its call, then runs the hook, and a
 * load or save dialog last takes the front of its own queue.
 */
#include "ofScriptedDialogs.h"

std::vector<ofDialogCall> ofScriptedDialogs::calls(ofDialogCall::Kind kind) const {
    std::vector<ofDialogCall> out;
    for (auto& c : calls_)
        if (c.kind == kind) out.push_back(c);
    return out;
}

ofFileDialogResult ofScriptedDialogs::answer(std::deque<std::string>& queue) {
    ofFileDialogResult r;
    if (queue.empty()) return r;
    std::string path = queue.front();
    queue.pop_front();
    // The entry is already popped here, so a scripted cancel uses up one answer.
    if (path.empty()) return r;
    r.bSuccess = true;
    r.filePath = path;
    auto slash = path.find_last_of('/');
    r.fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    return r;
}

ofFileDialogResult ofScriptedDialogs::loadDialog(const std::string& title, bool, const std::string& defaultPath) {
    calls_.push_back({ofDialogCall::Load, title, defaultPath});
    // Runs before the queue is read, so the hook can still queue the answer to this very dialog.
    if (hook_) hook_(calls_.back());
    return answer(loads_);
}

ofFileDialogResult ofScriptedDialogs::saveDialog(const std::string& defaultName, const std::string& message) {
    calls_.push_back({ofDialogCall::Save, message, defaultName});
    if (hook_) hook_(calls_.back());
    return answer(saves_);
}

void ofScriptedDialogs::alertDialog(const std::string& text) {
    calls_.push_back({ofDialogCall::Alert, text, ""});
    if (hook_) hook_(calls_.back());
}
