#pragma once
// Draws the UI system's draw list over the 3D view: images, raw images and
// text as batched quads in window pixels, turned where an element's
// transform is rotated and shrunk where the layout does not fit the screen.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/FontAtlas.h"
#include "engine/render/Shader.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/UiSystem.h"

namespace engine {

class Text;

class UiRenderer {
public:
    // Loads its shaders from `shaderFolder`; check Ready().
    explicit UiRenderer(const std::string& shaderFolder);
    ~UiRenderer();
    bool Ready() const { return ready; }
    const std::string& Error() const { return error; }

    void Draw(const std::vector<UiDrawItem>& items, int screenWidth, int screenHeight);
    TextureCache& Textures() { return textures; }

    // Asked before each batch is drawn with `texture` read through `sampler` (0: the texture's
    // own filtering): false leaves the batch out of this frame (its program is being made
    // ready elsewhere for that texture). Without one every batch is drawn.
    using Gate = std::function<bool(GLuint texture, GLuint sampler)>;
    void SetGate(Gate g) { gate = std::move(g); }
    // Whether the last Draw left a batch out.
    bool Held() const { return held; }
    // Its program's sources, for building it elsewhere too (without the #version line).
    const std::string& VertexSource() const { return vertexSource; }
    const std::string& FragmentSource() const { return fragmentSource; }
    // A vertex is this many floats: where, texture coordinates and colour.
    static constexpr int FloatsPerVertex = 8;
    // Points the bound vertex array's attributes into the bound buffer of UI vertices.
    static void DescribeAttributes();

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    struct Atlas {
        std::unique_ptr<FontAtlas> atlas;
        GLuint texture = 0;
        unsigned long lastUsed = 0;
    };
    // Sizes change with the window; atlases no text used this frame go once there are many.
    void DropUnusedAtlases();
    // An upright quad in window pixels, placed by `place` (window pixels too) unless that is the identity.
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c);
    // A framed picture of `tw` x `th` pixels over `px`: its `border` pixels at each edge
    // drawn `drawn` pixels wide (at most half the rectangle), the middle stretched.
    void Sliced(const UiRect& px, float border, float drawn, int tw, int th, const Color& c);
    // `magnified`: the picture is drawn at least as large as it is, so its smaller
    // levels are never read and it samples through `magnifier` (see Draw).
    void Use(GLuint texture, bool glyphs, bool magnified = false);
    void Flush();
    void DrawText(const Text& text, const UiRect& px, float scale, Color color);
    Atlas* AtlasFor(const std::string& fontFile, int pixelSize);

    bool ready = false;
    std::string error;
    std::string vertexSource, fragmentSource;
    Shader shader;
    Gate gate;
    bool held = false;
    GLuint vao = 0, vbo = 0;
    TextureCache textures;
    std::vector<Vertex> vertices;
    UiMatrix place;  // of the item being drawn, in window pixels
    GLuint magnifier = 0;  // a sampler without the smaller levels
    GLuint currentTexture = 0;
    bool currentGlyphs = false;
    bool currentMagnified = false;
    std::map<std::string, std::shared_ptr<FontFace>> faces;
    std::map<std::pair<std::string, int>, Atlas> atlases;
    std::vector<uint32_t> codepoints;
    std::vector<TextLine> lines;
    unsigned long drawCount = 0;
};

}  // namespace engine
