#include "engine/render/FaceLights.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Light.h"
#include "engine/render/QualitySettings.h"

namespace engine {

std::vector<FaceLights::Patch> FaceLights::Split(const Mesh& mesh) {
    // More faces than a box has are not worth a light list each.
    constexpr size_t MaxFlatPatches = 8;
    const std::vector<float>& p = mesh.positions;
    const size_t n = mesh.VertexCount();
    auto at = [&](uint32_t i) { return glm::vec3(p[i * 3], p[i * 3 + 1], p[i * 3 + 2]); };
    const bool hasNormals = mesh.normals.size() >= n * 3;
    std::vector<Patch> patches;
    bool split = hasNormals && mesh.indices.size() % 3 == 0;
    for (size_t t = 0; split && t < mesh.indices.size(); t += 3) {
        const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        auto normalAt = [&](uint32_t i) { return glm::normalize(glm::vec3(mesh.normals[i * 3], mesh.normals[i * 3 + 1], mesh.normals[i * 3 + 2])); };
        glm::vec3 normal = glm::cross(at(b) - at(a), at(c) - at(a));
        if (glm::length(normal) < 1e-12f) {  // a sliver has no plane of its own: keep the mesh whole
            split = false;
            continue;
        }
        normal = glm::normalize(normal);
        if (glm::dot(normal, normalAt(a)) < 0) normal = -normal;  // the side the mesh calls outside
        // The shader lights by the corners' normals: they must all be the plane's.
        for (uint32_t i : {a, b, c})
            if (!(glm::dot(normalAt(i), normal) >= 0.9999f)) split = false;  // also a corner without a normal
        auto same = std::find_if(patches.begin(), patches.end(), [&](const Patch& q) {
            return glm::dot(q.normal, normal) > 0.9999f && std::abs(glm::dot(q.normal, at(a) - q.point)) < 1e-4f;
        });
        if (same == patches.end()) {
            if (patches.size() == MaxFlatPatches) split = false;
            patches.push_back({{}, glm::vec3(0.0f), 0, true, normal, at(a)});
            same = patches.end() - 1;
        }
        same->indices.insert(same->indices.end(), {a, b, c});
    }
    if (!split || patches.empty()) patches = {Patch{mesh.indices}};
    for (Patch& patch : patches) {
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (uint32_t i : patch.indices) lo = glm::min(lo, at(i)), hi = glm::max(hi, at(i));
        patch.center = (lo + hi) * 0.5f;
        for (uint32_t i : patch.indices) patch.radius = std::max(patch.radius, glm::length(at(i) - patch.center));
    }
    return patches;
}

// The lights this level can afford: every directional one, and the nearest
// others. The near ones come first, since only the first few of an object's
// lights add highlights at the cheaper levels: the flashlight is nearest of all.
void FaceLights::Pick(const Vector3& at) {
    const RenderQualityLevel& q = QualitySettings::Current();
    lights.clear();
    localLights.clear();
    size_t directional = 0;
    for (Light* l : Light::All()) {
        if (!l->IsActiveAndEnabled() || l->Intensity <= 0) continue;
        if (l->LightType == Light::Type::Directional) ++directional;
        else localLights.push_back({Vector3::Distance(l->GetTransform().Position(), at) - l->Range, l});
    }
    directional = std::min<size_t>(directional, ScenePrograms::MaxLights);
    std::sort(localLights.begin(), localLights.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < localLights.size() && static_cast<int>(i) < q.maxLights && lights.size() + directional < ScenePrograms::MaxLights; ++i)
        lights.push_back(localLights[i].second);
    for (Light* l : Light::All())
        if (l->IsActiveAndEnabled() && l->Intensity > 0 && l->LightType == Light::Type::Directional && lights.size() < ScenePrograms::MaxLights)
            lights.push_back(l);
    for (size_t i = 0; i < lights.size(); ++i) Pack(i, *lights[i]);
}

// One formula for every kind of light (see scene.frag): a directional light is
// a "position" with w 0 that never fades; a point light is a cone wider than any direction.
void FaceLights::Pack(size_t slot, const Light& l) {
    const Vector3 p = l.GetTransform().Position(), f = l.GetTransform().Forward();
    float* P = lightPos.data() + slot * 4;
    float* D = lightDir.data() + slot * 4;
    float* C = lightColor.data() + slot * 4;
    const bool directional = l.LightType == Light::Type::Directional;
    if (directional) P[0] = -f.x, P[1] = -f.y, P[2] = -f.z, P[3] = 0;
    else P[0] = p.x, P[1] = p.y, P[2] = p.z, P[3] = 1;
    const float range = std::max(l.Range, 1e-4f);
    D[0] = f.x, D[1] = f.y, D[2] = f.z, D[3] = directional ? 0 : 1.0f / (range * range);
    C[0] = l.Color.r * l.Intensity, C[1] = l.Color.g * l.Intensity, C[2] = l.Color.b * l.Intensity;
    if (l.LightType == Light::Type::Spot) {
        // Dark at the cone's edge, full strength from three quarters of its half-angle in.
        float half = glm::radians(l.SpotAngle * 0.5f);
        float outer = std::cos(half), inner = std::max(std::cos(half * 0.75f), outer + 1e-4f);
        C[3] = 1.0f / (inner - outer);
        lightConeBias[slot] = -outer * C[3];
        lightOuterCos[slot] = outer;
    } else {
        C[3] = 0;
        lightConeBias[slot] = 1;
        lightOuterCos[slot] = -2;
    }
}

// Which of the frame's lights can reach a patch of an object moved by
// `model` (its bounding sphere's centre already moved to `c`): within reach of its bounding sphere, inside a spot light's cone,
// and in front of a flat patch's plane (a light behind it, or past its reach
// from the plane, adds nothing to any of its pixels). Packed positions: w 0
// is a directional light, xyz then the way towards it.
uint32_t FaceLights::Reaching(const Patch& patch, const glm::vec3& c, const glm::mat4& model, const glm::mat3& normalMatrix,
                               float scale) const {
    const float radius = patch.radius * scale;
    glm::vec3 normal(0.0f), point(0.0f);
    if (patch.flat) {
        normal = glm::normalize(normalMatrix * patch.normal);
        point = glm::vec3(model * glm::vec4(patch.point, 1.0f));
    }
    uint32_t mask = 0;
    for (size_t i = 0; i < lights.size(); ++i) {
        const float* P = lightPos.data() + i * 4;
        const glm::vec3 lp(P[0], P[1], P[2]);
        if (P[3] == 0) {
            if (!patch.flat || glm::dot(normal, lp) > 0) mask |= 1u << i;
            continue;
        }
        const float range = lights[i]->Range;
        const glm::vec3 d = c - lp;
        const float distance = glm::length(d);
        if (distance >= range + radius) continue;
        if (patch.flat) {
            const float height = glm::dot(normal, lp - point);  // the light's height over the plane
            if (height <= 0 || height >= range) continue;
        }
        if (HasCone(i) && distance > radius) {
            // Outside the cone when the sphere's centre is further off the axis
            // than the cone's edge plus the sphere's own half angle s: compared
            // as cosines, cos(edge + s) = cos edge cos s - sin edge sin s.
            const float* D = lightDir.data() + i * 4;
            const float offAxis = glm::dot(d, glm::vec3(D[0], D[1], D[2])) / distance;
            const float cosEdge = lightOuterCos[i], sinEdge = std::sqrt(std::max(0.0f, 1 - cosEdge * cosEdge));
            const float sinS = radius / distance, cosS = std::sqrt(1 - sinS * sinS);
            const bool wider = cosEdge * sinS + sinEdge * cosS < 0;  // edge + s past a half turn: the sphere wraps round behind
            if (!wider && offAxis < cosEdge * cosS - sinEdge * sinS) continue;
        }
        mask |= 1u << i;
    }
    return mask;
}

}  // namespace engine
