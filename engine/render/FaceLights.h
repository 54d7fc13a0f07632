#pragma once
// The lights of a frame and which of them reach each face of a mesh. A frame
// takes the lights its quality level affords (every directional one and the
// nearest others) and packs them the way the lit programs read them; a face
// (a patch) then gets only those in reach of it, in front of its plane and,
// for a spot light, inside the cone. A light behind a flat face's plane cannot
// light any of it, so each face of a box gets only the lights in front of it.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/render/ScenePrograms.h"

namespace engine {

class Light;

class FaceLights {
public:
    // A part of a mesh that is lit as one: a flat face (all its triangles in
    // one plane, with that plane's normal at every corner), or, for a mesh
    // that is not made of a few flat faces, the whole mesh.
    struct Patch {
        std::vector<uint32_t> indices;  // its triangles, in the mesh's index numbers
        glm::vec3 center{0.0f};         // bounding sphere in the mesh's own space
        float radius = 0;
        bool flat = false;
        glm::vec3 normal{0.0f}, point{0.0f};  // when flat: the plane, in the mesh's own space
    };
    // A mesh's faces, or the whole mesh as one patch.
    static std::vector<Patch> Split(const Mesh& mesh);

    // This frame's lights around the eye at `at`, at the current quality level.
    void Pick(const Vector3& at);
    void Clear() { lights.clear(); }
    // Which of the frame's lights reach a patch of an object moved by `model`
    // (its bounding sphere's centre already moved to `center`), one bit each.
    uint32_t Reaching(const Patch& patch, const glm::vec3& center, const glm::mat4& model, const glm::mat3& normalMatrix,
                      float scale) const;

    const std::vector<Light*>& Lights() const { return lights; }
    size_t Count() const { return lights.size(); }
    // Packed for the programs: position (w 0: a directional light, xyz the way
    // towards it), direction (w one over the range squared), colour (w the
    // cone's scale) and the cone's bias.
    const float* Position(size_t i) const { return lightPos.data() + i * 4; }
    const float* Direction(size_t i) const { return lightDir.data() + i * 4; }
    const float* Colour(size_t i) const { return lightColor.data() + i * 4; }
    float ConeBias(size_t i) const { return lightConeBias[i]; }
    bool Directional(size_t i) const { return lightPos[i * 4 + 3] == 0; }
    bool HasCone(size_t i) const { return lightOuterCos[i] > -1; }

private:
    void Pack(size_t slot, const Light& light);

    std::vector<Light*> lights;
    std::vector<std::pair<float, Light*>> localLights;
    std::array<float, ScenePrograms::MaxLights * 4> lightPos{}, lightDir{}, lightColor{};
    std::array<float, ScenePrograms::MaxLights> lightConeBias{};
    std::array<float, ScenePrograms::MaxLights> lightOuterCos{};  // a spot light's cone edge; -2 for other lights
};

}  // namespace engine
