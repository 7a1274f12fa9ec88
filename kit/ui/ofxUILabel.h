// ofxUILabel: one line of text in a font size code, drawn as it stands (leading blanks included). Raises
// no events. Also the title of an ofxUISuperCanvas. Not supported: wrapping (see ofxUITextArea).
#pragma once

#include "ofxUIWidget.h"

class ofxUILabel : public ofxUIWidget {
public:
    // w pixels wide, one line of the font high.
    ofxUILabel(std::string name, std::string text, float w, int sizeCode);
    // Replaces the text; main thread.
    void setLabel(std::string text) { text_ = std::move(text); }
    const std::string& getLabel() const { return text_; }
    int getSize() const { return size_; }
    void draw() override;

private:
    std::string text_;
    int size_;
};
