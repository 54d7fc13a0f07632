#pragma once
// Builds programs on a worker thread, in a GL context of its own, before the
// main thread builds them: a software driver (Mesa's llvmpipe) compiles a
// program's machine code for each render target, texture and sampler state it
// is first drawn with, 100 to 300 ms each on two cores, and no frame can split
// one. Mesa keeps that code in its disk shader cache, keyed by the program and
// the state; so a program the worker has built and drawn once in the states
// the main thread will draw it in is, for the main thread, a cache hit (a few
// ms), and the loading screen keeps moving while the worker compiles.
//
// The renderer asks PrimeSchedule whether it may build a program now; while
// it may not, the program is queued here, and the frame goes on without it.
// Nothing is queued outside the loading screen (a program wanted in play is
// built at once, as without a primer), so the worker is idle whenever frames
// are being timed or played.
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Gl.h"

struct SDL_Window;

namespace engine {

// What the main thread may build when, with or without a primer; plain data, no GL.
class PrimeSchedule {
public:
    enum class Answer {
        Build,    // build it now
        Queue,    // not now: queue it for priming (asked the first time only)
        Wait,     // not now: it is being primed
    };
    explicit PrimeSchedule(bool primer) : primer(primer) {}
    // `loading`: the loading screen is up (frames may go without the program).
    Answer Ask(const std::string& id, bool loading);
    // The worker built and drew `id`, and what that compiled is in the driver's cache (or it could
    // not: the main thread builds it then, as without a primer).
    void Done(const std::string& id);
    // The worker is gone: everything is built by the main thread from now on.
    void Stop();
    // Programs queued and not yet primed.
    size_t Pending() const { return pending; }

private:
    enum class State { Pending, Primed };
    bool primer;
    std::map<std::string, State> states;
    size_t pending = 0;
};

class ShaderPrimer {
public:
    // A texture as the driver keys its machine code: format, size (power of two or not), mip
    // levels, filtering.
    struct Texture {
        int width = 1, height = 1, levels = 1;
        bool depth = false;  // a depth map read with comparison (a shadow map)
        GLint format = GL_RGBA8;  // otherwise: GL_RGBA8, GL_RGB8 or GL_R8 (a font's glyphs)
        GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR, wrap = GL_REPEAT;
        float anisotropy = 0;  // 0: not set
        bool operator<(const Texture& o) const;
        bool operator==(const Texture& o) const { return !(*this < o) && !(o < *this); }
    };
    // Where the program draws: the window, or an offscreen target.
    struct Target {
        bool window = false;
        bool colorTexture = false;  // the colour is a texture rather than a renderbuffer
        int samples = 0;
        bool depthOnly = false;     // a depth texture and no colour (a shadow map)
        // Its size, where it is read (a blit's source): the driver compiles a copy's program for
        // a picture whose sides are powers of two or not. 0: a small one of neither.
        int width = 0, height = 0;
        bool operator<(const Target& o) const;
    };
    struct Unit {
        std::string uniform;  // the sampler uniform set to `unit`
        int unit = 0;
        Texture texture;
    };
    // The vertices a program reads: the driver compiles its vertex stage again for each layout.
    enum class Layout {
        Stream,   // a mesh's (VertexStream)
        Skinned,  // a skinned model's, with joints and weights (SkinnedMeshes)
        Ui,       // the UI's (UiRenderer)
        None,     // none: a pass over the whole picture made from gl_VertexID
    };
    enum class Blend { None, Alpha, Multiply };
    // One program, drawn once with each set of textures into `target` in the given fixed-function
    // state (what the driver compiles into a program's machine code besides the textures); or,
    // with `blit`, a copy from `from` into `target` (the driver's own programs do those).
    struct Job {
        std::string id, vertex, fragment;  // sources without the #version line (Shader::Build adds it)
        Target target;
        std::vector<std::vector<Unit>> draws;
        Layout layout = Layout::Stream;
        Blend blend = Blend::None;
        bool depthTest = true, depthWrite = true, cull = true;
        bool blit = false, scaled = false;  // scaled: a smaller picture stretched, blended
        Target from;
    };
    // The state a job is primed for, as text: two jobs of one program with the same
    // signature are one for the driver.
    static std::string Signature(const Job& job);
    static std::string Signature(const Texture& t);

    // Opens a hidden window with a context like the current one (on the main thread, where SDL
    // wants windows made) and starts the worker; null when that cannot be (no second context,
    // or a build without threads).
    static std::unique_ptr<ShaderPrimer> Start();
    // Whether this build and launch would have one (false in the browser or with GRUTH_SHADER_PRIMER=0).
    static bool Wanted();
    ~ShaderPrimer();

    PrimeSchedule::Answer Ask(const std::string& id, bool loading);
    void Queue(Job job);
    // Nothing queued or being primed.
    bool Idle() const;
    // Programs primed since the start, and the worker's time on them, for the log.
    size_t Primed() const;
    double Seconds() const;

private:
    ShaderPrimer() = default;
    void Work();
    void Prime(const Job& job);
    static void SetState(const Job& job);
    GLuint TextureFor(const Texture& t);
    GLuint TargetFor(const Target& t);

    SDL_Window* window = nullptr;
    void* context = nullptr;
    std::thread worker;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    PrimeSchedule schedule{true};
    bool stopping = false;
    size_t primed = 0;
    double seconds = 0;
    // The worker's own GL objects (its context only).
    std::map<Texture, GLuint> textures;
    std::map<Target, GLuint> targets;
    std::vector<GLuint> renderbuffers, targetTextures;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLuint skinnedVao = 0, skinnedVbo = 0, uiVao = 0, uiVbo = 0, emptyVao = 0;
};

}  // namespace engine
