// The lit programs in a real OpenGL context (Mesa's, in a hidden window): what a
// build leaves bound. Without a display the test runs itself again under Xvfb.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Gl.h"
#include "engine/render/ScenePrograms.h"
#include "tests/support/Processes.h"

namespace {

using engine::ScenePrograms;

class HiddenContext {
public:
    HiddenContext() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
    }
    ~HiddenContext() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    explicit operator bool() const { return context != nullptr; }

private:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

GLuint Bound() {
    GLint p = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &p);
    return static_cast<GLuint>(p);
}

GLint Unit(const ScenePrograms::Program& p, GLint uniform) {
    GLint unit = -1;
    glGetUniformiv(p.shader.Id(), uniform, &unit);
    return unit;
}

}  // namespace

// A frame draws its groups binding a program only when it changes; a program built for a
// group and then held back (its draw not primed yet) must not stay bound, or the next group,
// whose program is already bound, is drawn with the held one.
TEST(ScenePrograms, BuildingLeavesTheBoundProgramInPlace) {
    const char* test = "ScenePrograms.BuildingLeavesTheBoundProgramInPlace";
    if (!std::getenv("DISPLAY")) {
        if (!testing_support::OnPath("xvfb-run")) GTEST_SKIP() << "no display, and xvfb-run is not installed";
        const std::string self = std::filesystem::read_symlink("/proc/self/exe");
        EXPECT_EQ(testing_support::Spawn({"xvfb-run", "-a", "-s", "-screen 0 64x64x24", self, std::string("--gtest_filter=") + test}), 0);
        return;
    }
    HiddenContext gl;
    ASSERT_TRUE(gl) << SDL_GetError();
    ScenePrograms programs(GRUTH_ASSETS_DIR "/render");
    ASSERT_TRUE(programs.Ready()) << programs.Error();
    ScenePrograms::Program* plain = programs.Get({});
    ASSERT_NE(plain, nullptr);
    plain->shader.Use();

    const ScenePrograms::Key held{2, ScenePrograms::ShadowMode::Hard, true, 2, 0, 2, false, true};
    const ScenePrograms::Key allowed{1, ScenePrograms::ShadowMode::None, true, 1, 0, 1, false, true};
    bool drawHeld = false;
    programs.SetGate([&](const ScenePrograms::Key& k, ScenePrograms::Use use) {
        return use == ScenePrograms::Use::Build || k.lights != held.lights || drawHeld;
    });
    EXPECT_EQ(programs.Get(held), nullptr);
    EXPECT_TRUE(programs.Held());
    EXPECT_EQ(Bound(), plain->shader.Id()) << "the held program was left bound";

    // One handed out is not bound either: binding it is the caller's.
    ScenePrograms::Program* other = programs.Get(allowed);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Bound(), plain->shader.Id());

    // Built in the meantime, the held one comes with its sampler units set on its own program.
    drawHeld = true;
    ScenePrograms::Program* lit = programs.Get(held);
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(Bound(), plain->shader.Id());
    for (const ScenePrograms::Program* p : {lit, other}) {
        EXPECT_EQ(Unit(*p, p->texture), 0);
        EXPECT_EQ(Unit(*p, p->normalMap), 2);
    }
    EXPECT_EQ(Unit(*lit, lit->shadowMap), 1);
}
