#include "ofxUITextArea.h"

#include "ofGraphics.h"
#include "ofxUIDraw.h"
#include "ofxUIFonts.h"

namespace {
// Room left and right of the text, in pixels; the lines themselves fill the height.
constexpr float kInset = 2;

// Length of the UTF-8 character that starts at s[i].
size_t charLength(const std::string& s, size_t i) {
    size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    return n;
}

// Greedy wrapping of one paragraph at blanks: a line takes words while they fit, with the blanks before
// each word; the blanks at a break are dropped. A word wider than the line is broken between characters.
void wrapParagraph(const std::string& para, float width, int size, std::vector<std::string>& out) {
    std::string line;
    size_t i = 0;
    while (i < para.size()) {
        size_t wordStart = para.find_first_not_of(' ', i);
        if (wordStart == std::string::npos) {  // trailing blanks stay with the last line
            line += para.substr(i);
            break;
        }
        size_t wordEnd = para.find(' ', wordStart);
        if (wordEnd == std::string::npos) wordEnd = para.size();
        std::string blanks = para.substr(i, wordStart - i);
        std::string word = para.substr(wordStart, wordEnd - wordStart);
        i = wordEnd;
        if (ofxUITextWidth(line + blanks + word, size) <= width) {
            line += blanks + word;
            continue;
        }
        if (!line.empty()) {
            out.push_back(line);
            line.clear();
        } else {
            line = blanks;  // the leading blanks of a paragraph are kept
        }
        for (size_t c = 0; c < word.size();) {
            size_t n = charLength(word, c);
            std::string ch = word.substr(c, n);
            if (!line.empty() && ofxUITextWidth(line + ch, size) > width) {
                out.push_back(line);
                line.clear();
            }
            line += ch;
            c += n;
        }
    }
    out.push_back(line);
}
}  // namespace

ofxUITextArea::ofxUITextArea(std::string name, std::string text, float w, int sizeCode)
    : ofxUIWidget(std::move(name)), size_(sizeCode) {
    setSize(w, 0);
    setTextString(std::move(text));
}

void ofxUITextArea::setTextString(std::string text) {
    text_ = std::move(text);
    wrap();
}

void ofxUITextArea::wrap() {
    lines_.clear();
    float width = rect_.width - 2 * kInset;
    size_t start = 0;
    while (!text_.empty() && start <= text_.size()) {
        size_t end = text_.find('\n', start);
        if (end == std::string::npos) end = text_.size();
        wrapParagraph(text_.substr(start, end - start), width, size_, lines_);
        start = end + 1;
    }
    const size_t rows = lines_.empty() ? 1 : lines_.size();
    setSize(rect_.width, ofxUIGetLineHeight(size_) + (rows - 1) * ofxUIGetLinePitch(size_));
}

void ofxUITextArea::draw() {
    ofSetColor(textColor_);
    const float pitch = ofxUIGetLinePitch(size_);
    for (size_t i = 0; i < lines_.size(); ++i) ofxUIDrawText(lines_[i], size_, rect_.x + kInset, rect_.y + i * pitch);
}
