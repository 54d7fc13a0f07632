#include "engine/render/FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

#include "engine/core/GuardedFile.h"

namespace engine {
namespace {
// The compatibility form of a full-width character (what NFKC maps it to),
// shown when a font lacks the full-width glyph: "￠" (U+FFE0) becomes "¢".
uint32_t NarrowForm(uint32_t cp) {
    if (cp >= 0xFF01 && cp <= 0xFF5E) return cp - 0xFF01 + 0x21;
    switch (cp) {
        case 0xFFE0: return 0x00A2;
        case 0xFFE1: return 0x00A3;
        case 0xFFE2: return 0x00AC;
        case 0xFFE4: return 0x00A6;
        case 0xFFE5: return 0x00A5;
        case 0xFFE6: return 0x20A9;
        case 0x3000: return 0x20;
        default: return 0;
    }
}
}  // namespace

std::shared_ptr<FontFace> FontFace::Load(const std::string& file, std::string& error) {
    std::string bytes;
    if (!ReadGuarded(file, FileKind::Font, bytes, error)) return error = "font: " + error, nullptr;
    return FromBytes(std::move(bytes), file, error);
}

std::shared_ptr<FontFace> FontFace::FromBytes(std::string bytes, const std::string& label, std::string& error) {
    auto f = std::shared_ptr<FontFace>(new FontFace());
    f->data = std::move(bytes);
    if (FT_Init_FreeType(&f->library) != 0) return error = "font " + label + ": FreeType cannot start", nullptr;
    if (f->data.empty() ||
        FT_New_Memory_Face(f->library, reinterpret_cast<const FT_Byte*>(f->data.data()), static_cast<FT_Long>(f->data.size()), 0,
                           &f->face) != 0) {
        f->face = nullptr;
        return error = "not a font FreeType can read: " + label, nullptr;
    }
    // Glyphs are drawn from their outlines at any size; a font of bitmaps at fixed sizes has none to give.
    if (!FT_IS_SCALABLE(f->face) || f->face->ascender - f->face->descender <= 0)
        return error = "not a scalable font with a height: " + label, nullptr;
    return f;
}

FontFace::~FontFace() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
}

FontAtlas::FontAtlas(std::shared_ptr<FontFace> f, float pixelHeight)
    : face(std::move(f)), pixels(static_cast<size_t>(Size) * Size, 0) {
    // Sized as the font's ascent to descent, unhinted: glyphs are drawn from their outlines in
    // font units, scaled here, so any size (not just whole pixels per em) looks as designed.
    FT_Face ft = face->Face();
    scale = pixelHeight / static_cast<float>(ft->ascender - ft->descender);
    ascent = static_cast<float>(ft->ascender) * scale;
    lineHeight = static_cast<float>(ft->height) * scale;
}

unsigned FontAtlas::GlyphIndex(uint32_t cp) const { return FT_Get_Char_Index(face->Face(), cp); }

float FontAtlas::Kerning(uint32_t a, uint32_t b) const {
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(face->Face(), GlyphIndex(a), GlyphIndex(b), FT_KERNING_UNSCALED, &k) != 0) return 0;
    return static_cast<float>(k.x) * scale;
}

