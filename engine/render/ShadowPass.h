#pragma once
// The shadow map of the one light that throws shadows: the depth of what the
// light sees, drawn from the light (a spot light's cone, or for a directional
// light a box around the camera), compared in the sampler by the lit programs.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Vector3.h"
#include "engine/render/Gl.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/VertexStream.h"

namespace engine {

class Light;
class MeshRenderer;
class CellVisibility;
class SkinnedMeshes;

class ShadowPass {
public:
    // Reads shadow.vert and shadow.frag from `folder`; false with the reason in `error`.
    bool Build(const std::string& folder, std::string& error);
    // A mesh's bounding sphere in its own space.
    using Bounds = std::function<std::pair<Vector3, float>(const std::shared_ptr<const Mesh>&)>;
    // Draws the depth of every caster `light` sees into a `mapSize` map
    // (blended four texels at a time when `filter`), with the frame's skinned figures
    // when given. With the scene's `cells`, a light with a place (not a
    // directional one) leaves out what it cannot see through their openings:
    // what it cannot see throws no shadow. The framebuffer binding is left changed.
    void Render(const Light& light, const Vector3& eye, int mapSize, bool filter, const Bounds& bounds,
                SkinnedMeshes* skinned = nullptr, CellVisibility* cells = nullptr);
    // World to the map's clip space, as the last Render drew it.
    const glm::mat4& Matrix() const { return matrix; }
    GLuint Texture() const { return tex; }
    int Size() const { return mapTexels; }
    // Makes the map (or its filter) as Render would, without drawing into it.
    void EnsureMap(int size, bool filtered);
    void Release();
    // Its programs' sources (without the #version line); the skinned one has SkinnedDefine in front.
    static constexpr const char* SkinnedDefine = "#define SKINNED 1\n";
    const std::string& VertexSource() const { return vertexSource; }
    const std::string& FragmentSource() const { return fragmentSource; }

private:
    struct Caster {
        MeshRenderer* renderer;
        const Mesh* mesh;
        float distance;
    };
    std::string vertexSource, fragmentSource;
    Shader shader, skinnedShader;  // the second bends a skinned figure's rest pose (SKINNED 1)
    VertexStream casterStream;
    std::vector<Caster> casters;
    glm::mat4 matrix{1.0f};
    GLuint fbo = 0, tex = 0;
    int mapTexels = 0;
    bool mapBlended = false;
};

}  // namespace engine
