#pragma once
// The engine's table of graphics quality levels, cheapest first, read from
// assets/render/quality.json. Each level sets the render scale, multisampling,
// how many lights shade a pixel, shadow maps, texture filtering and vsync; the renderer reads the
// current level every frame, so a change shows (and costs) at once.
#include <string>
#include <vector>

namespace engine {

// How surface textures are sampled where they are shrunk (the most of the
// screen): nearest (one texel of the nearest mipmap level), bilinear (four
// texels of the nearest level) or trilinear (four texels of each of the two
// nearest levels). Where a texture is magnified it is always blended. On a
// software rasteriser bilinear costs about as much as all the lights together.
enum class TextureFilter { Nearest, Bilinear, Trilinear };

// One row of the table. The game's graphics preset (QualityLevel, game/settings) names a row by its
// index and adds the view distance and frame rate.
struct RenderQualityLevel {
    std::string name;
    float renderScale = 1;   // 0.25 .. 1 of the window's pixels
    int msaa = 0;            // samples: 0, 2, 4 or 8
    bool edgeSmoothing = false;  // without msaa: edges smoothed in one pass over the finished picture (smooth.frag)
    int maxLights = 8;       // 0 .. 8 point and spot lights per pixel
    int specularLights = 8;  // 0 .. 8: how many of an object's lights, nearest first, add a highlight
    bool shadows = false;
    int shadowMapSize = 0;   // texels per side
    bool shadowFilter = false;
    TextureFilter textureFilter = TextureFilter::Bilinear;
    int anisotropy = 1;      // 1 (off) .. 16 samples along a slanted view, where the driver has it
    bool normalMaps = true;  // surfaces with a normal map show its bumps (a second texture read per pixel)
    bool vSync = false;
};

class QualitySettings {
public:
    static int GetQualityLevel();
    // Clamps to the table. `applyExpensiveChanges` is accepted for callers that
    // expect it; every change applies from the next frame on.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    static const RenderQualityLevel& Current();
    // False while the renderer is still building, a few a frame, the programs and textures
    // the current level and the open scenes need (after a scene load or a level change, with
    // the loading spread over frames); a frame then costs more than it will. Always true
    // without a renderer. What times frames (the graphics benchmark) waits for it.
    static bool Prepared() { return !preparing; }
    static void SetPreparing(bool value) { preparing = value; }
    // True while levels are only being tried (a benchmark stepping through them): the renderer
    // still builds each level's programs but does not draw every one of them once behind the bar,
    // which on a software driver costs seconds a level; what is drawn compiles when first drawn.
    static bool Trying() { return trying; }
    static void SetTrying(bool value) { trying = value; }
    // True while the picture is covered (a loading screen over the whole window): the renderer
    // may then draw a frame without what it is not ready to draw without a stall.
    static bool Covered() { return covered; }
    static void SetCovered(bool value) { covered = value; }
    // True when the last frame left out something of the view that it was still getting ready
    // (a program being compiled elsewhere): what covers the picture waits for it to be whole.
    static bool HeldBack() { return heldBack; }
    static void SetHeldBack(bool value) { heldBack = value; }
    static std::vector<std::string> Names();
    static int Count();

    // Replaces the table with the one in `file`; on failure keeps the old one and
    // returns false with the reason in `error`.
    static bool Load(const std::string& file, std::string& error);
    static bool Parse(const std::string& text, std::string& error);
    static std::string DefaultFile();

private:
    static inline bool preparing = false;
    static inline bool trying = false;
    static inline bool covered = false;
    static inline bool heldBack = false;
};

}  // namespace engine
