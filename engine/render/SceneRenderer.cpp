#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/GuardedFile.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/ViewVolume.h"
#include "engine/render/VisibilityCells.h"

namespace engine {
SceneRenderer::SceneRenderer(const std::string& folder, TextureCache& t) : textures(t), programs(folder) {
    if (!programs.Ready()) {
        error = programs.Error();
        return;
    }
    ready = shadow.Build(folder, error);
    if (ready) {
        if (!ReadGuarded(folder + "/decal.vert", FileKind::Shader, decalVertex, error) ||
            !ReadGuarded(folder + "/decal.frag", FileKind::Shader, decalFragment, error)) {
            error = "shaders missing in " + folder + " (" + error + ")";
            ready = false;
        } else if ((ready = decalProgram.Build(decalVertex, decalFragment, error))) {
            decalViewProj = decalProgram.Uniform("uViewProj");
            decalCameraPos = decalProgram.Uniform("uCameraPos");
            decalFogDensity = decalProgram.Uniform("uFogDensity");
            decalProgram.Use();
            glUniform1i(decalProgram.Uniform("uTexture"), 0);
            glUseProgram(0);
        }
    }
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
    skinned.Release();
    shadow.Release();
    if (sampler) glDeleteSamplers(1, &sampler);
    if (normalSampler) glDeleteSamplers(1, &normalSampler);
    sampler = normalSampler = 0;
    samplerFilter = samplerAnisotropy = -1;
}

size_t SceneRenderer::BuildPrograms(double budgetMs, bool* finished) {
    const double deadline = SystemClock().Now() + budgetMs / 1000;
    const std::function<bool()> spent = [&] { return budgetMs > 0 && SystemClock().Now() >= deadline; };
    if (finished) *finished = false;
    const RenderQualityLevel& q = QualitySettings::Current();
    int directional = 0, spots = 0;
    bool shadows = false;
    for (const Light* l : Light::All()) {
        directional += l->LightType == Light::Type::Directional;
        spots += l->LightType == Light::Type::Spot;
        shadows = shadows || (l->Shadows && l->LightType != Light::Type::Point);
    }
    ScenePrograms::ShadowMode mode = ScenePrograms::ShadowMode::None;
    if (q.shadows && q.shadowMapSize > 0 && shadows) mode = q.shadowFilter ? ScenePrograms::ShadowMode::Filtered : ScenePrograms::ShadowMode::Hard;
    // A texture is read and its mipmaps made the first time it is asked for: now, not when it first comes into view.
    for (MeshRenderer* r : MeshRenderer::All()) {
        for (const AssetPath* picture : {&r->Texture, &r->NormalMap}) {
            if (picture->Empty() || (picture == &r->NormalMap && !q.normalMaps)) continue;
            const std::string file = Assets::File(*picture);
            if (textures.Has(file)) continue;
            textures.File(file);
            if (spent()) return 0;
        }
    }
    bool done = false;
    std::vector<ScenePrograms::Program*> all;
    const size_t built = programs.BuildAll(q.maxLights, q.specularLights, mode, directional, spots, !SkinnedMeshRenderer::All().empty(),
                                           q.normalMaps, spent, &done, &all);
    if (finished) *finished = done;
    warmPending = !done;
    warmBudgetMs = budgetMs;
    if (done) {
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        warmPrograms = std::move(all);
        warmTextures.clear();
        for (MeshRenderer* r : MeshRenderer::All())
            if (!r->Texture.Empty()) warmTextures.push_back(textures.File(Assets::File(r->Texture)));
        std::sort(warmTextures.begin(), warmTextures.end());
        warmTextures.erase(std::unique(warmTextures.begin(), warmTextures.end()), warmTextures.end());
        // The normal-mapped programs read a second picture: one of the scenes' maps stands for
        // them all (they are made alike), the flat one where there is none.
        warmNormal = 0;
        if (q.normalMaps) {
            for (MeshRenderer* r : MeshRenderer::All())
                if (!r->NormalMap.Empty()) {
                    warmNormal = textures.File(Assets::File(r->NormalMap));
                    break;
                }
            if (!warmNormal) warmNormal = textures.FlatNormal();
        }
    }
    return built;
}

// A linked program is not all a driver has to compile: Mesa's llvmpipe, for
// one, compiles each program again for every combination of render target,
// texture and sampler it is first drawn with, which took a frame of 50 to
// 250 ms on the walk the first time each set of lights came into view. So once
// the level's programs are built, each draws one triangle with no area (a
// skinned figure's program, the figure) in the real pass with each of the
// scenes' textures, a few a frame within the loading budget, behind the loading bar.
void SceneRenderer::WarmUp() {
    const double deadline = SystemClock().Now() + warmBudgetMs / 1000;
    const bool triangle = stream.VertexCount() > 0;
    if (shadow.Texture()) {  // the shadow programs' machine code is made for the map they will read
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadow.Texture());
        glActiveTexture(GL_TEXTURE0);
    }
    while (!warmPrograms.empty()) {
        ScenePrograms::Program* p = warmPrograms.back();
        warmPrograms.pop_back();
        p->shader.Use();
        if (p->joints >= 0) {
            if (!skinned.Items().empty()) {
                SkinnedMeshes::BindTextures(skinned.Items().front());
                skinned.Draw(skinned.Items().front(), p->joints);
            }
        } else if (triangle && p->texture < 0) {
            stream.Draw(warmFirst, 3);
        } else if (triangle) {
            if (p->normalMap >= 0 && warmNormal) {
                glActiveTexture(GL_TEXTURE2);
                glBindTexture(GL_TEXTURE_2D, warmNormal);
                glActiveTexture(GL_TEXTURE0);
            }
            for (GLuint t : warmTextures) {
                glBindTexture(GL_TEXTURE_2D, t);
                stream.Draw(warmFirst, 3);
            }
        }
        if (warmBudgetMs > 0 && SystemClock().Now() >= deadline) break;
    }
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
    if (n) data.box = {{lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}};
    for (size_t i = 0; i < n; ++i) data.radius = std::max(data.radius, Vector3::Distance(data.center, {p[i * 3], p[i * 3 + 1], p[i * 3 + 2]}));
    data.patches = FaceLights::Split(*mesh);
    return meshes.emplace(mesh.get(), std::move(data)).first->second;
}

