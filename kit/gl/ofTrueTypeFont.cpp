#include "ofTrueTypeFont.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ofFontGlyphs.h"
#include "ofGraphics.h"
#include "ofLog.h"

namespace {

// The resolution of a font loaded with dpi 0, the desktop's usual 96 dots per inch.
constexpr int kDefaultDpi = 96;

// The glyphs of one load, shared by copies of the font. The atlas texture belongs to the renderer that was
// current when it was made; it is made again when the renderer has been replaced, and uploaded again when
// glyphs have been added since.
struct LoadedFace {
    ofFontGlyphs glyphs;
    int texture = 0;
    unsigned generation = 0;
    bool hasAtlas = false;  // the texture holds the atlas of version uploaded
    unsigned uploaded = 0;
    int atlasWidth = 1, atlasHeight = 1;

    ~LoadedFace() {
        ofBaseRenderer* r = ofGetCurrentRenderer();
        if (texture && r && generation == ofGetRendererGeneration()) r->deleteTexture(texture);
    }
    // Main thread, with the renderer current.
    int atlasTexture() {
        ofBaseRenderer* r = ofGetCurrentRenderer();
        if (!r) return 0;
        if (!texture || generation != ofGetRendererGeneration()) {
            texture = r->createTexture();
            generation = ofGetRendererGeneration();
            hasAtlas = false;
        }
        const unsigned version = glyphs.atlasVersion();
        if (!hasAtlas || uploaded != version) {
            const ofPixels atlas = glyphs.atlas();
            r->uploadTexture(texture, atlas);
            atlasWidth = atlas.getWidth();
            atlasHeight = atlas.getHeight();
            uploaded = version;
            hasAtlas = true;
        }
        return texture;
    }
};

// Decodes UTF-8; a byte that starts no valid sequence is taken as the Latin-1 character of that value.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
        char32_t code = c & (0x3F >> extra);
        bool valid = extra > 0 && i + extra < s.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            valid = (cc & 0xC0) == 0x80;
            code = (code << 6) | (cc & 0x3F);
        }
        if (valid) {
            out.push_back(code);
            i += extra + 1;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

}  // namespace

struct ofTrueTypeFont::Impl {
    std::shared_ptr<LoadedFace> face;
    std::string name;
    int size = 0;
    float lineHeight = 0;
    float letterSpacing = 1;

    // Calls glyph(info, penX, baselineY) for every drawable character, lines one line height apart, and
    // returns the widest line's advance and the number of lines.
    template <class F>
    std::pair<float, int> layout(const std::string& s, float x, float y, F&& glyph) const {
        float widest = 0, pen = 0, baseline = y;
        int lines = 1;
        for (char32_t c : decodeUtf8(s)) {
            if (c == '\n') {
                widest = std::max(widest, pen);
                pen = 0;
                baseline += lineHeight;
                ++lines;
                continue;
            }
            const std::optional<ofGlyphInfo> info = face->glyphs.glyph(c);
            if (!info) continue;
            glyph(*info, x + pen, baseline);
            pen += info->advance * letterSpacing;
        }
        return {std::max(widest, pen), lines};
    }

    // Calls quad(info, x0, y0) with the top-left corner, in whole pixels, of every glyph that has ink.
    template <class F>
    void inkedGlyphs(const std::string& s, float x, float y, F&& quad) const {
        layout(s, x, y, [&](const ofGlyphInfo& gi, float penX, float baseline) {
            if (gi.width == 0 || gi.height == 0) return;
            // Whole pixels keep the glyphs as sharp as FreeType rendered them.
            quad(gi, std::round(penX) + gi.left, std::round(baseline) - gi.top);
        });
    }
};

ofTrueTypeFont::ofTrueTypeFont() : impl_(std::make_shared<Impl>()) {}
ofTrueTypeFont::~ofTrueTypeFont() = default;
ofTrueTypeFont::ofTrueTypeFont(const ofTrueTypeFont& other) : impl_(std::make_shared<Impl>(*other.impl_)) {}
ofTrueTypeFont& ofTrueTypeFont::operator=(const ofTrueTypeFont& other) {
    if (this != &other) *impl_ = *other.impl_;
    return *this;
}

