#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/GuardedFile.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

glm::mat4 ModelOf(const Transform& t) {
    float m[16];
    t.LocalToWorld(m);
    return glm::make_mat4(m);
}

glm::mat4 EyeView(const Transform& t) {
    float m[16];
    Camera::EyeViewMatrix(t, m);
    return glm::make_mat4(m);
}

// The six planes of what a view-projection matrix can see.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        for (int i = 0; i < 3; ++i) {
            planes[i * 2] = glm::row(m, 3) + glm::row(m, i);
            planes[i * 2 + 1] = glm::row(m, 3) - glm::row(m, i);
        }
    }
    bool Outside(const Vector3& c, float radius) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), glm::vec3(c.x, c.y, c.z)) + p.w < -radius * glm::length(glm::vec3(p))) return true;
        return false;
    }
};

float WorldRadius(const Transform& t, float radius) {
    Vector3 s = t.LossyScale();
    return radius * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}

}  // namespace

SceneRenderer::SceneRenderer(const std::string& folder, TextureCache& t) : textures(t), programs(folder) {
    if (!programs.Ready()) {
        error = programs.Error();
        return;
    }
    std::string vertex, fragment;
    if (!ReadGuarded(folder + "/shadow.vert", FileKind::Shader, vertex, error) ||
        !ReadGuarded(folder + "/shadow.frag", FileKind::Shader, fragment, error)) {
        error = "shaders missing in " + folder + " (" + error + ")";
        return;
    }
    ready = shadowShader.Build(vertex, fragment, error);
    GLint extensions = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    for (GLint i = 0; i < extensions; ++i) {
        const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name && (std::string(name) == "GL_EXT_texture_filter_anisotropic" || std::string(name) == "GL_ARB_texture_filter_anisotropic"))
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
    }
}

SceneRenderer::~SceneRenderer() { Release(); }

void SceneRenderer::Release() {
    meshes.clear();
    stream.Release();
    casterStream.Release();
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (sampler) glDeleteSamplers(1, &sampler);
    shadowTex = shadowFbo = sampler = 0;
    samplerFilter = samplerAnisotropy = -1;
    shadowSize = 0;
}

void SceneRenderer::Prune() {
    std::erase_if(meshes, [](const auto& kv) { return kv.second.mesh.use_count() == 1; });
}

SceneRenderer::MeshData& SceneRenderer::Data(const std::shared_ptr<const Mesh>& mesh) {
    auto it = meshes.find(mesh.get());
    if (it != meshes.end()) return it->second;
    MeshData data;
    data.mesh = mesh;
    const size_t n = mesh->VertexCount();
    const std::vector<float>& p = mesh->positions;
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (size_t i = 0; i < n; ++i) {
        lo = {std::min(lo.x, p[i * 3]), std::min(lo.y, p[i * 3 + 1]), std::min(lo.z, p[i * 3 + 2])};
        hi = {std::max(hi.x, p[i * 3]), std::max(hi.y, p[i * 3 + 1]), std::max(hi.z, p[i * 3 + 2])};
    }
    data.center = n ? (lo + hi) * 0.5f : Vector3{};
    for (size_t i = 0; i < n; ++i) data.radius = std::max(data.radius, Vector3::Distance(data.center, {p[i * 3], p[i * 3 + 1], p[i * 3 + 2]}));
    data.patches = SplitIntoPatches(*mesh);
    return meshes.emplace(mesh.get(), std::move(data)).first->second;
}

