#pragma once
// Glyphs of one TrueType font at one pixel size, rasterised on first use into
// a single-channel atlas (CPU side; the UI renderer uploads what changed).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct stbtt_fontinfo;

namespace engine {

// The bytes of a font file, shared by every size of it.
class FontFace {
public:
    static std::shared_ptr<FontFace> Load(const std::string& file, std::string& error);
    ~FontFace();
    const stbtt_fontinfo& Info() const { return *info; }

private:
    std::vector<unsigned char> data;
    std::unique_ptr<stbtt_fontinfo> info;
};

struct Glyph {
    float u0, v0, u1, v1;    // atlas coordinates
    float xOff, yOff;        // pixels from the pen (y down, from the baseline)
    float width, height;     // pixels
    float advance;           // pixels
};

class FontAtlas {
public:
    static constexpr int Size = 1024;
    FontAtlas(std::shared_ptr<FontFace> face, float pixelHeight);

    const Glyph& Get(uint32_t codepoint);
    float Ascent() const { return ascent; }
    float LineHeight() const { return lineHeight; }
    float Kerning(uint32_t a, uint32_t b) const;
    const std::vector<uint8_t>& Pixels() const { return pixels; }
    // Set when glyphs were added since the last upload.
    bool Dirty() const { return dirty; }
    void ClearDirty() { dirty = false; }

private:
    std::shared_ptr<FontFace> face;
    float scale, ascent, lineHeight;
    std::vector<uint8_t> pixels;
    std::unordered_map<uint32_t, Glyph> glyphs;
    int penX = 1, penY = 1, rowHeight = 0;
    bool dirty = true;
};

// A line of laid-out text: code points [begin, end) and its width in pixels.
struct TextLine {
    size_t begin, end;
    float width;
};

// Breaks `text` into lines at '\n' and, past `maxWidth` pixels, at the last space.
// A word longer than the width stays whole on its own line.
void LayoutLines(FontAtlas& font, const std::vector<uint32_t>& text, float maxWidth, std::vector<TextLine>& out);

}  // namespace engine
