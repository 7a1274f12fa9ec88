// ofxUITextArea: text wrapped at blanks to the widget's width, drawn line by line as it stands (leading
// blanks of the first line included). Raises no events. An empty text draws nothing.
// Not supported: scrolling, selection, editing.
#pragma once

#include <vector>

#include "ofxUIWidget.h"

class ofxUITextArea : public ofxUIWidget {
public:
    ofxUITextArea(std::string name, std::string text, float w, int sizeCode);
    // Replaces the text and wraps it to the widget's width; the height follows the number of lines.
    // Main thread.
    void setTextString(std::string text);
    const std::string& getTextString() const { return text_; }
    // The wrapped lines.
    const std::vector<std::string>& getLines() const { return lines_; }
    void draw() override;

private:
    void wrap();
    std::string text_;
    std::vector<std::string> lines_;
    int size_;
};