// What can be seen: inside the view, nearer than where the fog is opaque
// (there a pixel is the fog colour, which the clear already gave it) and, in a
// scene cut into cells, in a cell seen through the openings (a room behind a
// wall costs its pixels' depth tests otherwise); one entry for each patch,
// with the lights that reach it. The lights and the shadow map are picked
// apart from this, so a light in a room out of sight still lights what is seen.
void SceneRenderer::Gather(const glm::mat4& vp, const Vector3& at) {
    const Frustum frustum(vp);
    const float fogEnd = fogDensity > 0 ? 2.5f / fogDensity : 1e30f;
    objects.clear();
    visible.clear();
    decals.clear();
    const bool bumps = QualitySettings::Current().normalMaps && !flat;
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
        const CellVisibility::Box box = CellVisibility::Transformed(data.box, model);
        CellVisibility::Rect parts[CellVisibility::MaxParts];
        const int partCount = cells.Parts(box, parts);
        if (partCount == 0) {
            ++hiddenByCells;
            continue;
        }
        if (r->Decal) {
            if (!flat && !r->Texture.Empty()) decals.push_back({r, &data, model, textures.File(Assets::File(r->Texture))});
            continue;
        }
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        const float scale = WorldRadius(t, 1.0f);
        GLuint texture = r->Texture.Empty() || flat ? 0 : textures.File(Assets::File(r->Texture));
        GLuint normalMap = !texture || !bumps ? 0 : r->NormalMap.Empty() ? textures.FlatNormal() : textures.File(Assets::File(r->NormalMap));
        const uint32_t object = static_cast<uint32_t>(objects.size());
        objects.push_back({r, &data, model, -1});
        const size_t first = visible.size();
        bool same = true;
        for (uint32_t i = 0; i < data.patches.size(); ++i) {
            const Patch& patch = data.patches[i];
            const glm::vec3 pc = glm::vec3(model * glm::vec4(patch.center, 1.0f));
            const float distance = glm::length(pc - glm::vec3(at.x, at.y, at.z));
            visible.push_back({object, i, distance, faceLights.Reaching(patch, pc, model, normalMatrix, scale), texture, normalMap,
                               ScissorOf(parts[0]), 0});
            same = same && visible.back().lightMask == visible[first].lightMask;
        }
        // Faces that all have the same lights go as one.
        if (same && data.patches.size() > 1) {
            visible.resize(first + 1);
            visible.back().patch = WholeMesh;
            visible.back().distance = d;
        }
        // Seen through more than one window: once more within each of the others.
        const size_t entries = visible.size() - first;
        for (int k = 1; k < partCount; ++k) {
            const uint32_t scissor = ScissorOf(parts[k]);
            for (size_t e = 0; e < entries; ++e) {
                visible.push_back(visible[first + e]);
                visible.back().scissor = scissor;
            }
        }
    }
}

