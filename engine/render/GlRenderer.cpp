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
    std::string vertex, fragment;
    if (!ReadGuarded(folder + "/smooth.vert", FileKind::Shader, vertex, error) ||
        !ReadGuarded(folder + "/smooth.frag", FileKind::Shader, fragment, error) || !smoothShader.Build(vertex, fragment, error)) {
        error = "edge smoothing program: " + error;
        return;
    }
    smoothShader.Use();
    glUniform1i(smoothShader.Uniform("uPicture"), 0);
    smoothTexel = smoothShader.Uniform("uTexel");
    glGenVertexArrays(1, &emptyVao);
    ready = true;
    // The primer itself (a second context and its thread) is made only when a level is tried:
    // a launch with a stored level never needs one.
    if (ShaderPrimer::Wanted())
        sceneRenderer->Programs().SetGate([this](const ScenePrograms::Key& key, ScenePrograms::Use use) { return MayBuild(key, use); });
}

GlRenderer::~GlRenderer() { Shutdown(); }

void GlRenderer::Shutdown() {
    QualitySettings::SetPreparing(false);
    QualitySettings::SetHeldBack(false);
    primer.reset();
    if (sceneRenderer) sceneRenderer->Programs().SetGate({});
    if (sceneRenderer) sceneRenderer->Release();
    sceneRenderer.reset();
    FreeTarget(msaaTarget);
    FreeTarget(resolveTarget);
    FreeTarget(smoothTarget);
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

ShaderPrimer::Target GlRenderer::LevelTarget(int w, int h) const {
    // As DrawScene chooses it.
    const RenderQualityLevel& q = QualitySettings::Current();
    const int sw = std::max(1, static_cast<int>(std::lround(w * q.renderScale)));
    const int sh = std::max(1, static_cast<int>(std::lround(h * q.renderScale)));
    ShaderPrimer::Target t;
    if (q.edgeSmoothing && q.msaa == 0) {
        t.colorTexture = true;
    } else if (q.msaa > 0) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        t.samples = std::min(q.msaa, static_cast<int>(maxSamples));
    } else if (sw == w && sh == h) {
        t.window = true;
    }
    return t;
}

ShaderPrimer::Texture GlRenderer::Describe(GLuint texture, GLuint sampler) {
    ShaderPrimer::Texture t;
#ifndef __EMSCRIPTEN__  // WebGL2 cannot be asked a texture's size (and the page has no primer)
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &t.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &t.height);
    t.levels = 1;
    for (GLint level = 1, width = 0; level < 16; ++level, ++t.levels) {
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        if (width <= 0) break;
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
#else
    (void)texture;
#endif
    glGetSamplerParameteriv(sampler, GL_TEXTURE_MIN_FILTER, &t.minFilter);
    glGetSamplerParameteriv(sampler, GL_TEXTURE_MAG_FILTER, &t.magFilter);
    glGetSamplerParameteriv(sampler, GL_TEXTURE_WRAP_S, &t.wrap);
    GLfloat most = 0;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
    if (most >= 1) glGetSamplerParameterfv(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, &t.anisotropy);
    while (glGetError() != GL_NO_ERROR) {}  // a driver without anisotropic filtering
    return t;
}

void GlRenderer::UpdatePrimeDraws() {
    if (primeDrawsFrame == frames) return;
    primeDrawsFrame = frames;
    int w = 0, h = 0;
    window.DrawableSize(w, h);
    primeTarget = LevelTarget(w, h);
    const RenderQualityLevel& q = QualitySettings::Current();
    // The shadow map on unit 1 (the white texture stands there without one; the programs without
    // a shadow do not read it).
    ShaderPrimer::Texture map;
    if (q.shadows && q.shadowMapSize > 0) {
        map.width = map.height = q.shadowMapSize;
        map.depth = true;
        map.minFilter = map.magFilter = q.shadowFilter ? GL_LINEAR : GL_NEAREST;
        map.wrap = GL_CLAMP_TO_EDGE;
    } else {
        map.wrap = GL_CLAMP_TO_EDGE;
    }
    primeShadow = {{"uShadowMap", 1, map}};
    TextureCache& cache = uiRenderer->Textures();
    const GLuint colourSampler = sceneRenderer->LevelSampler(false), normalSampler = sceneRenderer->LevelSampler(true);
    std::map<GLuint, ShaderPrimer::Texture> seen;
    auto describe = [&](GLuint texture, GLuint sampler) -> const ShaderPrimer::Texture& {
        auto it = seen.find(texture);
        if (it == seen.end()) it = seen.emplace(texture, Describe(texture, sampler)).first;
        return it->second;
    };
    std::set<ShaderPrimer::Texture> colours;
    std::set<std::pair<ShaderPrimer::Texture, ShaderPrimer::Texture>> pairs;
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (r->Texture.Empty()) continue;
        const std::string file = Assets::File(r->Texture);
        if (!cache.Has(file)) continue;  // not read yet: what it needs is queued when it is drawn
        const ShaderPrimer::Texture colour = describe(cache.File(file), colourSampler);
        colours.insert(colour);
        GLuint normal = cache.FlatNormal();
        if (!r->NormalMap.Empty() && cache.Has(Assets::File(r->NormalMap))) normal = cache.File(Assets::File(r->NormalMap));
        pairs.emplace(colour, describe(normal, normalSampler));
    }
    primeTextured.clear();
    primeMapped.clear();
    for (const ShaderPrimer::Texture& c : colours) primeTextured.push_back({{"uTexture", 0, c}, primeShadow.front()});
    for (const auto& [c, n] : pairs) primeMapped.push_back({{"uTexture", 0, c}, {"uNormalMap", 2, n}, primeShadow.front()});
    // A skinned figure's programs are drawn with its own picture (white without one) and map, as
    // SkinnedMeshes::Gather binds them; normal mapped or not, the level decides for every figure.
    std::set<std::pair<ShaderPrimer::Texture, ShaderPrimer::Texture>> figures;
    for (SkinnedMeshRenderer* r : SkinnedMeshRenderer::All()) {
        const std::string file = r->Texture.Empty() ? std::string() : Assets::File(r->Texture);
        if (!file.empty() && !cache.Has(file)) continue;
        const ShaderPrimer::Texture colour = describe(file.empty() ? cache.White() : cache.File(file), colourSampler);
        GLuint normal = cache.FlatNormal();
        if (!r->NormalMap.Empty() && cache.Has(Assets::File(r->NormalMap))) normal = cache.File(Assets::File(r->NormalMap));
        figures.emplace(colour, describe(normal, normalSampler));
    }
    primeSkinned.clear();
    for (const auto& [c, n] : figures) primeSkinned.push_back({{"uTexture", 0, c}, {"uNormalMap", 2, n}, primeShadow.front()});
    auto text = [](const ShaderPrimer::Texture& t) {
        return std::to_string(t.width) + "x" + std::to_string(t.height) + "/" + std::to_string(t.levels) + "/" + std::to_string(t.depth) +
               "/" + std::to_string(t.minFilter) + "/" + std::to_string(t.magFilter) + "/" + std::to_string(t.wrap) + "/" +
               std::to_string(t.anisotropy) + ";";
    };
    primeSignature = "level " + std::to_string(QualitySettings::GetQualityLevel()) + " target " + std::to_string(primeTarget.window) +
                     std::to_string(primeTarget.colorTexture) + std::to_string(primeTarget.samples) + " map " + text(map) + " textures ";
    for (const ShaderPrimer::Texture& c : colours) primeSignature += text(c);
    primeSignature += " pairs ";
    for (const auto& [c, n] : pairs) primeSignature += text(c) + text(n);
    primeSignature += " figures ";
    for (const auto& [c, n] : figures) primeSignature += text(c) + text(n);
}

