/*
 * Finds font files by name and renders one font's characters into a single-channel atlas that
 * grows as glyphs are asked for. After open succeeds, glyph answers from its cache or passes
 * through render, coverageOf and place, which copies the coverage into the atlas and raises the
 * version. One mutex guards the face, cache, pen position and atlas; render and place rely on
 * their caller holding it. Font lookup uses a separate, process-wide lock.
 */
#include "ofFontGlyphs.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <vector>

#include "ofLog.h"

namespace {

// Glyphs lie one pixel apart in the atlas, so that filtering never bleeds from a neighbour.
constexpr int kPad = 1;

// A name with a slash or a font file extension is meant as a file, never as a family.
bool looksLikePath(const std::string& name) {
    if (name.find('/') != std::string::npos) return true;
    std::string ext = std::filesystem::path(name).extension().string();
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // above 127 may be as plain char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc" || ext == ".pfb" || ext == ".woff";
}

std::mutex& fontconfigMutex() {
    static std::mutex m;
    return m;
}

// The ranges are 0x00 to 0x1F and 0x7F to 0x9F; 0xA0, the no-break space, counts as printable.
bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Copies a FreeType bitmap (grey or one bit per pixel) as 0..255 coverage.
std::vector<unsigned char> coverageOf(const FT_Bitmap& bm) {
    std::vector<unsigned char> out(static_cast<size_t>(bm.width) * bm.rows);
    for (unsigned y = 0; y < bm.rows; ++y) {
        // Rows are stepped by pitch because FreeType may pad them; the result is packed with no
        // padding.
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (unsigned x = 0; x < bm.width; ++x) {
            // In one-bit bitmaps the leftmost pixel is the highest bit: x = 10 reads byte 1,
            // shifted right by 5.
            unsigned char v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255
                                                                  : row[x];
            out[static_cast<size_t>(y) * bm.width + x] = v;
        }
    }
    return out;
}

}  // namespace

std::string ofResolveFontFile(const std::string& name) {
    if (name.empty()) return "";
    if (looksLikePath(name)) return std::filesystem::is_regular_file(name) ? name : "";

    std::lock_guard<std::mutex> lock(fontconfigMutex());
    // Runs once, under the lock; a failed start is remembered, so later lookups by family return
    // an empty string too.
    static const bool ready = FcInit();
    if (!ready) return "";
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    if (!pattern) return "";
    // Both substitutions must come before FcFontMatch, which expects a pattern completed by the
    // configuration's rules and the defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    // The path belongs to match, so it is copied into the string before match is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

ofFontGlyphs::~ofFontGlyphs() {
    // The face goes first, because FT_Done_FreeType also destroys the library's faces and would
    // leave face_ dangling.
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
}

bool ofFontGlyphs::open(const std::string& file, float sizePx, bool antialiased) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        ofLogError("ofTrueTypeFont") << "FreeType could not start";
        return false;
    }
    if (FT_New_Face(library_, file.c_str(), 0, &face_) != 0) face_ = nullptr;
    // Sizes are in 64ths of a point, and at 72 dpi a point is one pixel: 12.5 px becomes 800.
    // Width 0 means the same as the height.
    if (!face_ || FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(std::lround(sizePx * 64)), 72, 72) != 0) {
        ofLogError("ofTrueTypeFont") << "cannot read \"" << file << "\" as a font";
        if (face_) FT_Done_Face(face_);
        face_ = nullptr;
        return false;
    }
    file_ = file;
    ascender_ = face_->size->metrics.ascender / 64.0f;
    // FreeType's descender is negative below the baseline; the sign is turned so that descender_
    // is a positive depth.
    descender_ = -face_->size->metrics.descender / 64.0f;
    lineHeight_ = face_->size->metrics.height / 64.0f;
    loadFlags_ = FT_LOAD_RENDER | (antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
    // Wide enough for any glyph of the size; rows are added as glyphs come.
    atlas_.allocate(std::max(512, static_cast<int>(std::ceil(sizePx * 3)) + 2 * kPad), 64, 1);
    atlas_.set(0);
    penX_ = penY_ = kPad;
    return true;
}

