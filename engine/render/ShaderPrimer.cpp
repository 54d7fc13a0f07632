#include "engine/render/ShaderPrimer.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshes.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/VertexStream.h"

namespace engine {

PrimeSchedule::Answer PrimeSchedule::Ask(const std::string& id, bool loading) {
    // Without the loading screen a frame cannot go without what it draws: built at once.
    if (!primer || !loading) return Answer::Build;
    auto [it, fresh] = states.try_emplace(id, State::Pending);
    if (fresh) {
        ++pending;
        return Answer::Queue;
    }
    return it->second == State::Primed ? Answer::Build : Answer::Wait;
}

void PrimeSchedule::Done(const std::string& id) {
    auto it = states.find(id);
    if (it == states.end() || it->second == State::Primed) return;
    it->second = State::Primed;
    --pending;
}

void PrimeSchedule::Stop() {
    primer = false;
    for (auto& [id, state] : states) state = State::Primed;
    pending = 0;
}

bool ShaderPrimer::Texture::operator<(const Texture& o) const {
    return std::tie(width, height, levels, depth, format, minFilter, magFilter, wrap, anisotropy) <
           std::tie(o.width, o.height, o.levels, o.depth, o.format, o.minFilter, o.magFilter, o.wrap, o.anisotropy);
}

bool ShaderPrimer::Target::operator<(const Target& o) const {
    return std::tie(window, colorTexture, samples, depthOnly, width, height) <
           std::tie(o.window, o.colorTexture, o.samples, o.depthOnly, o.width, o.height);
}

std::string ShaderPrimer::Signature(const Texture& t) {
    return std::to_string(t.width) + "x" + std::to_string(t.height) + "/" + std::to_string(t.levels) + "/" + std::to_string(t.depth) +
           "/" + std::to_string(t.format) + "/" + std::to_string(t.minFilter) + "/" + std::to_string(t.magFilter) + "/" +
           std::to_string(t.wrap) + "/" + std::to_string(t.anisotropy) + ";";
}

std::string ShaderPrimer::Signature(const Job& job) {
    auto target = [](const Target& t) {
        return std::to_string(t.window) + std::to_string(t.colorTexture) + std::to_string(t.samples) + std::to_string(t.depthOnly) +
               "/" + std::to_string(t.width) + "x" + std::to_string(t.height);
    };
    std::string s = " target " + target(job.target) + " layout " + std::to_string(static_cast<int>(job.layout)) + " blend " +
                    std::to_string(static_cast<int>(job.blend)) + " depth " + std::to_string(job.depthTest) +
                    std::to_string(job.depthWrite) + " cull " + std::to_string(job.cull);
    if (job.blit) s += " blit from " + target(job.from) + (job.scaled ? " scaled" : "");
    for (const std::vector<Unit>& draw : job.draws) {
        s += " draw";
        for (const Unit& u : draw) s += " " + u.uniform + "@" + std::to_string(u.unit) + "=" + Signature(u.texture);
    }
    return s;
}

bool ShaderPrimer::Wanted() {
#ifdef __EMSCRIPTEN__
    return false;  // no threads in the page, and a browser's driver compiles on its own
#else
    // GRUTH_SHADER_PRIMER=0 leaves every build to the main thread: to compare, or for a driver
    // that compiles nothing per state (then the primer only costs a second context).
    const char* on = SDL_getenv("GRUTH_SHADER_PRIMER");
    return !on || std::string(on) != "0";
#endif
}

std::unique_ptr<ShaderPrimer> ShaderPrimer::Start() {
#ifdef __EMSCRIPTEN__
    return nullptr;
#else
    if (!Wanted()) return nullptr;
    SDL_Window* main = SDL_GL_GetCurrentWindow();
    SDL_GLContext mainContext = SDL_GL_GetCurrentContext();
    if (!main || !mainContext) return nullptr;
    // The same attributes as the game's window (still set), so the same framebuffer format.
    SDL_Window* hidden = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!hidden) {
        Log::Info(std::string("No program primer (no second window): ") + SDL_GetError());
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(hidden);
    if (!context) {
        Log::Info(std::string("No program primer (no second context): ") + SDL_GetError());
        SDL_DestroyWindow(hidden);
        SDL_GL_MakeCurrent(main, mainContext);
        return nullptr;
    }
    SDL_GL_MakeCurrent(main, mainContext);
    std::unique_ptr<ShaderPrimer> primer(new ShaderPrimer);
    primer->window = hidden;
    primer->context = context;
    primer->worker = std::thread([p = primer.get()] { p->Work(); });
    return primer;
#endif
}

ShaderPrimer::~ShaderPrimer() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        jobs.clear();
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
    SDL_Window* main = SDL_GL_GetCurrentWindow();
    SDL_GLContext mainContext = SDL_GL_GetCurrentContext();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (main && mainContext) SDL_GL_MakeCurrent(main, mainContext);
}