// An object in a room seen only through doorways is drawn with the scissor
// round each window it shows through (twice for two windows apart: the cracks
// either side of a closed door): a far room's wall would otherwise be
// rasterised whole, only for all but the doorway's pixels to fail the depth test.
uint32_t SceneRenderer::ScissorOf(const CellVisibility::Rect& r) {
    if (r.Empty() || (r.x0 <= -1 && r.y0 <= -1 && r.x1 >= 1 && r.y1 >= 1)) return 0;
    const float w = static_cast<float>(pictureWidth), h = static_cast<float>(pictureHeight);
    // Widened by a pixel each way: a pixel's centre just outside the rectangle may still be covered.
    const GLint x0 = std::max(0, static_cast<GLint>(std::floor((r.x0 + 1) * 0.5f * w)) - 1);
    const GLint y0 = std::max(0, static_cast<GLint>(std::floor((r.y0 + 1) * 0.5f * h)) - 1);
    const GLint x1 = std::min(pictureWidth, static_cast<GLint>(std::ceil((r.x1 + 1) * 0.5f * w)) + 1);
    const GLint y1 = std::min(pictureHeight, static_cast<GLint>(std::ceil((r.y1 + 1) * 0.5f * h)) + 1);
    const std::array<GLint, 4> rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    for (size_t i = 1; i < scissors.size(); ++i)
        if (scissors[i] == rect) return static_cast<uint32_t>(i);
    scissors.push_back(rect);
    return static_cast<uint32_t>(scissors.size() - 1);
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
        auto [it, added] = groupOf.try_emplace(GroupKey{v.texture, v.normalMap, v.lightMask, v.scissor}, static_cast<uint32_t>(groups.size()));
        if (added) groups.push_back({v.lightMask, v.texture, v.normalMap, v.scissor, 0, 0});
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
            o.vertexBase = stream.AppendVertices(*o.mesh->mesh, o.model, r.Color, flat ? Color::Black() : r.Emission, r.TextureScale,
                                                 r.Roughness);
        }
        stream.AppendIndices(static_cast<uint32_t>(o.vertexBase), v.patch == WholeMesh ? o.mesh->mesh->indices : o.mesh->patches[v.patch].indices);
        g.indexCount = stream.IndexCount() - g.firstIndex;
    }
    // The decals go last in the stream, one call per picture.
    decalCalls.clear();
    std::stable_sort(decals.begin(), decals.end(), [](const DecalObject& a, const DecalObject& b) { return a.texture < b.texture; });
    for (const DecalObject& d : decals) {
        if (decalCalls.empty() || decalCalls.back().texture != d.texture) decalCalls.push_back({d.texture, stream.IndexCount(), 0});
        const MeshRenderer& r = *d.renderer;
        stream.Append(*d.mesh->mesh, d.model, r.Color, Color::Black(), r.TextureScale);
        decalCalls.back().indexCount = stream.IndexCount() - decalCalls.back().firstIndex;
    }
    if (!warmPrograms.empty() && stream.VertexCount() > 0) {  // one triangle with no area, for WarmUp
        warmFirst = stream.IndexCount();
        static const std::vector<uint32_t> empty = {0, 0, 0};
        stream.AppendIndices(0, empty);
    }
    stream.Upload();
}