const Glyph& FontAtlas::Get(uint32_t cp) {
    auto it = glyphs.find(cp);
    if (it != glyphs.end()) return it->second;
    unsigned index = GlyphIndex(cp);
    if (index == 0) {
        if (uint32_t narrow = NarrowForm(cp); narrow && GlyphIndex(narrow) != 0) {
            Glyph g = Get(narrow);
            return glyphs.emplace(cp, g).first->second;
        }
    }
    if (index == 0 && cp != 0xFFFD) {
        // Not in this font: show the replacement mark under this code point.
        Glyph g = Get(0xFFFD);
        return glyphs.emplace(cp, g).first->second;
    }
    Glyph g{0, 0, 0, 0, 0, 0, 0, 0, 0};
    FT_Face ft = face->Face();
    // A glyph that does not load (a damaged font) is shown as nothing, with no advance.
    if (FT_Load_Glyph(ft, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return glyphs.emplace(cp, g).first->second;
    FT_GlyphSlot slot = ft->glyph;
    g.advance = static_cast<float>(slot->metrics.horiAdvance) * scale;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0 || !std::isfinite(g.advance)) {
        if (!std::isfinite(g.advance)) g.advance = 0;
        return glyphs.emplace(cp, g).first->second;
    }
    // Font units to 26.6 pixels, y still up.
    FT_Outline& outline = slot->outline;
    FT_Fixed s = static_cast<FT_Fixed>(std::lround(static_cast<double>(scale) * 64 * 65536));
    FT_Matrix m{s, 0, 0, s};
    FT_Outline_Transform(&outline, &m);
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    // The pixel box, y down from the baseline: what the glyph covers, rounded outwards.
    auto floorDiv = [](FT_Pos v) { return static_cast<long>(std::floor(static_cast<double>(v) / 64)); };
    auto ceilDiv = [](FT_Pos v) { return static_cast<long>(std::ceil(static_cast<double>(v) / 64)); };
    long x0 = floorDiv(box.xMin), x1 = ceilDiv(box.xMax), top = ceilDiv(box.yMax), bottom = floorDiv(box.yMin);
    long lw = x1 - x0, lh = top - bottom;
    if (lw <= 0 || lh <= 0 || lw >= Size - 2 || lh >= Size - 2) return glyphs.emplace(cp, g).first->second;
    int w = static_cast<int>(lw), h = static_cast<int>(lh);
    g.xOff = static_cast<float>(x0);
    g.yOff = static_cast<float>(-top);
    g.width = static_cast<float>(w);
    g.height = static_cast<float>(h);
    if (penX + w + 1 >= Size) {
        penX = 1;
        penY += rowHeight + 1;
        rowHeight = 0;
    }
    if (penY + h + 1 >= Size) {  // full: start over; glyphs come back as they are asked for
        glyphs.clear();
        std::fill(pixels.begin(), pixels.end(), 0);
        penX = penY = 1;
        rowHeight = 0;
    }
    // Drawn straight into its place in the atlas: the bitmap's lower-left corner is the outline's origin.
    FT_Outline_Translate(&outline, -x0 * 64, -bottom * 64);
    FT_Bitmap target;
    FT_Bitmap_Init(&target);
    target.rows = static_cast<unsigned>(h);
    target.width = static_cast<unsigned>(w);
    target.pitch = Size;
    target.buffer = &pixels[static_cast<size_t>(penY) * Size + static_cast<size_t>(penX)];
    target.num_grays = 256;
    target.pixel_mode = FT_PIXEL_MODE_GRAY;
    FT_Outline_Get_Bitmap(ft->glyph->library, &outline, &target);
    g.u0 = static_cast<float>(penX) / Size;
    g.v0 = static_cast<float>(penY) / Size;
    g.u1 = static_cast<float>(penX + w) / Size;
    g.v1 = static_cast<float>(penY + h) / Size;
    penX += w + 1;
    rowHeight = std::max(rowHeight, h);
    dirty = true;
    return glyphs.emplace(cp, g).first->second;
}

void LayoutLines(FontAtlas& f, const std::vector<uint32_t>& cps, float maxWidth, std::vector<TextLine>& lines) {
    lines.clear();
    size_t start = 0, lastSpace = SIZE_MAX;
    float width = 0, widthAtSpace = 0;
    for (size_t i = 0; i <= cps.size(); ++i) {
        if (i == cps.size() || cps[i] == '\n') {
            lines.push_back({start, i, width});
            start = i + 1;
            width = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        uint32_t cp = cps[i];
        float adv = f.Get(cp).advance;
        if (cp == ' ') {
            lastSpace = i;
            widthAtSpace = width;
        }
        if (width + adv > maxWidth && lastSpace != SIZE_MAX && cp != ' ') {
            lines.push_back({start, lastSpace, widthAtSpace});
            start = lastSpace + 1;
            width = 0;
            for (size_t k = start; k < i; ++k) width += f.Get(cps[k]).advance;
            lastSpace = SIZE_MAX;
        }
        width += adv;
    }
}

}  // namespace engine