std::vector<SceneRenderer::Patch> SceneRenderer::SplitIntoPatches(const Mesh& mesh) {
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
void SceneRenderer::PickLights(const Vector3& at) {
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
    for (size_t i = 0; i < lights.size(); ++i) PackLight(i, *lights[i]);
}

// One formula for every kind of light (see scene.frag): a directional light is
// a "position" with w 0 that never fades; a point light is a cone wider than any direction.
void SceneRenderer::PackLight(size_t slot, const Light& l) {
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

void SceneRenderer::EnsureShadowMap(int size, bool filtered) {
    if (!shadowTex || shadowSize != size) {
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        shadowSize = size;
        shadowFiltered = !filtered;  // forces the filter below
    }
    if (shadowFiltered != filtered) {
        // Linear filtering of a compared map blends four texels' answers: soft edges at the price of one lookup.
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        GLint filter = filtered ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        shadowFiltered = filtered;
    }
}

void SceneRenderer::RenderShadowMap(const Light& light, const Vector3& at) {
    const RenderQualityLevel& q = QualitySettings::Current();
    EnsureShadowMap(q.shadowMapSize, q.shadowFilter);
    glm::mat4 view, proj;
    const Vector3 lp = light.GetTransform().Position();
    const bool directional = light.LightType == Light::Type::Directional;
    if (!directional) {
        view = EyeView(light.GetTransform());
        proj = glm::perspective(glm::radians(std::min(170.0f, light.SpotAngle * 1.2f)), 1.0f, 0.05f, std::max(0.1f, light.Range));
    } else {
        // A box around the camera, seen from along the light's direction.
        Vector3 d = light.GetTransform().Forward();
        glm::vec3 center(at.x, at.y, at.z), dir(d.x, d.y, d.z);
        glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        view = glm::lookAt(center - dir * 40.0f, center, up);
        proj = glm::ortho(-25.0f, 25.0f, -25.0f, 25.0f, 0.1f, 100.0f);
    }
    shadowMatrix = proj * view;

    // Only what the light sees can throw a shadow; nearest the light first,
    // so that what lies behind fails the depth test early.
    const Frustum frustum(shadowMatrix);
    casters.clear();
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!r->CastShadows || !r->IsActiveAndEnabled()) continue;
        auto mesh = r->GetMesh();
        if (!mesh || mesh->indices.empty()) continue;
        MeshData& data = Data(mesh);
        const Transform& t = r->GetTransform();
        Vector3 c = t.TransformPoint(data.center);
        if (frustum.Outside(c, WorldRadius(t, data.radius))) continue;
        casters.push_back({r, &data, directional ? 0.0f : Vector3::Distance(c, lp)});
    }
    std::sort(casters.begin(), casters.end(), [](const Caster& a, const Caster& b) { return a.distance < b.distance; });
    casterStream.Clear();
    for (const Caster& v : casters) casterStream.Append(*v.mesh->mesh, ModelOf(v.renderer->GetTransform()), Color::White(), Color::Black());
    casterStream.Upload();

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The faces turned to the light are enough for closed shapes, and half the work;
    // a lone quad throws a shadow only from its front.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    shadowShader.Use();
    glUniformMatrix4fv(shadowShader.Uniform("uLightMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    casterStream.Draw(0, casterStream.IndexCount());
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

// Which of the frame's lights can reach a patch of an object moved by
// `model` (its bounding sphere's centre already moved to `c`): within reach of its bounding sphere, inside a spot light's cone,
// and in front of a flat patch's plane (a light behind it, or past its reach
// from the plane, adds nothing to any of its pixels). Packed positions: w 0
// is a directional light, xyz then the way towards it.
uint32_t SceneRenderer::LightsReaching(const Patch& patch, const glm::vec3& c, const glm::mat4& model, const glm::mat3& normalMatrix,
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

// What can be seen: inside the view and nearer than where the fog is opaque
// (there a pixel is the fog colour, which the clear already gave it), one
// entry for each patch, with the lights that reach it.
void SceneRenderer::Gather(const glm::mat4& vp, const Vector3& at) {
    const Frustum frustum(vp);
    const float fogEnd = fogDensity > 0 ? 2.5f / fogDensity : 1e30f;
    objects.clear();
    visible.clear();
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!r->IsActiveAndEnabled()) continue;
        auto mesh = r->GetMesh();
        if (!mesh || mesh->indices.empty()) continue;
        MeshData& data = Data(mesh);
        const Transform& t = r->GetTransform();
        Vector3 c = t.TransformPoint(data.center);
        float radius = WorldRadius(t, data.radius);
        float d = Vector3::Distance(c, at);
        if (d - radius > fogEnd || frustum.Outside(c, radius)) continue;
        const glm::mat4 model = ModelOf(t);
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        const float scale = WorldRadius(t, 1.0f);
        GLuint texture = r->Texture.Empty() || flat ? 0 : textures.File(Assets::File(r->Texture));
        const uint32_t object = static_cast<uint32_t>(objects.size());
        objects.push_back({r, &data, model, -1});
        const size_t first = visible.size();
        bool same = true;
        for (uint32_t i = 0; i < data.patches.size(); ++i) {
            const Patch& patch = data.patches[i];
            const glm::vec3 pc = glm::vec3(model * glm::vec4(patch.center, 1.0f));
            const float distance = glm::length(pc - glm::vec3(at.x, at.y, at.z));
            visible.push_back({object, i, distance, LightsReaching(patch, pc, model, normalMatrix, scale), texture, 0});
            same = same && visible.back().lightMask == visible[first].lightMask;
        }
        // Faces that all have the same lights go as one.
        if (same && data.patches.size() > 1) {
            visible.resize(first + 1);
            visible.back().patch = WholeMesh;
            visible.back().distance = d;
        }
    }
}

// Nearest first, so hidden pixels fail the depth test before they are shaded;
// then patches that can share a call are brought together, each call placed
// where its nearest patch was. An object's vertices go into the stream once;
// each patch adds its triangles to its call.
void SceneRenderer::BuildGroups() {
    std::sort(visible.begin(), visible.end(), [](const Visible& a, const Visible& b) { return a.distance < b.distance; });
    groups.clear();
    groupOf.clear();
    for (Visible& v : visible) {
        const uint64_t key = static_cast<uint64_t>(v.texture) << 32 | v.lightMask;
        auto [it, added] = groupOf.try_emplace(key, static_cast<uint32_t>(groups.size()));
        if (added) groups.push_back({v.lightMask, v.texture, 0, 0});
        v.group = it->second;
    }
    std::stable_sort(visible.begin(), visible.end(), [](const Visible& a, const Visible& b) { return a.group < b.group; });
    stream.Clear();
    for (Visible& v : visible) {
        Group& g = groups[v.group];
        if (g.indexCount == 0) g.firstIndex = stream.IndexCount();
        Object& o = objects[v.object];
        if (o.vertexBase < 0) {
            const MeshRenderer& r = *o.renderer;
            o.vertexBase = stream.AppendVertices(*o.mesh->mesh, o.model, r.Color, flat ? Color::Black() : r.Emission, r.TextureScale);
        }
        stream.AppendIndices(static_cast<uint32_t>(o.vertexBase), v.patch == WholeMesh ? o.mesh->mesh->indices : o.mesh->patches[v.patch].indices);
        g.indexCount = stream.IndexCount() - g.firstIndex;
    }
    stream.Upload();
}

void SceneRenderer::Prepare(int width, int height) {
    ++frame;
    objects.clear();
    visible.clear();
    groups.clear();
    Camera* cam = Camera::Main();
    const Atmosphere env = RenderSettings::CurrentAtmosphere();
    background = cam ? cam->BackgroundColor : Color::Black();
    if (env.Fog) background = env.FogColor;
    hasCamera = cam != nullptr;
    if (!cam) return;
    const Vector3 at = cam->GetTransform().Position();
    eye[0] = at.x, eye[1] = at.y, eye[2] = at.z;
    ambient = flat ? Color::White() : env.AmbientColor;
    fogColor = env.FogColor;
    fogDensity = env.Fog && !flat ? env.FogDensity : 0;

    lights.clear();
    if (!flat) PickLights(at);
    const RenderQualityLevel& q = QualitySettings::Current();
    shadowLight = -1;
    shadowMode = ScenePrograms::ShadowMode::None;
    shadowMatrix = glm::mat4(1.0f);
    if (q.shadows && q.shadowMapSize > 0 && !flat) {
        for (size_t i = 0; i < lights.size(); ++i) {
            if (!lights[i]->Shadows || lights[i]->LightType == Light::Type::Point) continue;
            RenderShadowMap(*lights[i], at);
            shadowLight = static_cast<int>(i);
            shadowMode = q.shadowFilter ? ScenePrograms::ShadowMode::Filtered : ScenePrograms::ShadowMode::Hard;
            break;
        }
    }

    float view[16], projection[16];
    cam->ViewMatrix(view);
    cam->ProjectionMatrix(static_cast<float>(width) / static_cast<float>(std::max(height, 1)), projection);
    viewProj = glm::make_mat4(projection) * glm::make_mat4(view);
    Gather(viewProj, at);
    BuildGroups();
}

void SceneRenderer::SetFrameUniforms(ScenePrograms::Program& p) {
    p.frameSet = frame;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    if (p.shadowMatrix >= 0) glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    glUniform3fv(p.cameraPos, 1, eye);
    glUniform3f(p.ambient, ambient.r, ambient.g, ambient.b);
    glUniform3f(p.fogColor, fogColor.r, fogColor.g, fogColor.b);
    glUniform1f(p.fogDensity, fogDensity);
    if (p.shadowTexel >= 0) glUniform2f(p.shadowTexel, 1.0f / static_cast<float>(shadowSize), 1.0f / static_cast<float>(shadowSize));
}

void SceneRenderer::DrawGroup(const Group& g, ScenePrograms::Program*& current) {
    // The group's lights: the shadow-casting one first (the programs expect it
    // there), then those with a cone, so that the lights past the last cone
    // skip its sums; directional lights without the shadow go to the vertices as fill.
    float pos[ScenePrograms::MaxLights * 4], dir[ScenePrograms::MaxLights * 4], col[ScenePrograms::MaxLights * 4], inner[ScenePrograms::MaxLights];
    float fillDir[ScenePrograms::MaxFillLights * 3], fillColor[ScenePrograms::MaxFillLights * 3];
    int count = 0, fills = 0, cones = 0;
    const bool shadowed = shadowLight >= 0 && (g.lightMask & (1u << shadowLight));
    auto perPixel = [&](size_t i) {
        std::copy_n(lightPos.data() + i * 4, 4, pos + count * 4);
        std::copy_n(lightDir.data() + i * 4, 4, dir + count * 4);
        std::copy_n(lightColor.data() + i * 4, 4, col + count * 4);
        inner[count++] = lightConeBias[i];
        if (HasCone(i)) cones = count;
    };
    auto take = [&](size_t i) {
        if (lightPos[i * 4 + 3] != 0 || fills == ScenePrograms::MaxFillLights) return perPixel(i);
        std::copy_n(lightPos.data() + i * 4, 3, fillDir + fills * 3);
        std::copy_n(lightColor.data() + i * 4, 3, fillColor + fills * 3);
        ++fills;
    };
    if (shadowed) perPixel(static_cast<size_t>(shadowLight));  // never fill: its shadow is looked up per pixel
    for (bool withCone : {true, false})
        for (size_t i = 0; i < lights.size(); ++i)
            if ((g.lightMask & (1u << i)) && static_cast<int>(i) != shadowLight && HasCone(i) == withCone) take(i);

    ScenePrograms::Key key{count, shadowed ? shadowMode : ScenePrograms::ShadowMode::None, g.texture != 0,
                           QualitySettings::Current().specularLights, fills, cones};
    ScenePrograms::Program* p = programs.Get(key);
    if (!p) return;
    if (p != current) {
        p->shader.Use();
        current = p;
    }
    if (p->frameSet != frame) SetFrameUniforms(*p);
    if (count > 0) {
        glUniform4fv(p->lightPos, count, pos);
        glUniform4fv(p->lightDir, count, dir);
        glUniform4fv(p->lightColor, count, col);
        glUniform1fv(p->lightConeBias, count, inner);
    }
    if (fills > 0) {
        glUniform3fv(p->fillDir, fills, fillDir);
        glUniform3fv(p->fillColor, fills, fillColor);
    }
    if (g.texture) glBindTexture(GL_TEXTURE_2D, g.texture);
    stream.Draw(g.firstIndex, g.indexCount);
}

// The filter follows the quality level from one frame to the next, set only when it changes.
void SceneRenderer::UpdateSampler() {
    const RenderQualityLevel& q = QualitySettings::Current();
    if (!sampler) {
        glGenSamplers(1, &sampler);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    const int filter = static_cast<int>(q.textureFilter);
    if (filter != samplerFilter) {
        // Magnified (a wall up close) is always blended: blocky texels would show
        // there, and only the few magnified pixels pay for it.
        static constexpr GLint minFilter[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter[filter]);
        samplerFilter = filter;
    }
    if (q.anisotropy != samplerAnisotropy) {
        if (maxAnisotropy >= 1)
            glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(static_cast<float>(q.anisotropy), maxAnisotropy));
        samplerAnisotropy = q.anisotropy;
    }
}

void SceneRenderer::Draw() {
    if (!hasCamera) return;
    UpdateSampler();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);  // meshes wind counter-clockwise seen from outside
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowLight >= 0 ? shadowTex : textures.White());
    glActiveTexture(GL_TEXTURE0);
    ScenePrograms::Program* current = nullptr;
    glBindSampler(0, sampler);
    for (const Group& g : groups) DrawGroup(g, current);
    glBindSampler(0, 0);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

}  // namespace engine
