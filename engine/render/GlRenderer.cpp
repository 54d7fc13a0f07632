#include "engine/render/GlRenderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/core/Assets.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

constexpr int MaxShaderLights = 9;

std::string ReadFile(const std::string& path) {
    std::string text;
    ReadTextFile(path, text);  // a missing shader shows as a compile error naming it
    return text;
}

std::string ShaderFolder() { return Assets::Root() + "/render"; }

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

}  // namespace

GlRenderer::GlRenderer(Window& w, UiSystem* u) : window(w), ui(u) {
    std::string folder = ShaderFolder();
    std::string sv = ReadFile(folder + "/scene.vert"), sf = ReadFile(folder + "/scene.frag");
    std::string hv = ReadFile(folder + "/shadow.vert"), hf = ReadFile(folder + "/shadow.frag");
    if (sv.empty() || sf.empty() || hv.empty() || hf.empty()) {
        error = "shaders missing in " + folder;
        return;
    }
    if (!scene.Build(sv, sf, error) || !shadow.Build(hv, hf, error)) return;
    uiRenderer = std::make_unique<UiRenderer>(folder);
    if (!uiRenderer->Ready()) {
        error = uiRenderer->Error();
        return;
    }
    ready = true;
}

GlRenderer::~GlRenderer() { Shutdown(); }

void GlRenderer::Shutdown() {
    for (auto& [k, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    meshes.clear();
    FreeTarget(msaaTarget);
    FreeTarget(resolveTarget);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    shadowTex = shadowFbo = 0;
    shadowSize = 0;
    uiRenderer.reset();
}

void GlRenderer::RequestScreenshot(std::string file, unsigned long frame) {
    shotFile = std::move(file);
    shotCountdown = std::max(1ul, frame);
}

GlRenderer::GpuMesh& GlRenderer::Upload(const std::shared_ptr<const Mesh>& mesh) {
    auto it = meshes.find(mesh.get());
    if (it != meshes.end()) return it->second;
    GpuMesh g;
    g.mesh = mesh;
    size_t n = mesh->VertexCount();
    std::vector<float> interleaved;
    interleaved.reserve(n * 8);
    for (size_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) interleaved.push_back(mesh->positions[i * 3 + static_cast<size_t>(k)]);
        for (int k = 0; k < 3; ++k) interleaved.push_back(mesh->normals.size() > i * 3 + 2 ? mesh->normals[i * 3 + static_cast<size_t>(k)] : 0.0f);
        for (int k = 0; k < 2; ++k) interleaved.push_back(mesh->uvs.size() > i * 2 + 1 ? mesh->uvs[i * 2 + static_cast<size_t>(k)] : 0.0f);
    }
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)), mesh->indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(mesh->indices.size());
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (size_t i = 0; i < n; ++i) {
        Vector3 p{mesh->positions[i * 3], mesh->positions[i * 3 + 1], mesh->positions[i * 3 + 2]};
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    g.center = n ? (lo + hi) * 0.5f : Vector3{};
    for (size_t i = 0; i < n; ++i)
        g.radius = std::max(g.radius, Vector3::Distance(g.center, {mesh->positions[i * 3], mesh->positions[i * 3 + 1], mesh->positions[i * 3 + 2]}));
    return meshes.emplace(mesh.get(), g).first->second;
}

void GlRenderer::FreeTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteRenderbuffers(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

void GlRenderer::EnsureTarget(Target& t, int w, int h, int samples) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::min(samples, static_cast<int>(maxSamples));
    if (t.fbo && t.width == w && t.height == h && t.samples == samples) return;
    FreeTarget(t);
    t.width = w;
    t.height = h;
    t.samples = samples;
    glGenFramebuffers(1, &t.fbo);
    glGenRenderbuffers(1, &t.color);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Error("Offscreen render target is incomplete");
    GLint got = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &got);
    Log::Info("Render target " + std::to_string(w) + "x" + std::to_string(h) + ", " + std::to_string(got) + " samples per pixel");
}

void GlRenderer::EnsureShadowMap(int size) {
    if (shadowTex && shadowSize == size) return;
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowSize = size;
}