PrimeSchedule::Answer ShaderPrimer::Ask(const std::string& id, bool loading) {
    std::lock_guard lock(mutex);
    return schedule.Ask(id, loading);
}

void ShaderPrimer::Queue(Job job) {
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
    }
    wake.notify_one();
}

bool ShaderPrimer::Idle() const {
    std::lock_guard lock(mutex);
    return schedule.Pending() == 0;
}

size_t ShaderPrimer::Primed() const {
    std::lock_guard lock(mutex);
    return primed;
}

double ShaderPrimer::Seconds() const {
    std::lock_guard lock(mutex);
    return seconds;
}

namespace {
// Mesa writes what it compiled to its disk cache on a thread of its own at the lowest priority
// ("disk$0"), after the draw that compiled it has returned. The main thread finds a primed
// program there only once it is written, and on a busy machine that thread may wait hundreds of
// ms for a core: the main thread, told too early, compiled the same code again in a frame. So a
// job counts as done once that thread has been seen with nothing left to write (it sleeps then).
// The writer's /proc stat files, found once: the thread lives as long as the driver's screen.
const std::vector<std::filesystem::path>& CacheWriters() {
    static std::vector<std::filesystem::path> found;
#ifdef __linux__
    if (!found.empty()) return found;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name.find("disk$") != std::string::npos) found.push_back(task.path() / "stat");
    }
#endif
    return found;
}

bool CacheWriterBusy() {
    for (const std::filesystem::path& file : CacheWriters()) {
        std::ifstream stat(file);
        std::string line;
        std::getline(stat, line);
        // "pid (name) S ...": the state follows the name's closing bracket.
        const size_t close = line.rfind(')');
        if (close == std::string::npos || close + 2 >= line.size()) continue;
        const char state = line[close + 2];
        if (state == 'R' || state == 'D') return true;  // running, waiting for a core, or writing
    }
    return false;
}

void WaitForCacheWriter() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (CacheWriterBusy() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
}  // namespace

void ShaderPrimer::Work() {
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        Log::Error(std::string("Program primer: no context on its thread: ") + SDL_GetError());
        std::lock_guard lock(mutex);
        schedule.Stop();
        return;
    }
    // One degenerate triangle in each vertex layout a program reads (a mesh's, a skinned model's,
    // the UI's; none for the passes over the whole picture): the driver compiles at the draw,
    // whatever it covers.
    glGenBuffers(1, &ibo);
    const uint32_t indices[3] = {0, 1, 2};
    auto triangle = [&](GLuint& array, GLuint* buffer, size_t vertexBytes, void (*describe)()) {
        glGenVertexArrays(1, &array);
        glBindVertexArray(array);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        if (!buffer) return;
        glGenBuffers(1, buffer);
        glBindBuffer(GL_ARRAY_BUFFER, *buffer);
        const std::vector<unsigned char> zeros(3 * vertexBytes, 0);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(zeros.size()), zeros.data(), GL_STATIC_DRAW);
        describe();
    };
    triangle(vao, &vbo, sizeof(VertexStream::Vertex), VertexStream::DescribeAttributes);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    triangle(skinnedVao, &skinnedVbo, sizeof(SkinnedModel::Vertex), SkinnedMeshes::DescribeAttributes);
    triangle(uiVao, &uiVbo, UiRenderer::FloatsPerVertex * sizeof(float), UiRenderer::DescribeAttributes);
    triangle(emptyVao, nullptr, 0, nullptr);
    // Primed and not yet known to be in the cache: told to the main thread once the writer has
    // been seen idle, between jobs (it writes while the next job compiles) or with none queued.
    std::vector<std::string> unwritten;
    for (;;) {
        Job job;
        bool have = false;
        {
            std::unique_lock lock(mutex);
            if (unwritten.empty()) wake.wait(lock, [&] { return stopping || !jobs.empty(); });
            if (stopping) break;
            if (!jobs.empty()) {
                job = std::move(jobs.front());
                jobs.pop_front();
                have = true;
            }
        }
        if (!unwritten.empty()) {
            if (!have) WaitForCacheWriter();
            if (!have || !CacheWriterBusy()) {
                std::lock_guard lock(mutex);
                for (const std::string& id : unwritten) schedule.Done(id);
                unwritten.clear();
            }
        }
        if (!have) continue;
        const double start = SystemClock().Now();
        Prime(job);
        const double spent = SystemClock().Now() - start;
        unwritten.push_back(job.id);
        std::lock_guard lock(mutex);
        ++primed;
        seconds += spent;
    }
    for (auto& [desc, id] : textures) glDeleteTextures(1, &id);
    for (auto& [desc, id] : targets) glDeleteFramebuffers(1, &id);
    glDeleteTextures(static_cast<GLsizei>(targetTextures.size()), targetTextures.data());
    glDeleteRenderbuffers(static_cast<GLsizei>(renderbuffers.size()), renderbuffers.data());
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &skinnedVbo);
    glDeleteBuffers(1, &uiVbo);
    glDeleteBuffers(1, &ibo);
    for (GLuint* array : {&vao, &skinnedVao, &uiVao, &emptyVao}) glDeleteVertexArrays(1, array);
    SDL_GL_MakeCurrent(window, nullptr);
}