void SceneRenderer::Prepare(int width, int height) {
    ++frame;
    firstDraws = 0;
    heldDraws = 0;
    firstDrawSeconds = 0;
    hiddenByCells = 0;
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

    faceLights.Clear();
    if (!flat) faceLights.Pick(at);
    skinned.Gather(&textures, QualitySettings::Current().normalMaps && !flat);
    GatherCells(cells, [this](MeshRenderer& r) {
        auto mesh = r.GetMesh();
        return mesh ? Data(mesh).box : CellVisibility::Box{glm::vec3(1.0f), glm::vec3(-1.0f)};
    });
    const RenderQualityLevel& q = QualitySettings::Current();
    shadowLight = -1;
    shadowMode = ScenePrograms::ShadowMode::None;
    shadowMatrix = glm::mat4(1.0f);
    if (q.shadows && q.shadowMapSize > 0 && !flat) {
        const std::vector<Light*>& lights = faceLights.Lights();
        for (size_t i = 0; i < lights.size(); ++i) {
            if (!lights[i]->Shadows || lights[i]->LightType == Light::Type::Point) continue;
            lightCells = cells;
            if (passGate && !passGate(Pass::Shadows, !skinned.Items().empty(), {})) {
                // Not drawn this frame; the map is made all the same, for the lit programs to read.
                shadow.EnsureMap(q.shadowMapSize, q.shadowFilter);
                ++heldDraws;
            } else {
                shadow.Render(*lights[i], at, q.shadowMapSize, q.shadowFilter, [this](const std::shared_ptr<const Mesh>& mesh) {
                    const MeshData& data = Data(mesh);
                    return std::pair{data.center, data.radius};
                }, &skinned, &lightCells);
            }
            shadowMatrix = shadow.Matrix();
            shadowLight = static_cast<int>(i);
            shadowMode = q.shadowFilter ? ScenePrograms::ShadowMode::Filtered : ScenePrograms::ShadowMode::Hard;
            break;
        }
    }

    float view[16], projection[16];
    cam->ViewMatrix(view);
    cam->ProjectionMatrix(static_cast<float>(width) / static_cast<float>(std::max(height, 1)), projection);
    viewProj = glm::make_mat4(projection) * glm::make_mat4(view);
    pictureWidth = std::max(width, 1);
    pictureHeight = std::max(height, 1);
    scissors.assign(1, {0, 0, pictureWidth, pictureHeight});
    cells.Update(viewProj, glm::vec3(at.x, at.y, at.z));
    Gather(viewProj, at);
    GatherSkinned(viewProj, at);
    BuildGroups();
}

// The skinned figures in view, each with the lights that reach its sphere.
void SceneRenderer::GatherSkinned(const glm::mat4& vp, const Vector3& at) {
    const Frustum frustum(vp);
    const float fogEnd = fogDensity > 0 ? 2.5f / fogDensity : 1e30f;
    skinnedInView.clear();
    const auto& items = skinned.Items();
    for (uint32_t i = 0; i < items.size(); ++i) {
        const SkinnedMeshes::Item& item = items[i];
        const Vector3 c{item.center.x, item.center.y, item.center.z};
        if (Vector3::Distance(c, at) - item.radius > fogEnd || frustum.Outside(c, item.radius)) continue;
        const glm::vec3 reach(item.radius);
        if (!cells.Shows({item.center - reach, item.center + reach})) {
            ++hiddenByCells;
            continue;
        }
        Patch whole;
        whole.radius = item.radius;
        skinnedInView.push_back({i, faceLights.Reaching(whole, item.center, glm::mat4(1.0f), glm::mat3(1.0f), 1.0f)});
    }
}

void SceneRenderer::SetFrameUniforms(ScenePrograms::Program& p) {
    p.frameSet = frame;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    if (p.shadowMatrix >= 0) glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    glUniform3fv(p.cameraPos, 1, eye);
    glUniform3f(p.ambient, ambient.r, ambient.g, ambient.b);
    glUniform3f(p.fogColor, fogColor.r, fogColor.g, fogColor.b);
    glUniform1f(p.fogDensity, fogDensity);
    if (p.shadowTexel >= 0) glUniform2f(p.shadowTexel, 1.0f / static_cast<float>(shadow.Size()), 1.0f / static_cast<float>(shadow.Size()));
}

