#pragma once
// The 3D view of the main camera: picks the lights the quality level affords
// and the faces they reach (FaceLights), renders the shadow map (ShadowPass),
// leaves out what cannot be seen, and draws the rest
// nearest first in as few calls as it can (see VertexStream): meshes that
// share a texture and a set of lights go in one call. Every mesh is copied
// into the stream each frame, which is cheap for the few thousand vertices
// of a house built of primitives and props of a few hundred triangles (the
// static models, under 2000 each); a large imported model would want a
// buffer of its own, as the skinned figures have.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/Color.h"
#include "engine/render/CellVisibility.h"
#include "engine/render/Gl.h"
#include "engine/render/FaceLights.h"
#include "engine/render/SkinnedMeshes.h"
#include "engine/render/Mesh.h"
#include "engine/render/ScenePrograms.h"
#include "engine/render/ShadowPass.h"
#include "engine/render/VertexStream.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class TextureCache;

class SceneRenderer {
public:
    SceneRenderer(const std::string& shaderFolder, TextureCache& textures);
    ~SceneRenderer();
    bool Ready() const { return ready; }
    const std::string& Error() const { return error; }

    // Gathers this frame's view for a picture of `width` x `height` pixels and
    // renders the shadow map (the framebuffer binding is left changed).
    void Prepare(int width, int height);
    // The colour the view is cleared to: the fog's, else the camera's background.
    Color Background() const { return background; }
    // Draws what Prepare gathered into the bound, cleared framebuffer.
    void Draw();
    // Builds every lit program the current quality level can ask for with the
    // scenes' lights (on or off) and reads every mesh's texture; returns how
    // many programs were new. With a budget above 0 it stops once about that
    // many milliseconds have gone, `*finished` false; the next call goes on.
    size_t BuildPrograms(double budgetMs = 0, bool* finished = nullptr);
    // Once they are all built, the next frames draw with each of them once (see
    // WarmUp), within the same budget a frame; true when that is done too.
    bool WarmedUp() const { return warmPrograms.empty() && !warmPending; }
    // The lit programs (the renderer holds their building back while they are primed).
    ScenePrograms& Programs() { return programs; }
    // The sampler of the colour textures (`normal`: of the normal maps) as the level sets it.
    GLuint LevelSampler(bool normal) {
        UpdateSampler();
        return normal ? normalSampler : sampler;
    }
    // Frees the buffers of meshes nobody holds any more.
    void Prune();
    void Release();

    // Flat: every mesh in its plain colour, without lights, shadows, fog or
    // textures. What the geometry alone costs, for the benchmarks.
    void SetFlat(bool on) { flat = on; }

    // What the last Prepare gathered, for tests and benchmarks.
    size_t DrawCalls() const { return groups.size(); }
    size_t VisibleObjects() const { return objects.size(); }
    // Objects in view that the scene's cells showed could not be seen through its openings.
    size_t HiddenByCells() const { return hiddenByCells; }
    // Draws the last Draw left for a later frame because their programs were held back (being
    // primed elsewhere for them). Draws only spread over frames by the first-draw budget are not
    // counted: those come within a frame or two, and waiting for them kept a launch with a stored
    // level at the loading screen 200 to 400 ms longer.
    int HeldDraws() const { return heldDraws; }

    // Asked before the shadow map is drawn (`Shadows`, with the skinned figures' program too when
    // `skinned`) and before the decals are (with their textures): false leaves the pass out of
    // this frame (counted as a held draw), its programs being made ready elsewhere for that
    // state. Without one every pass is drawn.
    enum class Pass { Shadows, Decals };
    using PassGate = std::function<bool(Pass pass, bool skinned, const std::vector<GLuint>& textures)>;
    void SetPassGate(PassGate g) { passGate = std::move(g); }
    const ShadowPass& Shadows() const { return shadow; }
    const std::string& DecalVertexSource() const { return decalVertex; }
    const std::string& DecalFragmentSource() const { return decalFragment; }

private:
    using Patch = FaceLights::Patch;
    struct MeshData {
        std::shared_ptr<const Mesh> mesh;
        Vector3 center;  // bounding sphere in the mesh's own space
        float radius = 0;
        CellVisibility::Box box;  // and box
        std::vector<Patch> patches;
    };
    struct Object {  // a mesh in view this frame
        MeshRenderer* renderer;
        MeshData* mesh;
        glm::mat4 model;
        int64_t vertexBase;  // where its vertices are in the stream; -1 before they are added
    };
    static constexpr uint32_t WholeMesh = ~0u;
    struct Visible {  // a patch of an object in view
        uint32_t object;
        uint32_t patch;  // or WholeMesh
        float distance;
        uint32_t lightMask;  // which of the frame's lights reach it
        GLuint texture;      // 0: untextured
        GLuint normalMap;    // 0: none (untextured, or the level shows no bumps)
        uint32_t scissor;    // into `scissors`; 0: the whole picture
        uint32_t group;
    };
    struct Group {
        uint32_t lightMask;
        GLuint texture, normalMap;
        uint32_t scissor;
        uint32_t firstIndex, indexCount;
    };
    // What puts patches into one call: the same textures, the same lights and the same part of the picture.
    struct GroupKey {
        GLuint texture, normalMap;
        uint32_t lightMask, scissor;
        bool operator==(const GroupKey&) const = default;
    };
    struct GroupKeyHash {
        size_t operator()(const GroupKey& k) const {
            return std::hash<uint64_t>()((static_cast<uint64_t>(k.texture) << 32 | k.normalMap) * 0x9E3779B97F4A7C15ull ^
                                         (static_cast<uint64_t>(k.scissor) << 32 | k.lightMask));
        }
    };
    // The pixels outside which an object in a room seen through a doorway cannot show, as an index into `scissors`.
    uint32_t ScissorOf(const CellVisibility::Rect& part);
    // Decals in view, drawn after the lit meshes: the renderer and where it is.
    struct DecalObject {
        MeshRenderer* renderer;
        MeshData* mesh;
        glm::mat4 model;
        GLuint texture;
    };
    struct DecalCall {
        GLuint texture;
        uint32_t firstIndex, indexCount;
    };

