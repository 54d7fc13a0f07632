#pragma once
// Glyphs of one TrueType font at one pixel size, rasterised on first use into
// a single-channel atlas (CPU side; the UI renderer uploads what changed).
// Fonts are read with FreeType, which is made to take any font file, broken
// ones included: a font is an asset a user may swap.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace engine {

// A font file, shared by every size of it.
class FontFace {
public:
    // The font, or null with an error naming the file when it is no font FreeType can use.
    static std::shared_ptr<FontFace> Load(const std::string& file, std::string& error);
    // The same from the bytes of a font file (`label` names it in errors).
    static std::shared_ptr<FontFace> FromBytes(std::string bytes, const std::string& label, std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    FT_FaceRec_* Face() const { return face; }

private:
    FontFace() = default;
    std::string data;  // FreeType reads the face from here while it lives
    FT_LibraryRec_* library = nullptr;
    FT_FaceRec_* face = nullptr;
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
    // The index of a code point's glyph in the font, 0 when it has none.
    unsigned GlyphIndex(uint32_t codepoint) const;

    std::shared_ptr<FontFace> face;
    float scale = 0, ascent = 0, lineHeight = 0;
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