ScenePrograms::Program* SceneRenderer::UseLights(uint32_t lightMask, bool textured, bool skinnedMesh, bool normalMapped,
                                                 ScenePrograms::Program*& current) {
    // The group's lights: the shadow-casting one first (the programs expect it
    // there), then those with a cone, so that the lights past the last cone
    // skip its sums; directional lights without the shadow go to the vertices as fill.
    float pos[ScenePrograms::MaxLights * 4], dir[ScenePrograms::MaxLights * 4], col[ScenePrograms::MaxLights * 4], inner[ScenePrograms::MaxLights];
    float fillDir[ScenePrograms::MaxFillLights * 3], fillColor[ScenePrograms::MaxFillLights * 3];
    int count = 0, fills = 0, cones = 0;
    const bool shadowed = shadowLight >= 0 && (lightMask & (1u << shadowLight));
    const FaceLights& fl = faceLights;
    auto perPixel = [&](size_t i) {
        std::copy_n(fl.Position(i), 4, pos + count * 4);
        std::copy_n(fl.Direction(i), 4, dir + count * 4);
        std::copy_n(fl.Colour(i), 4, col + count * 4);
        inner[count++] = fl.ConeBias(i);
        if (fl.HasCone(i)) cones = count;
    };
    auto take = [&](size_t i) {
        if (!fl.Directional(i) || fills == ScenePrograms::MaxFillLights) return perPixel(i);
        std::copy_n(fl.Position(i), 3, fillDir + fills * 3);
        std::copy_n(fl.Colour(i), 3, fillColor + fills * 3);
        ++fills;
    };
    if (shadowed) perPixel(static_cast<size_t>(shadowLight));  // never fill: its shadow is looked up per pixel
    for (bool withCone : {true, false})
        for (size_t i = 0; i < fl.Count(); ++i)
            if ((lightMask & (1u << i)) && static_cast<int>(i) != shadowLight && fl.HasCone(i) == withCone) take(i);

    ScenePrograms::Key key{count, shadowed ? shadowMode : ScenePrograms::ShadowMode::None, textured,
                           QualitySettings::Current().specularLights, fills, cones, skinnedMesh, normalMapped};
    if (!QualitySettings::Prepared()) {
        // The level's programs are still being made (behind the loading screen): a frame spends
        // at most the loading budget on drawing with programs it never drew with (at least one),
        // since the first draw with each builds it and compiles its machine code on a software
        // driver, and twenty of them in one frame stall it. What is left out is drawn in the next
        // frames; nothing times these frames (the benchmark waits for the renderer).
        const ScenePrograms::Program* known = programs.Find(key);
        if (!known || known->frameSet == 0) {
            const Engine* engine = Engine::Current();
            const double budget = engine ? engine->LoadBudget() / 1000 : 0;
            if (firstDraws > 0 && firstDrawSeconds >= budget) return nullptr;
            ++firstDraws;
            firstDrawSince = SystemClock().Now();
        }
    }
    ScenePrograms::Program* p = programs.Get(key);
    if (!p) {
        if (programs.Held()) ++heldDraws;
        firstDrawSince = -1;  // held back (being primed) or refused: nothing drawn to count
        return nullptr;
    }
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
    return p;
}

void SceneRenderer::DrawGroup(const Group& g, ScenePrograms::Program*& current) {
    if (!UseLights(g.lightMask, g.texture != 0, false, g.normalMap != 0, current)) return;
    if (g.normalMap) {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, g.normalMap);
        glActiveTexture(GL_TEXTURE0);
    }
    if (g.texture) glBindTexture(GL_TEXTURE_2D, g.texture);
    stream.Draw(g.firstIndex, g.indexCount);
    CountFirstDraw();
}

void SceneRenderer::CountFirstDraw() {
    if (firstDrawSince < 0) return;
    firstDrawSeconds += SystemClock().Now() - firstDrawSince;
    firstDrawSince = -1;
}