bool GlRenderer::ShadowPass(const Light& light, float camPos[3], float out[16]) {
    const QualityLevel& q = QualitySettings::Current();
    EnsureShadowMap(q.shadowMapSize);
    glm::mat4 view, proj;
    if (light.LightType == Light::Type::Spot) {
        view = EyeView(light.GetTransform());
        proj = glm::perspective(glm::radians(std::min(170.0f, light.SpotAngle * 1.2f)), 1.0f, 0.05f, std::max(0.1f, light.Range));
    } else {
        // A box around the camera, seen from along the light's direction.
        Vector3 d = light.GetTransform().Forward();
        glm::vec3 center(camPos[0], camPos[1], camPos[2]);
        glm::vec3 dir(d.x, d.y, d.z);
        glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        view = glm::lookAt(center - dir * 40.0f, center, up);
        proj = glm::ortho(-25.0f, 25.0f, -25.0f, 25.0f, 0.1f, 100.0f);
    }
    glm::mat4 lightMatrix = proj * view;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    shadow.Use();
    glUniformMatrix4fv(shadow.Uniform("uLightMatrix"), 1, GL_FALSE, glm::value_ptr(lightMatrix));
    GLint uModel = shadow.Uniform("uModel");
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!r->CastShadows || !r->IsActiveAndEnabled()) continue;
        auto mesh = r->GetMesh();
        if (!mesh || mesh->indices.empty()) continue;
        GpuMesh& g = Upload(mesh);
        glm::mat4 model = ModelOf(r->GetTransform());
        glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(model));
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    std::copy_n(glm::value_ptr(lightMatrix), 16, out);
    return true;
}

