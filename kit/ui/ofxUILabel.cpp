/*
 * Draws one line of text in a box sized once from the font; replacing the text keeps that size.
 */
#include "ofxUILabel.h"

#include "ofGraphics.h"
#include "ofxUIDraw.h"
#include "ofxUIFonts.h"

ofxUILabel::ofxUILabel(std::string name, std::string text, float w, int sizeCode)
    : ofxUIWidget(std::move(name)), text_(std::move(text)), size_(sizeCode) {
    setSize(w, ofxUIGetLineHeight(size_));
}

void ofxUILabel::draw() {
    ofSetColor(textColor_);
    ofxUIDrawText(text_, size_, rect_.x, rect_.y);
}
