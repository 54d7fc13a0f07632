/*
 * Turns a list of UI items into textured triangles and draws them in list order, later items over
 * earlier ones. Draw works out each item's pixel rectangle, placement and texture; Quad, Sliced
 * and DrawText then add vertices to one shared batch. Use names the texture and mode those
 * vertices need and flushes the batch when either changes, so it has to be called before the
 * vertices are added. Flush relies on the program, vertex array and buffer that Draw has bound.
 * Glyph atlases are kept per font file and pixel size, and trimmed at the end of Draw.
 */
#include "engine/render/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Assets.h"
#include "engine/core/GuardedFile.h"
#include "engine/core/Log.h"
#include "engine/render/Utf8.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {
// The largest rectangle of this width-to-height ratio centred in `r`.
UiRect FitInside(const UiRect& r, float aspect) {
    // Tries the full width first and falls back to the full height. A square picture in 200 x 100
    // gets h = 200, too tall, so it becomes 100 x 100, moved 50 to the right.
    float w = r.width, h = r.width / aspect;
    if (h > r.height) {
        h = r.height;
        w = h * aspect;
    }
    return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

// A placement in canvas units (y up) as the same placement in window pixels (y down).
UiMatrix InPixels(const UiMatrix& m, float scale, float screenHeight) {
    // Read from the right: pixel to canvas, the placement there, then back to pixels. With scale 2
    // and height 600, pixel y 100 is canvas y 300 - 50 = 250, and without a turn it returns to 600
    // - 500 = 100.
    UiMatrix toCanvas{1 / scale, 0, 0, -1 / scale, 0, screenHeight / scale};
    UiMatrix toPixels{scale, 0, 0, -scale, 0, screenHeight};
    return toPixels * m * toCanvas;
}

std::string ReadFile(const std::string& path) {
    std::string text, error;
    // A missing shader shows as a compile error naming it.
    if (!ReadGuarded(path, FileKind::Shader, text, error)) Log::Error(error);
    return text;
}
}  // namespace

// Either early return leaves `ready` false and the GL names 0, so Draw does nothing and the
// destructor has nothing of these to delete.
UiRenderer::UiRenderer(const std::string& folder) {
    vertexSource = ReadFile(folder + "/ui.vert");
    fragmentSource = ReadFile(folder + "/ui.frag");
    if (vertexSource.empty() || fragmentSource.empty()) {
        error = "UI shaders missing in " + folder;
        return;
    }
    if (!shader.Build(vertexSource, fragmentSource, error)) return;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The vertex array records the buffer bound at this moment along with the layout, so both must
    // be bound first.
    DescribeAttributes();
    glBindVertexArray(0);
    glGenSamplers(1, &magnifier);
    glSamplerParameteri(magnifier, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(magnifier, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(magnifier, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(magnifier, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Room for 1024 quads of six vertices; a larger batch still works, as the vector grows.
    vertices.reserve(6 * 1024);
    ready = true;
}

UiRenderer::~UiRenderer() {
    // A font that failed to load has an entry with texture 0, which glDeleteTextures ignores.
    for (auto& [k, a] : atlases) glDeleteTextures(1, &a.texture);
    if (magnifier) glDeleteSamplers(1, &magnifier);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
}

void UiRenderer::DescribeAttributes() {
    // The byte offsets below are written out by hand: position at 0, texture coordinates at 8,
    // colour at 16, 32 bytes in all. A change to Vertex has to be repeated here and in
    // FloatsPerVertex.
    static_assert(sizeof(Vertex) == FloatsPerVertex * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(16));
}

void UiRenderer::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c) {
    Vertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a};
    Vertex d{x1, y1, u1, v1, c.r, c.g, c.b, c.a}, e{x0, y1, u0, v1, c.r, c.g, c.b, c.a};
    // The corners are moved one by one, so a turned element can share a batch with upright ones.
    if (!place.IsIdentity()) {
        for (Vertex* v : {&a, &b, &d, &e}) {
            Vector2 p = place.Apply({v->x, v->y});
            v->x = p.x;
            v->y = p.y;
        }
    }
    // Two triangles, a-b-d and a-d-e, sharing the diagonal from a to d.
    vertices.insert(vertices.end(), {a, b, d, a, d, e});
}

void UiRenderer::Sliced(const UiRect& px, float border, float drawn, int tw, int th, const Color& c) {
    // The size on screen and the share of the picture are limited separately. For a border of 10
    // in a picture 40 wide, bu = 0.25; drawn 30 wide in a rectangle of 50, b becomes 25 and the
    // middle column has no width, so the loop leaves it out. `tw` and `th` must not be 0.
    const float b = std::min({drawn, px.width / 2, px.height / 2});
    const float bu = std::min(border / static_cast<float>(tw), 0.5f), bv = std::min(border / static_cast<float>(th), 0.5f);
    const float xs[4] = {px.x, px.x + b, px.XMax() - b, px.XMax()}, ys[4] = {px.y, px.y + b, px.YMax() - b, px.YMax()};
    const float us[4] = {0, bu, 1 - bu, 1}, vs[4] = {0, bv, 1 - bv, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j]) Quad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], c);
}