// The filter follows the quality level from one frame to the next, set only when it changes.
void SceneRenderer::UpdateSampler() {
    const RenderQualityLevel& q = QualitySettings::Current();
    if (!sampler) {
        glGenSamplers(1, &sampler);
        glGenSamplers(1, &normalSampler);
        for (GLuint s : {sampler, normalSampler}) {
            glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GL_REPEAT);
            glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
    }
    const int filter = static_cast<int>(q.textureFilter);
    if (filter != samplerFilter) {
        // Magnified (a wall up close) is always blended: blocky texels would show
        // there, and only the few magnified pixels pay for it.
        static constexpr GLint minFilter[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter[filter]);
        // The normal maps read one mip level, never two: blending two levels of
        // bumps is not seen under the lights, and the second level's four texels
        // were most of what the bumps cost a frame at Ultra on a software driver.
        glSamplerParameteri(normalSampler, GL_TEXTURE_MIN_FILTER, minFilter[std::min(filter, 1)]);
        samplerFilter = filter;
    }
    if (q.anisotropy != samplerAnisotropy) {
        if (maxAnisotropy >= 1)
            for (GLuint s : {sampler, normalSampler})
                glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(static_cast<float>(q.anisotropy), maxAnisotropy));
        samplerAnisotropy = q.anisotropy;
    }
}

// Each decal multiplies the colour under it (see decal.frag), pulled a little
// towards the eye so that it wins the depth test against the surface it lies
// on, and writes no depth: two stains overlapping both show.
void SceneRenderer::DrawDecals() {
    if (decalCalls.empty()) return;
    if (passGate) {
        decalTextures.clear();
        for (const DecalCall& c : decalCalls) decalTextures.push_back(c.texture);
        std::sort(decalTextures.begin(), decalTextures.end());
        decalTextures.erase(std::unique(decalTextures.begin(), decalTextures.end()), decalTextures.end());
        if (!passGate(Pass::Decals, false, decalTextures)) {
            ++heldDraws;
            return;
        }
    }
    decalProgram.Use();
    glUniformMatrix4fv(decalViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(decalCameraPos, 1, eye);
    glUniform1f(decalFogDensity, fogDensity);
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    for (const DecalCall& c : decalCalls) {
        glBindTexture(GL_TEXTURE_2D, c.texture);
        stream.Draw(c.firstIndex, c.indexCount);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void SceneRenderer::Draw() {
    // Nothing to draw them in, or a level only being tried: they are compiled when first drawn.
    if (!hasCamera || flat || QualitySettings::Trying()) warmPrograms.clear();
    if (!hasCamera) return;
    UpdateSampler();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);  // meshes wind counter-clockwise seen from outside
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowLight >= 0 ? shadow.Texture() : textures.White());
    glActiveTexture(GL_TEXTURE0);
    ScenePrograms::Program* current = nullptr;
    glBindSampler(0, sampler);
    glBindSampler(2, normalSampler);  // the normal maps repeat and shrink as their textures do
    uint32_t scissor = 0;
    for (const Group& g : groups) {
        if (g.scissor != scissor) {
            if (scissor == 0) glEnable(GL_SCISSOR_TEST);
            scissor = g.scissor;
            if (scissor == 0) glDisable(GL_SCISSOR_TEST);
            else glScissor(scissors[scissor][0], scissors[scissor][1], scissors[scissor][2], scissors[scissor][3]);
        }
        DrawGroup(g, current);
    }
    if (scissor != 0) glDisable(GL_SCISSOR_TEST);
    for (const auto& [item, lightMask] : skinnedInView)
        if (ScenePrograms::Program* p = UseLights(lightMask, true, true, skinned.Items()[item].normalMap != 0, current)) {
            SkinnedMeshes::BindTextures(skinned.Items()[item]);
            skinned.Draw(skinned.Items()[item], p->joints);
            CountFirstDraw();
        }
    if (!warmPrograms.empty()) WarmUp();
    DrawDecals();
    glBindSampler(2, 0);
    glBindSampler(0, 0);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

}  // namespace engine
