#include "engine/render/FontAtlas.h"

#include <stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>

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
    std::ifstream in(file, std::ios::binary);
    if (!in) return error = "cannot open font " + file, nullptr;
    auto face = std::shared_ptr<FontFace>(new FontFace());
    face->data.assign(std::istreambuf_iterator<char>(in), {});
    face->info = std::make_unique<stbtt_fontinfo>();
    int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (face->data.empty() || offset < 0 || !stbtt_InitFont(face->info.get(), face->data.data(), offset))
        return error = "not a TrueType font: " + file, nullptr;
    return face;
}

FontFace::~FontFace() = default;

FontAtlas::FontAtlas(std::shared_ptr<FontFace> f, float pixelHeight)
    : face(std::move(f)), pixels(static_cast<size_t>(Size) * Size, 0) {
    scale = stbtt_ScaleForPixelHeight(&face->Info(), pixelHeight);
    int a = 0, d = 0, gap = 0;
    stbtt_GetFontVMetrics(&face->Info(), &a, &d, &gap);
    ascent = a * scale;
    lineHeight = (a - d + gap) * scale;
}

float FontAtlas::Kerning(uint32_t a, uint32_t b) const {
    return stbtt_GetCodepointKernAdvance(&face->Info(), static_cast<int>(a), static_cast<int>(b)) * scale;
}

const Glyph& FontAtlas::Get(uint32_t cp) {
    auto it = glyphs.find(cp);
    if (it != glyphs.end()) return it->second;
    const stbtt_fontinfo& info = face->Info();
    int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    if (index == 0) {
        if (uint32_t narrow = NarrowForm(cp); narrow && stbtt_FindGlyphIndex(&info, static_cast<int>(narrow)) != 0) {
            Glyph g = Get(narrow);
            return glyphs.emplace(cp, g).first->second;
        }
    }
    if (index == 0 && cp != 0xFFFD) {
        // Not in this font: show the replacement mark under this code point.
        Glyph g = Get(0xFFFD);
        return glyphs.emplace(cp, g).first->second;
    }
    int adv = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphHMetrics(&info, index, &adv, &lsb);
    stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    Glyph g{0, 0, 0, 0, static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(w), static_cast<float>(h),
            adv * scale};
    if (w > 0 && h > 0 && w < Size - 2 && h < Size - 2) {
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
        stbtt_MakeGlyphBitmap(&info, &pixels[static_cast<size_t>(penY) * Size + static_cast<size_t>(penX)], w, h, Size,
                              scale, scale, index);
        g.u0 = static_cast<float>(penX) / Size;
        g.v0 = static_cast<float>(penY) / Size;
        g.u1 = static_cast<float>(penX + w) / Size;
        g.v1 = static_cast<float>(penY + h) / Size;
        penX += w + 1;
        rowHeight = std::max(rowHeight, h);
        dirty = true;
    }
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