GLuint ShaderPrimer::TextureFor(const Texture& t) {
    auto it = textures.find(t);
    if (it != textures.end()) return it->second;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    int w = t.width, h = t.height;
    for (int level = 0; level < t.levels; ++level) {
        if (t.depth) glTexImage2D(GL_TEXTURE_2D, level, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        else if (t.format == GL_R8) glTexImage2D(GL_TEXTURE_2D, level, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        else if (t.format == GL_RGB8) glTexImage2D(GL_TEXTURE_2D, level, GL_RGB8, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        else glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, t.levels - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, t.wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, t.wrap);
    if (t.depth) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    if (t.anisotropy >= 1) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, t.anisotropy);
    textures.emplace(t, id);
    return id;
}

GLuint ShaderPrimer::TargetFor(const Target& t) {
    if (t.window) return 0;
    auto it = targets.find(t);
    if (it != targets.end()) return it->second;
    // Unless it is read, the size is not part of what the driver compiles for: a small one will do.
    const int w = t.width > 0 ? t.width : 20, h = t.height > 0 ? t.height : 12;
    GLuint fbo = 0, color = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (t.depthOnly) {  // as ShadowPass makes its map
        glGenTextures(1, &depth);
        glBindTexture(GL_TEXTURE_2D, depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        targetTextures.push_back(depth);
        targets.emplace(t, fbo);
        return fbo;
    }
    if (t.colorTexture) {
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        targetTextures.push_back(color);
    } else {
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, t.samples, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        renderbuffers.push_back(color);
    }
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, t.colorTexture ? 0 : t.samples, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    renderbuffers.push_back(depth);
    targets.emplace(t, fbo);
    return fbo;
}

void ShaderPrimer::Prime(const Job& job) {
    if (job.blit) {
        // A smaller picture stretched over the target, or one copied at its size (a resolve).
        constexpr int from = 10;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, TargetFor(job.from));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, TargetFor(job.target));
        const int to = job.scaled ? 16 : from;
        glBlitFramebuffer(0, 0, from, from, 0, 0, to, to, GL_COLOR_BUFFER_BIT, job.scaled ? GL_LINEAR : GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glFlush();
        return;
    }
    Shader shader;
    std::string error;
    // A program the driver refuses is refused again on the main thread, which says why.
    if (!shader.Build(job.vertex, job.fragment, error)) return;
    shader.Use();
    glBindFramebuffer(GL_FRAMEBUFFER, TargetFor(job.target));
    glViewport(0, 0, 16, 16);
    SetState(job);
    static_assert(static_cast<int>(Layout::None) == 3);
    const GLuint arrays[] = {vao, skinnedVao, uiVao, emptyVao};
    glBindVertexArray(arrays[static_cast<int>(job.layout)]);
    for (const std::vector<Unit>& draw : job.draws) {
        for (const Unit& u : draw) {
            const GLint at = shader.Uniform(u.uniform.c_str());
            if (at < 0) continue;  // this variant does not read it
            glUniform1i(at, u.unit);
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
            glBindTexture(GL_TEXTURE_2D, TextureFor(u.texture));
        }
        glActiveTexture(GL_TEXTURE0);
        if (job.layout == Layout::None) glDrawArrays(GL_TRIANGLES, 0, 3);
        else glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    }
    glFlush();
}

void ShaderPrimer::SetState(const Job& job) {
    if (job.depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(job.depthWrite ? GL_TRUE : GL_FALSE);
    if (job.blend == Blend::None) glDisable(GL_BLEND);
    else glEnable(GL_BLEND);
    if (job.blend == Blend::Alpha) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (job.blend == Blend::Multiply) glBlendFunc(GL_DST_COLOR, GL_ZERO);
    if (job.cull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

}  // namespace engine
