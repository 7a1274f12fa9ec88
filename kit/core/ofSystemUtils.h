// System dialogs: open, save and alert. Each call is modal and returns when the user has closed the
// dialog. The calls go to the installed dialog backend (GTK in kit/dialogs, a script in kit/testing);
// with none installed they log an error and report a cancel. Main thread only.
#pragma once

#include <memory>
#include <string>

class ofFileDialogResult {
public:
    std::string getName() const { return fileName; }
    std::string getPath() const { return filePath; }
    std::string filePath;  // absolute
    std::string fileName;  // the last component of filePath
    bool bSuccess = false;
};

ofFileDialogResult ofSystemLoadDialog(std::string windowTitle = "", bool bFolderSelection = false,
                                      std::string defaultPath = "");
ofFileDialogResult ofSystemSaveDialog(std::string defaultName, std::string messageName);
void ofSystemAlertDialog(std::string errorMessage);

class ofBaseDialogs {
public:
    virtual ~ofBaseDialogs() = default;
    virtual ofFileDialogResult loadDialog(const std::string& title, bool folderSelection,
                                          const std::string& defaultPath) = 0;
    virtual ofFileDialogResult saveDialog(const std::string& defaultName, const std::string& message) = 0;
    virtual void alertDialog(const std::string& text) = 0;
};

void ofSetDialogs(std::shared_ptr<ofBaseDialogs> dialogs);
ofBaseDialogs* ofGetDialogs();
