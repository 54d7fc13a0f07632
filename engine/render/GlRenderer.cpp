#include "engine/render/GlRenderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/GuardedFile.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

std::string ShaderFolder() { return Assets::Root() + "/render"; }

}  // namespace

GlRenderer::GlRenderer(Window& w, UiSystem* u) : window(w), ui(u) {
    std::string folder = ShaderFolder();
    uiRenderer = std::make_unique<UiRenderer>(folder);
    if (!uiRenderer->Ready()) {
        error = uiRenderer->Error();
        return;
    }
    sceneRenderer = std::make_unique<SceneRenderer>(folder, uiRenderer->Textures());
    if (!sceneRenderer->Ready()) {
        error = sceneRenderer->Error();
        return;
    }
    if (!ReadGuarded(folder + "/smooth.vert", FileKind::Shader, smoothVertex, error) ||
        !ReadGuarded(folder + "/smooth.frag", FileKind::Shader, smoothFragment, error) ||
        !smoothShader.Build(smoothVertex, smoothFragment, error)) {
        error = "edge smoothing program: " + error;
        return;
    }
    smoothShader.Use();
    glUniform1i(smoothShader.Uniform("uPicture"), 0);
    smoothTexel = smoothShader.Uniform("uTexel");
    if (!ReadGuarded(folder + "/copy.frag", FileKind::Shader, copyFragment, error) ||
        !copyShader.Build(smoothVertex, copyFragment, error)) {
        error = "stretching program: " + error;
        return;
    }
    copyShader.Use();
    glUniform1i(copyShader.Uniform("uPicture"), 0);
    glGenVertexArrays(1, &emptyVao);
    ready = true;
    // The primer itself (a second context and its thread) is made only when a level is tried:
    // a launch with a stored level never needs one.
    if (ShaderPrimer::Wanted()) {
        sceneRenderer->Programs().SetGate([this](const ScenePrograms::Key& key, ScenePrograms::Use use) { return MayBuild(key, use); });
        sceneRenderer->SetPassGate([this](SceneRenderer::Pass pass, bool skinned, const std::vector<GLuint>& textures) {
            return MayDrawPass(pass, skinned, textures);
        });
        uiRenderer->SetGate([this](GLuint texture, GLuint sampler) { return MayDrawUi(texture, sampler); });
    }
}

GlRenderer::~GlRenderer() { Shutdown(); }

void GlRenderer::Shutdown() {
    QualitySettings::SetPreparing(false);
    QualitySettings::SetHeldBack(false);
    primer.reset();
    if (sceneRenderer) sceneRenderer->Programs().SetGate({});
    if (sceneRenderer) sceneRenderer->SetPassGate({});
    if (uiRenderer) uiRenderer->SetGate({});
    if (sceneRenderer) sceneRenderer->Release();
    sceneRenderer.reset();
    FreeTarget(msaaTarget);
    FreeTarget(resolveTarget);
    FreeTarget(smoothTarget);
    FreeTarget(scaleTarget);
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    emptyVao = 0;
    uiRenderer.reset();
}

void GlRenderer::RequestScreenshot(std::string file, unsigned long frame) {
    shotFile = std::move(file);
    shotCountdown = std::max(1ul, frame);
}

void GlRenderer::FreeTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color && t.texture) glDeleteTextures(1, &t.color);
    else if (t.color) glDeleteRenderbuffers(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

void GlRenderer::EnsureTarget(Target& t, int w, int h, int samples, bool texture) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = texture ? 0 : std::min(samples, static_cast<int>(maxSamples));
    if (t.fbo && t.width == w && t.height == h && t.samples == samples && t.texture == texture) return;
    FreeTarget(t);
    t.width = w;
    t.height = h;
    t.samples = samples;
    t.texture = texture;
    glGenFramebuffers(1, &t.fbo);
    glGenRenderbuffers(1, &t.depth);
    if (texture) {
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glGenRenderbuffers(1, &t.color);
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    if (texture) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    else glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Error("Offscreen render target is incomplete");
    GLint got = 0;
    if (!texture) {
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &got);
    }
    Log::Info("Render target " + std::to_string(w) + "x" + std::to_string(h) + ", " + std::to_string(got) + " samples per pixel");
}