    MeshData& Data(const std::shared_ptr<const Mesh>& mesh);
    void Gather(const glm::mat4& viewProj, const Vector3& eye);
    void BuildGroups();
    void DrawGroup(const Group& group, ScenePrograms::Program*& current);
    void CountFirstDraw();
    void WarmUp();
    // Binds the program for a set of the frame's lights with their uniforms; null if the driver refused it.
    ScenePrograms::Program* UseLights(uint32_t lightMask, bool textured, bool skinned, bool normalMapped, ScenePrograms::Program*& current);
    void DrawDecals();
    void GatherSkinned(const glm::mat4& viewProj, const Vector3& eye);
    void SetFrameUniforms(ScenePrograms::Program& program);
    void UpdateSampler();

    TextureCache& textures;
    bool ready = false;
    std::string error;
    ScenePrograms programs;
    ShadowPass shadow;
    Shader decalProgram;  // decal.vert, decal.frag
    std::string decalVertex, decalFragment;
    PassGate passGate;
    std::vector<GLuint> decalTextures;  // this frame's, each once (for the gate)
    GLint decalViewProj = -1, decalCameraPos = -1, decalFogDensity = -1;
    std::unordered_map<const Mesh*, MeshData> meshes;
    VertexStream stream;
    SkinnedMeshes skinned;
    std::vector<std::pair<uint32_t, uint32_t>> skinnedInView;  // item of `skinned`, the lights that reach it

    // This frame.
    unsigned long frame = 0;
    bool hasCamera = false;
    Color background = Color::Black();
    glm::mat4 viewProj{1.0f}, shadowMatrix{1.0f};
    float eye[3] = {0, 0, 0};
    Color ambient = Color::Black(), fogColor = Color::Black();
    float fogDensity = 0;
    FaceLights faceLights;
    int shadowLight = -1;  // index into lights, or -1
    ScenePrograms::ShadowMode shadowMode = ScenePrograms::ShadowMode::None;
    CellVisibility cells, lightCells;  // what the camera sees, what the shadow's light sees
    size_t hiddenByCells = 0;
    int pictureWidth = 1, pictureHeight = 1;
    std::vector<std::array<GLint, 4>> scissors;  // x, y, width, height; the first is the whole picture
    std::vector<Object> objects;
    std::vector<Visible> visible;
    std::vector<Group> groups;
    std::unordered_map<GroupKey, uint32_t, GroupKeyHash> groupOf;  // textures and lights to the group's place
    std::vector<DecalObject> decals;
    std::vector<DecalCall> decalCalls;

    bool flat = false;
    // Programs still to be drawn with once in the real pass (and the scenes' textures they are drawn with).
    std::vector<ScenePrograms::Program*> warmPrograms;
    std::vector<GLuint> warmTextures;
    GLuint warmNormal = 0;     // the normal map the normal-mapped programs are warmed with
    bool warmPending = false;  // building, so the list is not made yet
    uint32_t warmFirst = 0;    // where in the stream the warm-up's empty triangle is
    double warmBudgetMs = 0;
    // This frame's draws with programs never drawn with before, while the level's are being made.
    int firstDraws = 0;
    int heldDraws = 0;
    double firstDrawSeconds = 0, firstDrawSince = -1;
    // How surface textures are read: wrapping, mipmaps and anisotropy of the
    // current quality level (the textures' own settings are the UI's).
    GLuint sampler = 0, normalSampler = 0;  // the colour textures' and the normal maps'
    int samplerFilter = -1, samplerAnisotropy = -1;
    float maxAnisotropy = 0;  // 0: the driver has none
};

}  // namespace engine
