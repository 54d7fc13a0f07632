/*
 * Draws the depth of a scene as one light sees it into a texture that later passes compare
 * against. Build compiles two programs from one pair of sources and has to succeed before Render
 * can draw. Render fits the map through EnsureMap, works out the light's matrix, gathers the
 * meshes inside its view, and draws them as one stream, then the skinned figures one by one.
 * Matrix, texture and size stay in members, where the accessors read them.
 */
#include "engine/render/ShadowPass.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/GuardedFile.h"
#include "engine/render/Light.h"
#include "engine/render/CellVisibility.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SkinnedMeshes.h"
#include "engine/render/ViewVolume.h"

namespace engine {

bool ShadowPass::Build(const std::string& folder, std::string& error) {
    // The || stops at the first file that cannot be read, so the message wrapped below carries
    // that file's reason.
    if (!ReadGuarded(folder + "/shadow.vert", FileKind::Shader, vertexSource, error) ||
        !ReadGuarded(folder + "/shadow.frag", FileKind::Shader, fragmentSource, error)) {
        error = "shaders missing in " + folder + " (" + error + ")";
        return false;
    }
    // The define goes in front so that the conditionals in the shared text see it. The skinned
    // program is not built when the plain one fails.
    return shader.Build(vertexSource, fragmentSource, error) &&
           skinnedShader.Build(SkinnedDefine + vertexSource, fragmentSource, error);
}

// Zeroing the names and the size is what makes a later EnsureMap create the texture and
// framebuffer anew.
void ShadowPass::Release() {
    casterStream.Release();
    if (tex) glDeleteTextures(1, &tex);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    tex = fbo = 0;
    mapTexels = 0;
}

void ShadowPass::EnsureMap(int size, bool filtered) {
    // A change of size replaces the texture; the framebuffer is kept and pointed at the new one.
    if (!tex || mapTexels != size) {
        if (tex) glDeleteTextures(1, &tex);
        if (!fbo) glGenFramebuffers(1, &fbo);
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With this mode a lookup returns the outcome of comparing a reference depth with the
        // stored one (1 where it is less or equal), not the depth itself.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
        GLenum none = GL_NONE;
        // There is no colour attachment, so drawing and reading colour are both switched off.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        mapTexels = size;
        mapBlended = !filtered;  // forces the filter below
    }
    // A new texture's default minifying filter wants mipmaps, which this one lacks, so a filter
    // must be set before it can be sampled.
    if (mapBlended != filtered) {
        // Linear filtering of a compared map blends four texels' answers: soft edges at the price of one lookup.
        glBindTexture(GL_TEXTURE_2D, tex);
        GLint filter = filtered ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        mapBlended = filtered;
    }
}

void ShadowPass::Render(const Light& light, const Vector3& at, int mapSize, bool filter, const Bounds& bounds, SkinnedMeshes* skinned,
                        CellVisibility* cells) {
    EnsureMap(mapSize, filter);
    glm::mat4 view, proj;
    const Vector3 lp = light.GetTransform().Position();
    const bool directional = light.LightType == Light::Type::Directional;
    if (!directional) {
        view = EyeView(light.GetTransform());
        // The cone is widened by a fifth to leave a margin at its edge: 60 degrees become 72,
        // while 150 would become 180 and is held at 170, since a perspective cannot reach 180. The
        // far plane stays beyond the near one even for a range of 0.
        proj = glm::perspective(glm::radians(std::min(170.0f, light.SpotAngle * 1.2f)), 1.0f, 0.05f, std::max(0.1f, light.Range));
    } else {
        // A box around the camera, seen from along the light's direction.
        Vector3 d = light.GetTransform().Forward();
        glm::vec3 center(at.x, at.y, at.z), dir(d.x, d.y, d.z);
        // lookAt breaks down when up runs along the view direction, so a nearly vertical light
        // takes z as up.
        glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        view = glm::lookAt(center - dir * 40.0f, center, up);
        // The eye stands 40 units back towards the light, so the box is 50 wide and high and
        // reaches from 39.9 units before the centre to 60 behind it.
        proj = glm::ortho(-25.0f, 25.0f, -25.0f, 25.0f, 0.1f, 100.0f);
    }
    matrix = proj * view;

    // Only what the light sees can throw a shadow; nearest the light first,
    // so that what lies behind fails the depth test early.
    const Frustum frustum(matrix);
    if (cells && directional) cells = nullptr;  // from outside, through no opening
    if (cells) cells->Update(matrix, glm::vec3(lp.x, lp.y, lp.z));
    // From here on a null cells means that nothing is left out on account of openings.
    if (cells && !cells->Active()) cells = nullptr;
    casters.clear();
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!r->CastShadows || r->Decal || !r->IsActiveAndEnabled()) continue;
        auto mesh = r->GetMesh();
        if (!mesh || mesh->indices.empty()) continue;
        const auto [center, radius] = bounds(mesh);
        const Transform& t = r->GetTransform();
        Vector3 c = t.TransformPoint(center);
        if (frustum.Outside(c, WorldRadius(t, radius))) continue;
        if (cells) {
            const glm::vec3 local(center.x, center.y, center.z);
            // The cells test boxes: the cube round the mesh's sphere, carried into the world.
            if (!cells->Shows(CellVisibility::Transformed({local - glm::vec3(radius), local + glm::vec3(radius)}, ModelOf(t)))) continue;
        }
        // Under a directional light the distances are all 0, so the sort below sets no particular
        // order.
        casters.push_back({r, mesh.get(), directional ? 0.0f : Vector3::Distance(c, lp)});
    }
    std::sort(casters.begin(), casters.end(), [](const Caster& a, const Caster& b) { return a.distance < b.distance; });
    casterStream.Clear();
    // The stream is drawn with a single matrix, so each mesh's own transform has to go in here.
    for (const Caster& v : casters) casterStream.Append(*v.mesh, ModelOf(v.renderer->GetTransform()), Color::White(), Color::Black());
    casterStream.Upload();

    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, mapTexels, mapTexels);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The faces turned to the light are enough for closed shapes, and half the work;
    // a lone quad throws a shadow only from its front.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more on steep faces, so that a lit surface
    // does not shadow itself.
    glPolygonOffset(2.0f, 4.0f);
    shader.Use();
    glUniformMatrix4fv(shader.Uniform("uLightMatrix"), 1, GL_FALSE, glm::value_ptr(matrix));
    casterStream.Draw(0, casterStream.IndexCount());
    bool skinnedShaderUsed = false;
    for (const SkinnedMeshes::Item& item : skinned ? skinned->Items() : std::vector<SkinnedMeshes::Item>{}) {
        if (!item.renderer->CastShadows || frustum.Outside({item.center.x, item.center.y, item.center.z}, item.radius)) continue;
        if (cells && !cells->Shows({item.center - glm::vec3(item.radius), item.center + glm::vec3(item.radius)})) continue;
        // The program is switched at the first figure that passes the tests; uniforms belong to a
        // program, so the matrix is set again.
        if (!skinnedShaderUsed) {
            skinnedShader.Use();
            glUniformMatrix4fv(skinnedShader.Uniform("uLightMatrix"), 1, GL_FALSE, glm::value_ptr(matrix));
            skinnedShaderUsed = true;
        }
        skinned->Draw(item, skinnedShader.Uniform("uJoints"));
    }
    // Offset and culling are switched off again for whatever draws next; the viewport stays at the
    // map's size.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

}  // namespace engine
