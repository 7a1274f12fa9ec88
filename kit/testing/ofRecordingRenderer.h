// The recording renderer: draws nothing and keeps what each frame drew, so tests can assert on the picture.
// Supports every entry of the renderer interface; clipping is recorded, not applied.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ofRenderer.h"

struct ofDrawCommand {
    enum Kind { Clear, Rect, Line, Texture, Text, PushClip, PopClip } kind = Rect;
    float x = 0, y = 0, w = 0, h = 0;  // Line: (x, y) to (w, h)
    ofColor color;
    bool fill = true;
    float lineWidth = 1;
    int texture = 0;       // Texture
    std::string text;      // Text
    std::string fontName;  // Text
    int fontSize = 0;      // Text
    // Text: the box its glyphs' pixels cover (the union of the glyph quads); (x, y, 0, 0) without ink.
    ofRectangle ink;
};

class ofRecordingRenderer : public ofBaseRenderer {
public:
    void beginFrame(int width, int height) override;
    void endFrame() override;
    void clear(const ofColor& color) override;
    void drawRect(float x, float y, float w, float h, const ofStyle& style) override;
    void drawLine(float x1, float y1, float x2, float y2, const ofStyle& style) override;
    int createTexture() override;
    void uploadTexture(int id, const ofPixels& pixels) override;
    void deleteTexture(int id) override;
    void drawTexture(int id, float x, float y, float w, float h, const ofStyle& style) override;
    void drawText(const ofTextRun& run, const ofStyle& style) override;
    void pushClip(float x, float y, float w, float h) override;
    void popClip() override;

    // The commands of the last frame that ended (or of the frame under way, between begin and end).
    const std::vector<ofDrawCommand>& lastFrame() const { return inFrame_ ? current_ : last_; }
    std::vector<ofDrawCommand> texts() const;
    std::vector<ofDrawCommand> rects() const;
    std::vector<ofDrawCommand> textures() const;
    // The first recorded text whose string equals (or, with contains, holds) s; null when none.
    const ofDrawCommand* findText(const std::string& s, bool contains = false) const;

    int liveTextures() const { return static_cast<int>(textures_.size()); }
    int uploads() const { return uploads_; }
    // Size and a copy of the pixels last uploaded to a texture.
    const ofPixels* texturePixels(int id) const;
    int framesDrawn() const { return frames_; }

private:
    std::vector<ofDrawCommand> current_, last_;
    bool inFrame_ = false;
    int nextTexture_ = 1;
    int uploads_ = 0;
    int frames_ = 0;
    std::map<int, ofPixels> textures_;
};
