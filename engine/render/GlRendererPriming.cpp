// The renderer's side of the program primer (ShaderPrimer): what each of its
// programs is drawn with at the current level, and whether a draw may go ahead
// now or waits, behind the loading screen, until the worker has drawn it in the
// same state.
#include <map>
#include <set>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

bool GlRenderer::Priming(bool warm) {
    // Nothing waits for the primer once the level is ready (the benchmark times it; play).
    if (QualitySettings::Prepared()) return false;
    if (QualitySettings::Trying()) {
        levelsTried = true;
        return !warm;
    }
    // A level kept for play: once the picture is seen, what a frame draws is built and drawn at
    // once. On the launch that tried the levels (whose shader cache was empty) the frames still
    // covered wait for the primer as a tried level's do (the game scene comes in there, with
    // programs and textures the tried levels never drew: half a second of compiling in one
    // frame on two cores), and so does the warm-up of every program with every texture; a later
    // launch finds all that in the cache.
    return levelsTried && (warm || QualitySettings::Covered());
}

ShaderPrimer* GlRenderer::Primer() {
    if (!primer && !primerFailed) {
        primer = ShaderPrimer::Start();
        primerFailed = !primer;
        if (primer) Log::Info("Programs are primed on a worker thread while levels are tried");
    }
    return primer.get();
}

bool GlRenderer::MayDraw(ShaderPrimer::Job job, const std::string& vertex, const std::string& fragment) {
    if (!Priming(false)) return true;
    ShaderPrimer* p = Primer();
    if (!p) return true;
    job.id += ShaderPrimer::Signature(job);
    const PrimeSchedule::Answer answer = p->Ask(job.id, true);
    if (answer == PrimeSchedule::Answer::Build) return true;
    if (answer == PrimeSchedule::Answer::Queue) {
        job.vertex = vertex;
        job.fragment = fragment;
        p->Queue(std::move(job));
    }
    return false;
}

const ShaderPrimer::Texture& GlRenderer::Described(GLuint texture, GLuint sampler) {
    if (describedFrame != frames) {  // a texture's name may stand for another one next frame
        described.clear();
        describedFrame = frames;
    }
    auto it = described.find({texture, sampler});
    if (it == described.end()) it = described.emplace(std::pair{texture, sampler}, Describe(texture, sampler)).first;
    return it->second;
}

bool GlRenderer::MayDrawUi(GLuint texture, GLuint sampler) {
    if (!Priming(false)) return true;
    ShaderPrimer::Job job;
    job.id = "ui";
    job.target.window = true;
    job.layout = ShaderPrimer::Layout::Ui;
    job.blend = ShaderPrimer::Blend::Alpha;
    job.depthTest = false;
    job.cull = false;
    job.draws = {{{"uTexture", 0, Described(texture, sampler)}}};
    return MayDraw(std::move(job), uiRenderer->VertexSource(), uiRenderer->FragmentSource());
}

bool GlRenderer::MayDrawPass(SceneRenderer::Pass pass, bool skinned, const std::vector<GLuint>& textures) {
    if (!Priming(false)) return true;
    const ShadowPass& shadows = sceneRenderer->Shadows();
    ShaderPrimer::Job job;
    if (pass == SceneRenderer::Pass::Shadows) {
        // Both programs asked for at once, so both are queued in the same frame.
        job.id = "shadow";
        job.target.depthOnly = true;
        job.draws = {{}};
        ShaderPrimer::Job figures = job;
        figures.id = "shadow skinned";
        figures.layout = ShaderPrimer::Layout::Skinned;
        const bool plain = MayDraw(std::move(job), shadows.VertexSource(), shadows.FragmentSource());
        return (!skinned || MayDraw(std::move(figures), ShadowPass::SkinnedDefine + shadows.VertexSource(), shadows.FragmentSource())) &&
               plain;
    }
    int w = 0, h = 0;
    window.DrawableSize(w, h);
    job.id = "decals";
    job.target = LevelTarget(w, h);
    job.blend = ShaderPrimer::Blend::Multiply;
    job.depthWrite = false;
    job.cull = false;
    std::set<ShaderPrimer::Texture> states;
    const GLuint sampler = sceneRenderer->LevelSampler(false);
    for (GLuint t : textures) states.insert(Described(t, sampler));
    for (const ShaderPrimer::Texture& t : states) job.draws.push_back({{"uTexture", 0, t}});
    return MayDraw(std::move(job), sceneRenderer->DecalVertexSource(), sceneRenderer->DecalFragmentSource());
}

bool GlRenderer::MayDrawPicture(const char* id, GLuint picture, const std::string& fragment) {
    if (!Priming(false)) return true;
    ShaderPrimer::Job job;
    job.id = id;
    job.target.window = true;
    job.layout = ShaderPrimer::Layout::None;
    job.depthTest = false;
    job.cull = false;
    job.draws = {{{"uPicture", 0, Described(picture, 0)}}};
    return MayDraw(std::move(job), smoothVertex, fragment);
}