bool GlRenderer::MayBuild(const ScenePrograms::Key& key, ScenePrograms::Use use) {
    using Use = ScenePrograms::Use;
    // Nothing waits for the primer once the level is ready (the benchmark times it; play).
    if (QualitySettings::Prepared()) return true;
    if (QualitySettings::Trying()) {
        // A level being tried behind the loading screen: its frames may go without an object, so
        // each program waits until it is built, and then drawn in this level's states, elsewhere;
        // the full warm-up is not done for a level only tried.
        levelsTried = true;
        if (use == Use::Warm) return true;
    } else if (!levelsTried || (use != Use::Warm && !QualitySettings::Covered())) {
        // A level kept for play: once the picture is seen, what a frame draws is built and drawn
        // at once. On the launch that tried the levels (whose shader cache was empty) the frames
        // still covered wait for the primer as a tried level's do (the game scene comes in
        // there, with programs and textures the tried levels never drew: half a second of
        // compiling in one frame on two cores), and so does the warm-up of every program with
        // every texture; a later launch finds all that in the cache.
        return true;
    }
    if (!primer && !primerFailed) {
        primer = ShaderPrimer::Start();
        primerFailed = !primer;
        if (primer) Log::Info("Scene programs are primed on a worker thread while levels are tried");
    }
    if (!primer) return true;
    const std::string defines = ScenePrograms::Defines(key);
    std::string id = defines;
    if (use != Use::Build) {
        UpdatePrimeDraws();
        id += primeSignature;
    }
    const PrimeSchedule::Answer answer = primer->Ask(id, true);
    if (answer == PrimeSchedule::Answer::Build) return true;
    if (answer == PrimeSchedule::Answer::Queue) {
        ShaderPrimer::Job job;
        job.id = id;
        job.vertex = defines + sceneRenderer->Programs().VertexSource();
        job.fragment = defines + sceneRenderer->Programs().FragmentSource();
        if (use != Use::Build) {
            job.target = primeTarget;
            job.skinned = key.skinned;
            if (key.skinned) job.draws = primeSkinned;
            else if (key.textured) job.draws = key.normalMap ? primeMapped : primeTextured;
            if (job.draws.empty()) job.draws.push_back(primeShadow);
        }
        primer->Queue(std::move(job));
    }
    return false;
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
    bool offscreen = q.msaa > 0 || scaled || smooth;

    sceneRenderer->Prepare(sw, sh);
    if (smooth) {
        EnsureTarget(smoothTarget, sw, sh, 0, true);
        glBindFramebuffer(GL_FRAMEBUFFER, smoothTarget.fbo);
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

    if (smooth) {
        SmoothInto(smoothTarget.color, sw, sh, w, h);
    } else if (offscreen) {
        GLuint src = q.msaa > 0 ? msaaTarget.fbo : resolveTarget.fbo;
#ifdef __EMSCRIPTEN__
        // WebGL2 blits a multisampled picture only into a target of its exact format, which the
        // page's canvas need not have: it always resolves into a target of its own first.
        constexpr bool resolveAlways = true;
#else
        constexpr bool resolveAlways = false;
#endif
        if (q.msaa > 0 && (scaled || resolveAlways)) {  // a multisampled picture resolves at its own size, then scales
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

// The smoothing pass also scales a smaller picture up to the window.
void GlRenderer::SmoothInto(GLuint picture, int sw, int sh, int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    smoothShader.Use();
    glUniform2f(smoothTexel, 1.0f / static_cast<float>(sw), 1.0f / static_cast<float>(sh));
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
    DrawScene(w, h);
    QualitySettings::SetHeldBack(sceneRenderer->HeldDraws() > 0);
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
    }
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