void GlRenderer::DrawScene(int w, int h) {
    const QualityLevel& q = QualitySettings::Current();
    Camera* cam = Camera::Main();
    const Atmosphere env = RenderSettings::CurrentAtmosphere();
    int sw = std::max(1, static_cast<int>(std::lround(w * q.renderScale)));
    int sh = std::max(1, static_cast<int>(std::lround(h * q.renderScale)));
    bool scaled = sw != w || sh != h;
    bool offscreen = q.msaa > 0 || scaled;

    float camPos[3] = {0, 0, 0};
    if (cam) {
        Vector3 p = cam->GetTransform().Position();
        camPos[0] = p.x;
        camPos[1] = p.y;
        camPos[2] = p.z;
    }

    // The lights this level can afford: every directional one, then the nearest others.
    lights.clear();
    std::vector<std::pair<float, Light*>>& local = localLights;
    local.clear();
    for (Light* l : Light::All()) {
        if (!l->IsActiveAndEnabled() || l->Intensity <= 0) continue;
        if (l->LightType == Light::Type::Directional) {
            if (static_cast<int>(lights.size()) < MaxShaderLights) lights.push_back(l);
        } else {
            Vector3 lp = l->GetTransform().Position();
            local.push_back({Vector3::Distance(lp, {camPos[0], camPos[1], camPos[2]}) - l->Range, l});
        }
    }
    std::stable_sort(local.begin(), local.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < local.size() && static_cast<int>(i) < q.maxLights && static_cast<int>(lights.size()) < MaxShaderLights; ++i)
        lights.push_back(local[i].second);

    int shadowIndex = -1;
    float shadowMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (q.shadows && cam) {
        for (size_t i = 0; i < lights.size(); ++i) {
            if (lights[i]->Shadows && lights[i]->LightType != Light::Type::Point) {
                ShadowPass(*lights[i], camPos, shadowMatrix);
                shadowIndex = static_cast<int>(i);
                break;
            }
        }
    }

    if (offscreen) {
        EnsureTarget(q.msaa > 0 ? msaaTarget : resolveTarget, sw, sh, q.msaa);
        glBindFramebuffer(GL_FRAMEBUFFER, q.msaa > 0 ? msaaTarget.fbo : resolveTarget.fbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, sw, sh);
    Color bg = cam ? cam->BackgroundColor : Color::Black();
    if (env.Fog) bg = env.FogColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (cam) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        scene.Use();
        float view[16], projection[16];
        cam->ViewMatrix(view);
        cam->ProjectionMatrix(static_cast<float>(sw) / static_cast<float>(sh), projection);
        glm::mat4 viewProj = glm::make_mat4(projection) * glm::make_mat4(view);
        glUniformMatrix4fv(scene.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(scene.Uniform("uShadowMatrix"), 1, GL_FALSE, shadowMatrix);
        glUniform3fv(scene.Uniform("uCameraPos"), 1, camPos);
        glUniform3f(scene.Uniform("uAmbient"), env.AmbientColor.r, env.AmbientColor.g, env.AmbientColor.b);
        glUniform1i(scene.Uniform("uFog"), env.Fog ? 1 : 0);
        glUniform3f(scene.Uniform("uFogColor"), env.FogColor.r, env.FogColor.g, env.FogColor.b);
        glUniform1f(scene.Uniform("uFogDensity"), env.FogDensity);
        float pos[MaxShaderLights * 4] = {}, dir[MaxShaderLights * 4] = {}, col[MaxShaderLights * 4] = {}, inner[MaxShaderLights] = {};
        for (size_t i = 0; i < lights.size(); ++i) {
            const Light& l = *lights[i];
            Vector3 p = l.GetTransform().Position(), f = l.GetTransform().Forward();
            float half = glm::radians(l.SpotAngle * 0.5f);
            float* P = pos + i * 4;
            float* D = dir + i * 4;
            float* C = col + i * 4;
            P[0] = p.x, P[1] = p.y, P[2] = p.z, P[3] = static_cast<float>(static_cast<int>(l.LightType));
            D[0] = f.x, D[1] = f.y, D[2] = f.z, D[3] = l.Range;
            C[0] = l.Color.r * l.Intensity, C[1] = l.Color.g * l.Intensity, C[2] = l.Color.b * l.Intensity, C[3] = std::cos(half);
            inner[i] = std::cos(half * 0.75f);
        }
        GLint uLightCount = scene.Uniform("uLightCount"), uLightPos = scene.Uniform("uLightPos");
        GLint uLightDir = scene.Uniform("uLightDir"), uLightColor = scene.Uniform("uLightColor");
        GLint uLightInner = scene.Uniform("uLightCosInner"), uShadowLight = scene.Uniform("uShadowLight");
        glUniform1i(scene.Uniform("uShadowFilter"), q.shadowFilter ? 1 : 0);
        glUniform2f(scene.Uniform("uShadowTexel"), shadowSize ? 1.0f / shadowSize : 0, shadowSize ? 1.0f / shadowSize : 0);
        glUniform1i(scene.Uniform("uTexture"), 0);
        glUniform1i(scene.Uniform("uShadowMap"), 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowIndex >= 0 ? shadowTex : uiRenderer->Textures().White());
        glActiveTexture(GL_TEXTURE0);

        GLint uModel = scene.Uniform("uModel"), uNormal = scene.Uniform("uNormalMatrix");
        GLint uColor = scene.Uniform("uColor"), uEmission = scene.Uniform("uEmission"), uHasTex = scene.Uniform("uHasTexture");
        // What can be seen: inside the view, nearer than where the fog is opaque
        // (there a pixel is the fog colour, which the clear already gave it).
        // Nearest first, so hidden pixels fail the depth test before they are shaded.
        glm::vec4 planes[6];
        for (int i = 0; i < 3; ++i) {
            planes[i * 2] = glm::row(viewProj, 3) + glm::row(viewProj, i);
            planes[i * 2 + 1] = glm::row(viewProj, 3) - glm::row(viewProj, i);
        }
        float fogEnd = env.Fog && env.FogDensity > 0 ? 2.5f / env.FogDensity : 1e30f;
        Vector3 eye{camPos[0], camPos[1], camPos[2]};
        draws.clear();
        for (MeshRenderer* r : MeshRenderer::All()) {
            if (!r->IsActiveAndEnabled()) continue;
            auto mesh = r->GetMesh();
            if (!mesh || mesh->indices.empty()) continue;
            GpuMesh& g = Upload(mesh);
            const Transform& t = r->GetTransform();
            Vector3 c = t.TransformPoint(g.center);
            Vector3 s3 = t.LossyScale();
            float radius = g.radius * std::max({std::abs(s3.x), std::abs(s3.y), std::abs(s3.z)});
            float d = Vector3::Distance(c, eye);
            if (d - radius > fogEnd) continue;
            bool outside = false;
            for (const glm::vec4& p : planes)
                outside = outside || glm::dot(glm::vec3(p), glm::vec3(c.x, c.y, c.z)) + p.w < -radius * glm::length(glm::vec3(p));
            if (outside) continue;
            // Each object is shaded only by the lights whose reach touches it.
            uint32_t mask = 0;
            for (size_t i = 0; i < lights.size(); ++i) {
                const Light& l = *lights[i];
                if (l.LightType == Light::Type::Directional ||
                    Vector3::Distance(l.GetTransform().Position(), c) < l.Range + radius)
                    mask |= 1u << i;
            }
            draws.push_back({r, &g, d, mask});
        }
        std::sort(draws.begin(), draws.end(), [](const Draw& a, const Draw& b) { return a.distance < b.distance; });
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);  // meshes wind counter-clockwise seen from outside
        for (const Draw& d : draws) {
            MeshRenderer* r = d.renderer;
            glm::mat4 model = ModelOf(r->GetTransform());
            glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
            glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(model));
            glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(normal));
            float dp[MaxShaderLights * 4], dd[MaxShaderLights * 4], dc[MaxShaderLights * 4], di[MaxShaderLights];
            int count = 0, shadowSlot = -1;
            for (size_t i = 0; i < lights.size(); ++i) {
                if (!(d.lightMask & (1u << i))) continue;
                if (static_cast<int>(i) == shadowIndex) shadowSlot = count;
                std::copy_n(pos + i * 4, 4, dp + count * 4);
                std::copy_n(dir + i * 4, 4, dd + count * 4);
                std::copy_n(col + i * 4, 4, dc + count * 4);
                di[count] = inner[i];
                ++count;
            }
            glUniform1i(uLightCount, count);
            if (count > 0) {
                glUniform4fv(uLightPos, count, dp);
                glUniform4fv(uLightDir, count, dd);
                glUniform4fv(uLightColor, count, dc);
                glUniform1fv(uLightInner, count, di);
            }
            glUniform1i(uShadowLight, shadowSlot);
            glUniform4f(uColor, r->Color.r, r->Color.g, r->Color.b, r->Color.a);
            glUniform3f(uEmission, r->Emission.r, r->Emission.g, r->Emission.b);
            bool textured = !r->Texture.Empty();
            glUniform1i(uHasTex, textured ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, textured ? uiRenderer->Textures().File(Assets::File(r->Texture)) : uiRenderer->Textures().White());
            glBindVertexArray(d.mesh->vao);
            glDrawElements(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr);
        }
        glDisable(GL_CULL_FACE);
        glBindVertexArray(0);
    }

    if (offscreen) {
        GLuint src = q.msaa > 0 ? msaaTarget.fbo : resolveTarget.fbo;
        if (q.msaa > 0 && scaled) {  // a multisampled picture resolves at its own size, then scales
            EnsureTarget(resolveTarget, sw, sh, 0);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaTarget.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveTarget.fbo);
            glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            src = resolveTarget.fbo;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

void GlRenderer::ClearAndPresent() {
    int w = 0, h = 0;
    window.DrawableSize(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window.Swap();
}

bool GlRenderer::WriteScreenshot(const std::string& file, int w, int h) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the window has no meaningful alpha
    std::error_code ec;
    auto parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // OpenGL's rows run bottom up; write them top down.
    stbi_flip_vertically_on_write(1);
    bool ok = stbi_write_png(file.c_str(), w, h, 4, px.data(), w * 4) != 0;
    stbi_flip_vertically_on_write(0);
    if (ok) {
        lastShot = file;
        Log::Info("Screenshot saved to " + file);
    } else {
        Log::Error("Could not write the screenshot " + file);
    }
    return ok;
}

void GlRenderer::Render() {
    if (!ready) return;
    int w = 0, h = 0;
    window.DrawableSize(w, h);
    if (w <= 0 || h <= 0) return;  // minimised
    window.SetVSync(QualitySettings::Current().vSync);
    DrawScene(w, h);
    if (ui) {
        if (ui->ScreenWidth() != w || ui->ScreenHeight() != h) {
            ui->SetScreenSize(w, h);
            ui->UpdateLayout();
        }
        uiRenderer->Draw(ui->DrawList(), w, h);
    }
    ++frames;
    if (shotCountdown > 0 && --shotCountdown == 0) WriteScreenshot(shotFile, w, h);
    window.Swap();
    if (frames % 300 == 0) {
        uiRenderer->Textures().Prune();
        std::erase_if(meshes, [](auto& kv) {
            if (kv.second.mesh.use_count() > 1) return false;
            glDeleteVertexArrays(1, &kv.second.vao);
            glDeleteBuffers(1, &kv.second.vbo);
            glDeleteBuffers(1, &kv.second.ebo);
            return true;
        });
    }
}

void GlRenderer::Pace() {
    using clock = std::chrono::steady_clock;
    int fps = Application::TargetFrameRate();
    auto now = clock::now();
    if (fps <= 0) {
        nextFrame = now;
        return;
    }
    auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
    // Behind by more than a frame (a stall, or the rate just changed): start counting afresh.
    if (nextFrame.time_since_epoch().count() == 0 || now > nextFrame + period) nextFrame = now;
    else std::this_thread::sleep_until(nextFrame);
    nextFrame += period;
}

}  // namespace engine
