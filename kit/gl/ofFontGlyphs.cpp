#include "ofFontGlyphs.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <vector>

#include "ofLog.h"

namespace {

// A name with a slash or a font file extension is meant as a file, never as a family.
bool looksLikePath(const std::string& name) {
    if (name.find('/') != std::string::npos) return true;
    std::string ext = std::filesystem::path(name).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc" || ext == ".pfb" || ext == ".woff";
}

std::mutex& fontconfigMutex() {
    static std::mutex m;
    return m;
}

struct RenderedGlyph {
    char32_t code;
    ofGlyphInfo info;
    std::vector<unsigned char> coverage;  // width x height
};

// Copies a FreeType bitmap (grey or one bit per pixel) as 0..255 coverage.
std::vector<unsigned char> coverageOf(const FT_Bitmap& bm) {
    std::vector<unsigned char> out(static_cast<size_t>(bm.width) * bm.rows);
    for (unsigned y = 0; y < bm.rows; ++y) {
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (unsigned x = 0; x < bm.width; ++x) {
            unsigned char v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255
                                                                  : row[x];
            out[static_cast<size_t>(y) * bm.width + x] = v;
        }
    }
    return out;
}

// Packs the glyph bitmaps in rows of a fixed-width atlas, one pixel apart so that filtering never bleeds.
void packAtlas(std::vector<RenderedGlyph>& glyphs, ofFontGlyphs& out) {
    const int atlasWidth = 512, pad = 1;
    int x = pad, y = pad, rowHeight = 0;
    for (auto& g : glyphs) {
        if (g.info.width == 0 || g.info.height == 0) continue;
        if (x + g.info.width + pad > atlasWidth) {
            x = pad;
            y += rowHeight + pad;
            rowHeight = 0;
        }
        g.info.atlasX = x;
        g.info.atlasY = y;
        x += g.info.width + pad;
        rowHeight = std::max(rowHeight, g.info.height);
    }
    int atlasHeight = std::max(1, y + rowHeight + pad);
    out.atlas.allocate(atlasWidth, atlasHeight, 1);
    out.atlas.set(0);
    for (auto& g : glyphs) {
        for (int row = 0; row < g.info.height; ++row)
            std::copy_n(g.coverage.data() + static_cast<size_t>(row) * g.info.width, g.info.width,
                        out.atlas.getPixels() + static_cast<size_t>(g.info.atlasY + row) * atlasWidth + g.info.atlasX);
        out.glyphs[g.code] = g.info;
    }
}

}  // namespace

std::string ofResolveFontFile(const std::string& name) {
    if (name.empty()) return "";
    if (looksLikePath(name)) return std::filesystem::is_regular_file(name) ? name : "";

    std::lock_guard<std::mutex> lock(fontconfigMutex());
    static const bool ready = FcInit();
    if (!ready) return "";
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    if (!pattern) return "";
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

bool ofLoadFontGlyphs(const std::string& file, float sizePx, bool antialiased, bool latin1, ofFontGlyphs& out) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        ofLogError("ofTrueTypeFont") << "FreeType could not start";
        return false;
    }
    FT_Face face = nullptr;
    bool ok = FT_New_Face(library, file.c_str(), 0, &face) == 0 &&
              FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(sizePx * 64)), 72, 72) == 0;
    if (!ok) {
        ofLogError("ofTrueTypeFont") << "cannot read \"" << file << "\" as a font";
    } else {
        out = ofFontGlyphs{};
        out.file = file;
        out.ascender = face->size->metrics.ascender / 64.0f;
        out.descender = -face->size->metrics.descender / 64.0f;
        out.lineHeight = face->size->metrics.height / 64.0f;

        std::vector<char32_t> codes;
        for (char32_t c = 32; c < 127; ++c) codes.push_back(c);
        if (latin1)
            for (char32_t c = 0xA0; c <= 0xFF; ++c) codes.push_back(c);

        const FT_Int32 flags = FT_LOAD_RENDER | (antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
        std::vector<RenderedGlyph> rendered;
        for (char32_t c : codes) {
            FT_UInt index = FT_Get_Char_Index(face, c);
            if (index == 0 && c != ' ') continue;  // the font lacks it: leave it out
            if (FT_Load_Glyph(face, index, flags) != 0) continue;
            FT_GlyphSlot slot = face->glyph;
            RenderedGlyph g;
            g.code = c;
            g.info.advance = slot->advance.x / 64.0f;
            g.info.left = slot->bitmap_left;
            g.info.top = slot->bitmap_top;
            g.info.width = static_cast<int>(slot->bitmap.width);
            g.info.height = static_cast<int>(slot->bitmap.rows);
            g.coverage = coverageOf(slot->bitmap);
            rendered.push_back(std::move(g));
        }
        packAtlas(rendered, out);
    }
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}