void UiRenderer::Use(GLuint texture, bool glyphs, bool magnified) {
    if (texture == currentTexture && glyphs == currentGlyphs && magnified == currentMagnified) return;
    // The waiting vertices belong to the old texture and mode, so they must go out before these
    // are replaced.
    Flush();
    currentTexture = texture;
    currentGlyphs = glyphs;
    currentMagnified = magnified;
}

void UiRenderer::Flush() {
    if (vertices.empty()) return;
    // A refused batch is thrown away, not kept for later; `held` tells the caller that this frame
    // is incomplete.
    if (gate && !gate(currentTexture, currentMagnified ? magnifier : 0)) {
        held = true;
        vertices.clear();
        return;
    }
    glBindTexture(GL_TEXTURE_2D, currentTexture);
    glBindSampler(0, currentMagnified ? magnifier : 0);
    glUniform1i(shader.Uniform("uGlyphs"), currentGlyphs ? 1 : 0);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    vertices.clear();
}

UiRenderer::Atlas* UiRenderer::AtlasFor(const std::string& file, int px) {
    auto key = std::make_pair(file, px);
    auto it = atlases.find(key);
    if (it != atlases.end()) {
        // Marks the atlas as used by this Draw, which keeps DropUnusedAtlases from deleting it.
        // The returned pointer holds while others are added, since map entries do not move.
        it->second.lastUsed = drawCount;
        return it->second.atlas ? &it->second : nullptr;
    }
    // A font that does not load is tried, and reported, once, not once for each size.
    auto [faceAt, firstTime] = faces.try_emplace(file);
    auto& face = faceAt->second;
    if (firstTime) {
        std::string err;
        face = FontFace::Load(file, err);
        if (!face) Log::Error(err);
    }
    // The entry is made even without a face, so the next request for this font and size ends at
    // the lookup above.
    Atlas& a = atlases[key];
    a.lastUsed = drawCount;
    if (!face) return nullptr;
    a.atlas = std::make_unique<FontAtlas>(face, static_cast<float>(px));
    glGenTextures(1, &a.texture);
    glBindTexture(GL_TEXTURE_2D, a.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Only allocates the storage; DrawText uploads the glyphs once the atlas reports itself dirty.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::Size, FontAtlas::Size, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    return &a;
}

void UiRenderer::DrawText(const Text& text, const UiRect& r, float scale, Color color) {
    // Glyphs are made at their size on screen rather than stretched: font size 18 at scale 1.5
    // asks for an atlas of 27 pixels. The limits 4 and 256 hold for extreme scales too.
    int px = std::clamp(static_cast<int>(std::lround(static_cast<float>(text.FontSize) * scale)), 4, 256);
    Atlas* a = AtlasFor(Assets::File(text.Font), px);
    if (!a) return;
    Use(a->texture, true);
    FontAtlas& f = *a->atlas;
    DecodeUtf8(text.GetText(), codepoints);
    LayoutLines(f, codepoints, r.width, lines);
    float total = f.LineHeight() * static_cast<float>(lines.size());
    // `y` is the baseline, not the top of the line, hence the ascent. Text taller than its
    // rectangle makes the spare height negative, and the alignment then shares out the overflow.
    float y = r.y + (r.height - total) * AnchorDown(text.Alignment) + f.Ascent();
    for (const TextLine& line : lines) {
        float x = r.x + (r.width - line.width) * AnchorX(text.Alignment);
        for (size_t i = line.begin; i < line.end; ++i) {
            Glyph g = f.Get(codepoints[i]);
            if (g.width > 0) {
                // Each glyph is set on whole pixels, while `x` keeps its fraction so that rounding
                // errors do not add up along the line.
                float gx = std::round(x + g.xOff), gy = std::round(y + g.yOff);
                Quad(gx, gy, gx + g.width, gy + g.height, g.u0, g.v0, g.u1, g.v1, color);
            }
            x += g.advance;
        }
        y += f.LineHeight();
    }
    if (f.Dirty()) {  // the batch is drawn later, after this upload
        glBindTexture(GL_TEXTURE_2D, a->texture);
        // One byte per texel: GL's default alignment of 4 would expect padded rows whenever the
        // width is not a multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FontAtlas::Size, FontAtlas::Size, GL_RED, GL_UNSIGNED_BYTE, f.Pixels().data());
        f.ClearDirty();
    }
}

void UiRenderer::DropUnusedAtlases() {
    constexpr size_t Keep = 12;
    if (atlases.size() <= Keep) return;
    std::erase_if(atlases, [this](auto& kv) {
        // Beyond 12 atlases, all that this Draw did not use go, even if fewer than 12 remain. It
        // must run after the last Flush, since waiting vertices may refer to an atlas texture.
        if (kv.second.lastUsed == drawCount) return false;
        if (kv.second.texture) glDeleteTextures(1, &kv.second.texture);
        return true;
    });
}

void UiRenderer::Draw(const std::vector<UiDrawItem>& items, int w, int h) {
    held = false;
    if (!ready) return;
    ++drawCount;
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    shader.Use();
    glUniform2f(shader.Uniform("uScreen"), static_cast<float>(w), static_cast<float>(h));
    glUniform1i(shader.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    currentTexture = 0;
    for (const UiDrawItem& item : items) {
        Color c = item.graphic->DrawColor();
        // Invisible items are left out before their picture or font is loaded.
        if (c.a <= 0) continue;
        // Canvas units (y up) to window pixels (y down).
        UiRect px{item.rect.x * item.scale, static_cast<float>(h) - item.rect.YMax() * item.scale,
                  item.rect.width * item.scale, item.rect.height * item.scale};
        place = item.place.IsIdentity() ? UiMatrix::Identity() : InPixels(item.place, item.scale, static_cast<float>(h));
        if (auto* text = dynamic_cast<const Text*>(item.graphic)) {
            DrawText(*text, px, item.scale, c);
            continue;
        }
        GLuint tex = textures.White();
        bool magnified = false;
        if (auto* img = dynamic_cast<const Image*>(item.graphic)) {
            if (!img->Sprite.Empty()) {
                std::string file = Assets::File(img->Sprite);
                tex = textures.File(file);
                int tw = 0, th = 0;
                textures.FileSize(file, tw, th);
                // An unreadable picture reports 0 x 0; the size tests here and below avoid
                // dividing by it, and the item is drawn as a plain white-textured quad.
                if (img->PreserveAspect && tw > 0 && th > 0) px = FitInside(px, static_cast<float>(tw) / static_cast<float>(th));
                if (img->Border > 0 && tw > 0 && th > 0) {
                    Use(tex, false);
                    Sliced(px, img->Border, img->Border * item.scale, tw, th, c);
                    continue;
                }
                // A picture drawn larger than it is (a vignette over the whole view) reads
                // only its full-size level: the same pixels, but a software rasteriser then
                // no longer works out a level for every pixel, a third of what a
                // full-window picture costs it.
                magnified = item.place.IsIdentity() && tw > 0 && th > 0 && px.width >= static_cast<float>(tw) &&
                            px.height >= static_cast<float>(th);
            }
        } else if (auto* raw = dynamic_cast<const RawImage*>(item.graphic)) {
            // Live pixels take precedence over a texture file named on the same item.
            if (raw->Pixels()) tex = textures.Pixels(raw->Pixels());
            else if (!raw->Texture.Empty()) tex = textures.File(Assets::File(raw->Texture));
        }
        Use(tex, false, magnified);
        Quad(px.x, px.y, px.XMax(), px.YMax(), 0, 0, 1, 1, c);
    }
    Flush();
    // A sampler left bound to unit 0 would override the filtering of whatever texture is drawn
    // there next.
    glBindSampler(0, 0);
    currentMagnified = false;
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    DropUnusedAtlases();
}

}  // namespace engine