// The lock is held through rendering, since the face has a single glyph slot and the atlas is
// shared. A character that yields neither its own glyph nor the box is not cached, so the next
// call tries again.
std::optional<ofGlyphInfo> ofFontGlyphs::glyph(char32_t c) {
    if (isControl(c)) return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!face_) return std::nullopt;
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) return it->second;
    const FT_UInt index = FT_Get_Char_Index(face_, c);
    std::optional<ofGlyphInfo> info;
    if (index != 0) info = render(index);
    if (!info) {
        // Index 0 is the font's missing-glyph box; one copy in the atlas serves every character it stands for.
        if (!missing_) missing_ = render(0);
        info = missing_;
    }
    if (!info) return std::nullopt;
    glyphs_[c] = *info;
    return info;
}

std::optional<ofGlyphInfo> ofFontGlyphs::render(unsigned glyphIndex) {
    if (FT_Load_Glyph(face_, glyphIndex, loadFlags_) != 0) return std::nullopt;
    const FT_GlyphSlot slot = face_->glyph;
    ofGlyphInfo info;
    info.advance = slot->advance.x / 64.0f;
    info.left = slot->bitmap_left;
    info.top = slot->bitmap_top;
    info.width = static_cast<int>(slot->bitmap.width);
    info.height = static_cast<int>(slot->bitmap.rows);
    // A glyph without ink, such as a space, keeps its advance but takes no atlas room and leaves
    // the version alone.
    if (info.width > 0 && info.height > 0) place(info, coverageOf(slot->bitmap));
    return info;
}

// Shelf packing: glyphs left to right in rows; a glyph that does not fit the row starts a new one, and the
// atlas grows downwards (keeping what it holds) when the row passes its bottom.
void ofFontGlyphs::place(ofGlyphInfo& info, const std::vector<unsigned char>& coverage) {
    const int atlasWidth = atlas_.getWidth();
    const int stride = info.width;
    // A glyph wider than the atlas loses its right edge; stride keeps the full width so that the
    // source rows still line up.
    info.width = std::min(info.width, atlasWidth - 2 * kPad);
    // In a 512-pixel atlas with the pen at 490, a width of 21 just fits (490 + 21 + 1 = 512),
    // while 22 starts a new row.
    if (penX_ + info.width + kPad > atlasWidth) {
        penX_ = kPad;
        penY_ += rowHeight_ + kPad;
        rowHeight_ = 0;
    }
    const int needed = penY_ + info.height + kPad;
    if (needed > atlas_.getHeight()) {
        ofPixels grown;
        // At least doubling the height keeps regrowth rare: from 64 rows, a need of 70 gives 128.
        grown.allocate(atlasWidth, std::max(needed, 2 * atlas_.getHeight()), 1);
        grown.set(0);
        // The width never changes, so a straight copy keeps every glyph at its old coordinates and
        // the positions already handed out stay valid.
        std::copy_n(atlas_.getPixels(), atlas_.size(), grown.getPixels());
        atlas_ = std::move(grown);
    }
    info.atlasX = penX_;
    info.atlasY = penY_;
    for (int row = 0; row < info.height; ++row)
        std::copy_n(coverage.data() + static_cast<size_t>(row) * stride, info.width,
                    atlas_.getPixels() + static_cast<size_t>(penY_ + row) * atlasWidth + penX_);
    penX_ += info.width + kPad;
    rowHeight_ = std::max(rowHeight_, info.height);
    // Raised for every glyph placed, not just on growth, so a holder of an atlas copy can tell it
    // is out of date.
    ++version_;
}

unsigned ofFontGlyphs::atlasVersion() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return version_;
}

// Returns a copy taken under the lock. A glyph may be added between this call and atlasVersion;
// reading the version first gives an atlas at least as new as that version.
ofPixels ofFontGlyphs::atlas() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return atlas_;
}
