#pragma once
// The windowed renderer: each frame it has the SceneRenderer draw the main
// camera's view (lights, fog, the shadow map on the levels that have shadows)
// into an offscreen target at the level's render scale and multisampling,
// scales it to the window, draws the UI on top, saves a screenshot when one
// is asked for, and presents. Pace then waits for the target frame rate.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/FramePacer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderPrimer.h"
#include "engine/render/UiRenderer.h"

namespace engine {

class Window;
class UiSystem;

class GlRenderer : public EngineSystem {
public:
    GlRenderer(Window& window, UiSystem* ui);
    ~GlRenderer() override;
    std::string Name() const override { return "renderer"; }
    // Shaders built and ready; otherwise Error() says why.
    bool Ready() const { return ready; }
    const std::string& Error() const { return error; }

    // Saves the picture of the frame `frame` frames from now (1: the next one) to `file`.
    void RequestScreenshot(std::string file, unsigned long frame = 1);
    // The last screenshot written, "" before any.
    const std::string& LastScreenshot() const { return lastShot; }
    // The 3D view's renderer (what the last frame gathered); null when not Ready().
    const SceneRenderer* Scene() const { return sceneRenderer.get(); }
    SceneRenderer* Scene() { return sceneRenderer.get(); }
    // Clears and presents only (what a frame costs with nothing to draw).
    void ClearAndPresent();
    // When the last frame's buffer swap returned (steady clock seconds), where frame times are taken.
    double LastSwapTime() const { return lastSwap; }

    void OnSceneLoaded(::engine::Scene&) override { programsFor = -1; }
    void Render() override;
    void Pace() override;
    void Shutdown() override;

private:
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0, samples = 0;
        bool texture = false;  // color is a texture (read by the smoothing pass), not a renderbuffer
    };
    void EnsureTarget(Target& t, int w, int h, int samples, bool texture = false);
    // Draws `picture` (sw x sh texels) over the whole w x h window with its edges smoothed.
    void SmoothInto(GLuint picture, int sw, int sh, int w, int h);
    // Draws `picture` over the whole w x h window with `program` (one made of smooth.vert).
    void DrawPicture(const Shader& program, GLuint picture, int w, int h);
    void FreeTarget(Target& t);
    void DrawScene(int width, int height);
    bool WriteScreenshot(const std::string& file, int width, int height);
    // Where the current level draws the scene in a w x h window.
    ShaderPrimer::Target LevelTarget(int w, int h) const;
    // Whether what a frame draws now waits until the primer has drawn it in the same state
    // (`warm`: the drawing of every program once with every texture, behind the loading bar).
    bool Priming(bool warm);
    // The primer, started the first time it is wanted; null when there can be none.
    ShaderPrimer* Primer();
    // Whether `job`'s draw (its id and state) may go ahead now; else it is queued for priming
    // with these sources, and the frame goes without it. GlRendererPriming.cpp.
    bool MayDraw(ShaderPrimer::Job job, const std::string& vertex, const std::string& fragment);
    // Whether the lit program `key` may be built, drawn with or warmed up now; else it is queued for priming.
    bool MayBuild(const ScenePrograms::Key& key, ScenePrograms::Use use);
    // The same for a UI batch, a pass of the scene, the smoothing pass and a blit.
    bool MayDrawUi(GLuint texture, GLuint sampler);
    bool MayDrawPass(SceneRenderer::Pass pass, bool skinned, const std::vector<GLuint>& textures);
    bool MayDrawPicture(const char* id, GLuint picture, const std::string& fragment);
    bool MayBlit(int fromSamples, int fromWidth, int fromHeight, bool toWindow, bool scaled);
    // Describe's answer, asked once a frame for each texture and sampler.
    const ShaderPrimer::Texture& Described(GLuint texture, GLuint sampler);
    // What a program is drawn with at this level: one set of textures for each pairing the scenes use.
    void UpdatePrimeDraws();
    ShaderPrimer::Texture Describe(GLuint texture, GLuint sampler);

    Window& window;
    UiSystem* ui;
    bool ready = false;
    std::string error;
    std::unique_ptr<UiRenderer> uiRenderer;
    std::unique_ptr<SceneRenderer> sceneRenderer;
    Target msaaTarget, resolveTarget, smoothTarget, scaleTarget;
    Shader smoothShader;
    std::string smoothVertex, smoothFragment;
    Shader copyShader;  // smooth.vert and copy.frag: a smaller picture stretched over the window
    std::string copyFragment;
    GLint smoothTexel = -1;
    GLuint emptyVao = 0;
    std::string shotFile;
    unsigned long shotCountdown = 0;
    std::string lastShot;
    unsigned long frames = 0;
    double lastSwap = 0;
    int programsFor = -1;  // the quality level whose programs are being built; -1 after a scene load
    bool programsTrying = false;  // whether they were built for a level only being tried
    bool programsDone = false;
    size_t programsBuilt = 0, programsFrames = 0;
    double programsMs = 0;
    FramePacer pacer = FramePacer::RealTime();
    std::unique_ptr<ShaderPrimer> primer;  // none headless, in the browser, or without a second context
    ShaderPrimer::Target primeTarget;
    std::vector<std::vector<ShaderPrimer::Unit>> primeTextured, primeMapped;  // without and with normal maps
    std::vector<std::vector<ShaderPrimer::Unit>> primeSkinned;  // the skinned figures' pictures (and maps)
    std::vector<ShaderPrimer::Unit> primeShadow;
    std::string primeSignature;  // the level, its target and the textures' states: what a draw is primed for
    unsigned long primeDrawsFrame = ~0ul;
    size_t primeReported = 0;
    bool primerFailed = false;
    bool levelsTried = false;  // this launch tried levels (its first): its shader cache was empty
    std::map<std::pair<GLuint, GLuint>, ShaderPrimer::Texture> described;
    unsigned long describedFrame = ~0ul;
    bool passesHeld = false;    // the last frame left out its smoothing pass or a blit
    bool uiShownWhole = false;  // a frame has shown the whole UI (until then a held one shows none)
};

}  // namespace engine
