/*
 * Turns each renderer call into an ofDrawCommand appended to current_, in call order. Ending a
 * frame moves that list to last_, and the query methods search whichever list lastFrame() selects.
 * Textures live apart from the frames, in a map from id to pixels that lasts until deleteTexture.
 */
#include "ofRecordingRenderer.h"

#include <algorithm>

void ofRecordingRenderer::beginFrame(int, int) {
    // Also drops commands recorded after the previous endFrame, so a frame starts empty.
    current_.clear();
    inFrame_ = true;
}

void ofRecordingRenderer::endFrame() {
    // The swap hands the finished list over without copying it, and the clear below then discards
    // the frame before it.
    last_.swap(current_);
    current_.clear();
    inFrame_ = false;
    ++frames_;
}

void ofRecordingRenderer::clear(const ofColor& color) {
    ofDrawCommand c;
    c.kind = ofDrawCommand::Clear;
    c.color = color;
    current_.push_back(c);
}

void ofRecordingRenderer::drawRect(float x, float y, float w, float h, const ofStyle& style) {
    // The values fill ofDrawCommand by position: kind, box, colour, fill, line width, texture,
    // text, font name, font size, ink. A field inserted in the middle of that struct would shift
    // them in every such list here.
    current_.push_back({ofDrawCommand::Rect, x, y, w, h, style.color, style.fill, style.lineWidth, 0, {}, {}, 0, {}});
}

void ofRecordingRenderer::drawLine(float x1, float y1, float x2, float y2, const ofStyle& style) {
    current_.push_back({ofDrawCommand::Line, x1, y1, x2, y2, style.color, false, style.lineWidth, 0, {}, {}, 0, {}});
}

int ofRecordingRenderer::createTexture() {
    int id = nextTexture_++;
    // Indexing the map creates an entry with empty pixels, so liveTextures() counts the texture
    // before its first upload.
    textures_[id];
    return id;
}

void ofRecordingRenderer::uploadTexture(int id, const ofPixels& pixels) {
    textures_[id] = pixels;
    ++uploads_;
}

void ofRecordingRenderer::deleteTexture(int id) { textures_.erase(id); }

void ofRecordingRenderer::drawTexture(int id, float x, float y, float w, float h, const ofStyle& style) {
    current_.push_back({ofDrawCommand::Texture, x, y, w, h, style.color, true, style.lineWidth, id, {}, {}, 0, {}});
}

void ofRecordingRenderer::drawText(const ofTextRun& run, const ofStyle& style) {
    ofRectangle ink(run.x, run.y, 0, 0);
    if (!run.quads.empty()) {
        // The union starts from the first quad, since starting at zero would stretch the box to
        // the origin. Quads (10, 5)-(18, 15) and (20, 3)-(28, 15) give x 10, y 3, width 18, height
        // 12.
        float x0 = run.quads[0].x0, y0 = run.quads[0].y0, x1 = run.quads[0].x1, y1 = run.quads[0].y1;
        for (const ofGlyphQuad& q : run.quads) {
            x0 = std::min(x0, q.x0);
            y0 = std::min(y0, q.y0);
            x1 = std::max(x1, q.x1);
            y1 = std::max(y1, q.y1);
        }
        ink.set(x0, y0, x1 - x0, y1 - y0);
    }
    current_.push_back({ofDrawCommand::Text, run.x, run.y, 0, 0, style.color, true, style.lineWidth, run.atlasTexture,
                        run.text, run.fontName, run.fontSize, ink});
}

void ofRecordingRenderer::pushClip(float x, float y, float w, float h) {
    current_.push_back({ofDrawCommand::PushClip, x, y, w, h, {}, true, 1, 0, {}, {}, 0, {}});
}

void ofRecordingRenderer::popClip() { current_.push_back({ofDrawCommand::PopClip, 0, 0, 0, 0, {}, true, 1, 0, {}, {}, 0, {}}); }

// Returns copies, so a test can keep the result while later frames are recorded.
static std::vector<ofDrawCommand> filter(const std::vector<ofDrawCommand>& all, ofDrawCommand::Kind k) {
    std::vector<ofDrawCommand> out;
    for (auto& c : all)
        if (c.kind == k) out.push_back(c);
    return out;
}

std::vector<ofDrawCommand> ofRecordingRenderer::texts() const { return filter(lastFrame(), ofDrawCommand::Text); }
std::vector<ofDrawCommand> ofRecordingRenderer::rects() const { return filter(lastFrame(), ofDrawCommand::Rect); }
std::vector<ofDrawCommand> ofRecordingRenderer::textures() const {
    return filter(lastFrame(), ofDrawCommand::Texture);
}

// The pointer leads into the frame's own list. One found in a finished frame lasts until the next
// endFrame; one found during a frame may dangle once another command is recorded.
const ofDrawCommand* ofRecordingRenderer::findText(const std::string& s, bool contains) const {
    for (auto& c : lastFrame())
        if (c.kind == ofDrawCommand::Text && (contains ? c.text.find(s) != std::string::npos : c.text == s)) return &c;
    return nullptr;
}

const ofPixels* ofRecordingRenderer::texturePixels(int id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : &it->second;
}