bool GlRenderer::MayBlit(int fromSamples, int fromWidth, int fromHeight, bool toWindow, bool scaled) {
    if (!Priming(false)) return true;
    ShaderPrimer::Job job;
    job.id = "blit";
    job.blit = true;
    job.scaled = scaled;
    job.from.samples = fromSamples;
    job.from.width = fromWidth;
    job.from.height = fromHeight;
    job.target.window = toWindow;
    return MayDraw(std::move(job), {}, {});
}

ShaderPrimer::Target GlRenderer::LevelTarget(int w, int h) const {
    // As DrawScene chooses it.
    const RenderQualityLevel& q = QualitySettings::Current();
    const int sw = std::max(1, static_cast<int>(std::lround(w * q.renderScale)));
    const int sh = std::max(1, static_cast<int>(std::lround(h * q.renderScale)));
    ShaderPrimer::Target t;
    if (q.msaa > 0) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        t.samples = std::min(q.msaa, static_cast<int>(maxSamples));
    } else if (q.edgeSmoothing || sw != w || sh != h) {
        t.colorTexture = true;  // read by the smoothing or stretching pass
    } else {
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
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &t.format);
    if (!sampler) {  // read through its own filtering
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &t.minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &t.magFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &t.wrap);
    }
    t.levels = 1;
    for (GLint level = 1, width = 0; level < 16; ++level, ++t.levels) {
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        if (width <= 0) break;
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
#else
    (void)texture;
#endif
    if (!sampler) return t;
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
    std::set<ShaderPrimer::Texture> colours;
    std::set<std::pair<ShaderPrimer::Texture, ShaderPrimer::Texture>> pairs;
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (r->Texture.Empty()) continue;
        const std::string file = Assets::File(r->Texture);
        if (!cache.Has(file)) continue;  // not read yet: what it needs is queued when it is drawn
        const ShaderPrimer::Texture colour = Described(cache.File(file), colourSampler);
        colours.insert(colour);
        GLuint normal = cache.FlatNormal();
        if (!r->NormalMap.Empty() && cache.Has(Assets::File(r->NormalMap))) normal = cache.File(Assets::File(r->NormalMap));
        pairs.emplace(colour, Described(normal, normalSampler));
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
        const ShaderPrimer::Texture colour = Described(file.empty() ? cache.White() : cache.File(file), colourSampler);
        GLuint normal = cache.FlatNormal();
        if (!r->NormalMap.Empty() && cache.Has(Assets::File(r->NormalMap))) normal = cache.File(Assets::File(r->NormalMap));
        figures.emplace(colour, Described(normal, normalSampler));
    }
    primeSkinned.clear();
    for (const auto& [c, n] : figures) primeSkinned.push_back({{"uTexture", 0, c}, {"uNormalMap", 2, n}, primeShadow.front()});
    auto text = [](const ShaderPrimer::Texture& t) { return ShaderPrimer::Signature(t); };
    primeSignature = "level " + std::to_string(QualitySettings::GetQualityLevel()) + " target " + std::to_string(primeTarget.window) +
                     std::to_string(primeTarget.colorTexture) + std::to_string(primeTarget.samples) + " map " + text(map) + " textures ";
    for (const ShaderPrimer::Texture& c : colours) primeSignature += text(c);
    primeSignature += " pairs ";
    for (const auto& [c, n] : pairs) primeSignature += text(c) + text(n);
    primeSignature += " figures ";
    for (const auto& [c, n] : figures) primeSignature += text(c) + text(n);
}

bool GlRenderer::MayBuild(const ScenePrograms::Key& key, ScenePrograms::Use use) {
    // A level being tried behind the loading screen: its frames may go without an object, so each
    // program waits until it is built, and then drawn in this level's states, elsewhere; the full
    // warm-up is not done for a level only tried. See Priming for a level kept.
    if (!Priming(use == ScenePrograms::Use::Warm)) return true;
    ShaderPrimer* p = Primer();
    if (!p) return true;
    const std::string defines = ScenePrograms::Defines(key);
    std::string id = defines;
    if (use != ScenePrograms::Use::Build) {
        UpdatePrimeDraws();
        id += primeSignature;
    }
    const PrimeSchedule::Answer answer = p->Ask(id, true);
    if (answer == PrimeSchedule::Answer::Build) return true;
    if (answer == PrimeSchedule::Answer::Queue) {
        ShaderPrimer::Job job;
        job.id = id;
        job.vertex = defines + sceneRenderer->Programs().VertexSource();
        job.fragment = defines + sceneRenderer->Programs().FragmentSource();
        if (use != ScenePrograms::Use::Build) {
            job.target = primeTarget;
            if (key.skinned) job.layout = ShaderPrimer::Layout::Skinned;
            if (key.skinned) job.draws = primeSkinned;
            else if (key.textured) job.draws = key.normalMap ? primeMapped : primeTextured;
            if (job.draws.empty()) job.draws.push_back(primeShadow);
        }
        p->Queue(std::move(job));
    }
    return false;
}

}  // namespace engine