bool ofTrueTypeFont::loadFont(std::string filename, int fontsize, bool bAntiAliased, bool bFullCharacterSet,
                              bool, float, int dpi) {
    *impl_ = Impl{};
    if (fontsize <= 0) {
        ofLogError("ofTrueTypeFont") << "cannot load \"" << filename << "\" at size " << fontsize;
        return false;
    }
    std::string file = ofResolveFontFile(filename);
    if (file.empty()) {
        ofLogError("ofTrueTypeFont") << "no font found for \"" << filename << "\"";
        return false;
    }
    auto face = std::make_shared<LoadedFace>();
    const float sizePx = fontsize * (dpi > 0 ? dpi : kDefaultDpi) / 72.0f;
    if (!face->glyphs.open(file, sizePx, bAntiAliased)) return false;
    // The common characters go into the atlas at once, so that most texts need no further upload; any
    // other character is added when a text first needs it.
    for (char32_t c = 0x20; c < 0x7F; ++c) face->glyphs.glyph(c);
    if (bFullCharacterSet)
        for (char32_t c = 0xA0; c <= 0xFF; ++c) face->glyphs.glyph(c);
    impl_->face = face;
    impl_->name = filename;
    impl_->size = fontsize;
    impl_->lineHeight = face->glyphs.lineHeight();
    ofLogVerbose("ofTrueTypeFont") << "loaded \"" << filename << "\" from " << file << " at size " << fontsize;
    return true;
}

std::string ofTrueTypeFont::getFontFile() const { return impl_->face ? impl_->face->glyphs.file() : ""; }
bool ofTrueTypeFont::isLoaded() const { return impl_->face != nullptr; }
std::string ofTrueTypeFont::getFontName() const { return impl_->name; }
int ofTrueTypeFont::getSize() const { return impl_->size; }
void ofTrueTypeFont::setLineHeight(float height) { impl_->lineHeight = height; }
float ofTrueTypeFont::getLineHeight() const { return impl_->lineHeight; }
void ofTrueTypeFont::setLetterSpacing(float spacing) { impl_->letterSpacing = spacing; }
float ofTrueTypeFont::getLetterSpacing() const { return impl_->letterSpacing; }
float ofTrueTypeFont::getAscenderHeight() const { return impl_->face ? impl_->face->glyphs.ascender() : 0; }
float ofTrueTypeFont::getDescenderHeight() const { return impl_->face ? impl_->face->glyphs.descender() : 0; }

float ofTrueTypeFont::stringWidth(const std::string& s) const { return getStringBoundingBox(s, 0, 0).width; }
float ofTrueTypeFont::stringHeight(const std::string& s) const { return getStringBoundingBox(s, 0, 0).height; }

ofRectangle ofTrueTypeFont::getStringBoundingBox(const std::string& s, float x, float y) const {
    if (!impl_->face || s.empty()) return {x, y, 0, 0};
    auto [width, lines] = impl_->layout(s, x, y, [](const ofGlyphInfo&, float, float) {});
    const ofFontGlyphs& g = impl_->face->glyphs;
    return {x, y - g.ascender(), width, g.ascender() + g.descender() + (lines - 1) * impl_->lineHeight};
}

ofRectangle ofTrueTypeFont::getStringInkBox(const std::string& s, float x, float y) const {
    if (!impl_->face) return {x, y, 0, 0};
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    impl_->inkedGlyphs(s, x, y, [&](const ofGlyphInfo& gi, float gx, float gy) {
        x0 = any ? std::min(x0, gx) : gx;
        y0 = any ? std::min(y0, gy) : gy;
        x1 = any ? std::max(x1, gx + gi.width) : gx + gi.width;
        y1 = any ? std::max(y1, gy + gi.height) : gy + gi.height;
        any = true;
    });
    return any ? ofRectangle(x0, y0, x1 - x0, y1 - y0) : ofRectangle(x, y, 0, 0);
}

void ofTrueTypeFont::drawString(const std::string& s, float x, float y) const {
    ofBaseRenderer* r = ofGetCurrentRenderer();
    if (!impl_->face || !r || s.empty()) return;
    const ofVec3f t = ofGetCurrentTranslation();
    ofTextRun run;
    run.fontName = impl_->name;
    run.fontSize = impl_->size;
    run.text = s;
    run.x = x + t.x;
    run.y = y + t.y;
    // Texture coordinates in atlas pixels first: the layout may add glyphs, and so rows, to the atlas.
    impl_->inkedGlyphs(s, run.x, run.y, [&](const ofGlyphInfo& gi, float x0, float y0) {
        run.quads.push_back({x0, y0, x0 + gi.width, y0 + gi.height, float(gi.atlasX), float(gi.atlasY),
                             float(gi.atlasX + gi.width), float(gi.atlasY + gi.height)});
    });
    // Glyphs never move in a growing atlas, so the atlas as uploaded now holds every glyph of the run.
    LoadedFace& face = *impl_->face;
    run.atlasTexture = face.atlasTexture();
    for (ofGlyphQuad& q : run.quads) {
        q.u0 /= face.atlasWidth;
        q.u1 /= face.atlasWidth;
        q.v0 /= face.atlasHeight;
        q.v1 /= face.atlasHeight;
    }
    r->drawText(run, ofGetStyle());
}