void GlRenderer::DrawScene(int w, int h) {
    if (!Camera::Main()) {
        // Nothing to view (the loading screen's first frames): the window is cleared to what the
        // picture would be, without the level's offscreen target, scaled blit or smoothing pass,
        // which a software driver answers the first time by compiling a program for it (130 to
        // 170 ms on two cores, in the window's first frame, for a picture of one colour).
        sceneRenderer->Prepare(w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        const Color bg = sceneRenderer->Background();
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    const RenderQualityLevel& q = QualitySettings::Current();
    int sw = std::max(1, static_cast<int>(std::lround(w * q.renderScale)));
    int sh = std::max(1, static_cast<int>(std::lround(h * q.renderScale)));
    bool scaled = sw != w || sh != h;
    const bool smooth = q.edgeSmoothing && q.msaa == 0;
    // A smaller picture without multisampling is stretched over the window by a pass of ours
    // rather than the driver's blit: a software driver compiles its blit's program in the frame
    // it is first used, and ours it can be given behind the loading screen.
    const bool stretch = scaled && q.msaa == 0 && !smooth;
    bool offscreen = q.msaa > 0 || scaled || smooth;

    sceneRenderer->Prepare(sw, sh);
    if (smooth || stretch) {
        Target& t = smooth ? smoothTarget : scaleTarget;
        EnsureTarget(t, sw, sh, 0, true);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    } else if (offscreen) {
        EnsureTarget(q.msaa > 0 ? msaaTarget : resolveTarget, sw, sh, q.msaa);
        glBindFramebuffer(GL_FRAMEBUFFER, q.msaa > 0 ? msaaTarget.fbo : resolveTarget.fbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, sw, sh);
    Color bg = sceneRenderer->Background();
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    sceneRenderer->Draw();

    // Behind the loading screen on a first launch a pass whose program the driver has not made
    // yet for its state is left out until the primer has drawn it (see GlRendererPriming.cpp).
    if (smooth || stretch) {
        const GLuint picture = (smooth ? smoothTarget : scaleTarget).color;
        if (!MayDrawPicture(smooth ? "smooth" : "stretch", picture, smooth ? smoothFragment : copyFragment)) {
            passesHeld = true;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);  // what comes next (the UI) draws into the window
        } else if (smooth) {
            SmoothInto(picture, sw, sh, w, h);
        } else {
            DrawPicture(copyShader, picture, w, h);
        }
    } else if (offscreen) {
        GLuint src = q.msaa > 0 ? msaaTarget.fbo : resolveTarget.fbo;
#ifdef __EMSCRIPTEN__
        // WebGL2 blits a multisampled picture only into a target of its exact format, which the
        // page's canvas need not have: it always resolves into a target of its own first.
        constexpr bool resolveAlways = true;
#else
        constexpr bool resolveAlways = false;
#endif
        const int samples = q.msaa > 0 ? msaaTarget.samples : 0;
        if (q.msaa > 0 && (scaled || resolveAlways)) {  // a multisampled picture resolves at its own size, then scales
            if (!MayBlit(samples, sw, sh, false, false) || !MayBlit(0, sw, sh, true, scaled)) {
                passesHeld = true;
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                return;
            }
            EnsureTarget(resolveTarget, sw, sh, 0);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaTarget.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveTarget.fbo);
            glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            src = resolveTarget.fbo;
        } else if (!MayBlit(samples, sw, sh, true, scaled)) {
            passesHeld = true;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

// The smoothing pass also scales a smaller picture up to the window.
void GlRenderer::SmoothInto(GLuint picture, int sw, int sh, int w, int h) {
    smoothShader.Use();
    glUniform2f(smoothTexel, 1.0f / static_cast<float>(sw), 1.0f / static_cast<float>(sh));
    DrawPicture(smoothShader, picture, w, h);
}

void GlRenderer::DrawPicture(const Shader& program, GLuint picture, int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    program.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, picture);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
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
    if (programsFor != QualitySettings::GetQualityLevel() || programsTrying != QualitySettings::Trying()) {
        // A scene came in (the loading bar is up) or the level changed: every
        // program it may want now, rather than one by one in the middle of a walk.
        programsFor = QualitySettings::GetQualityLevel();
        programsTrying = QualitySettings::Trying();  // a level kept after trying is drawn once in full
        programsDone = false;
        programsBuilt = 0;
        programsFrames = 0;
        programsMs = 0;
        QualitySettings::SetPreparing(true);
    }
    if (!programsDone) {
        // With the loading spread over frames, a few a frame: the loading screen keeps moving.
        // What the frame draws before they are all built is built when it is first drawn.
        const Engine* engine = Engine::Current();
        const double start = SystemClock().Now();
        programsBuilt += sceneRenderer->BuildPrograms(engine ? engine->LoadBudget() : 0, &programsDone);
        programsMs += (SystemClock().Now() - start) * 1000;
        ++programsFrames;
        if (programsDone && programsBuilt)
            Log::Info("Built " + std::to_string(programsBuilt) + " scene programs for " + QualitySettings::Current().name + " in " +
                      std::to_string(static_cast<int>(programsMs)) + " ms over " + std::to_string(programsFrames) +
                      (programsFrames == 1 ? " frame" : " frames"));
    }
    passesHeld = false;
    DrawScene(w, h);
    bool held = sceneRenderer->HeldDraws() > 0 || passesHeld;
    // Ready once the programs are built and each has been drawn with once (SceneRenderer::WarmUp).
    // With a primer, also once it has nothing left: it works only while the level is being prepared.
    if (programsDone && !QualitySettings::Prepared() && sceneRenderer->WarmedUp() && (!primer || primer->Idle())) {
        QualitySettings::SetPreparing(false);
        if (primer && primer->Primed() != primeReported) {
            primeReported = primer->Primed();
            Log::Info("Primed " + std::to_string(primeReported) + " scene programs on the worker thread so far, in " +
                      std::to_string(static_cast<int>(primer->Seconds() * 1000)) + " ms");
        }
    }
    if (ui) {
        if (ui->ScreenWidth() != w || ui->ScreenHeight() != h) {
            ui->SetScreenSize(w, h);
            ui->UpdateLayout();
        }
        uiRenderer->Draw(ui->DrawList(), w, h);
        if (uiRenderer->Held() && !uiShownWhole) {
            // The loading screen's first picture, part of it still being made ready: the
            // window stays clear until it can show the whole of it.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        uiShownWhole = uiShownWhole || (!uiRenderer->Held() && !ui->DrawList().empty());
        held = held || uiRenderer->Held();
    }
    QualitySettings::SetHeldBack(held);
    ++frames;
    if (shotCountdown > 0 && --shotCountdown == 0) WriteScreenshot(shotFile, w, h);
    window.Swap();
    lastSwap = SystemClock().Now();
    if (frames % 300 == 0) {
        uiRenderer->Textures().Prune();
        sceneRenderer->Prune();
    }
}

void GlRenderer::Pace() {
#ifndef __EMSCRIPTEN__
    pacer.Pace(Application::TargetFrameRate());
#endif  // the browser's loop holds the cap itself (Engine::Run)
}

}  // namespace engine
