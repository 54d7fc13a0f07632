/*
 * Opens an SDL window with its OpenGL context and owns both until destruction. The constructor is
 * private, so instances come from Open, which fills the object step by step and returns null with
 * a reason when a step fails. The other methods pass requests on to SDL, and the fields remember
 * the current state so that repeated vsync or capture requests cost nothing.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

namespace engine {

Window::~Window() {
    // Either handle may still be null when Open gave up halfway. The context goes before the
    // window it draws to.
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    // The last SDL user out also lets SDL free what it keeps for itself (its D-Bus connection).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string& error) {
    SDL_SetHint("SDL_SHUTDOWN_DBUS_ON_QUIT", "1");  // no D-Bus connection left behind at exit
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // Created right after SDL starts, so each later early return runs the destructor, which
    // balances the subsystem start.
    std::unique_ptr<Window> w(new Window());
#ifdef __EMSCRIPTEN__
    // WebGL2, which is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!w->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->context = SDL_GL_CreateContext(w->window);
    if (!w->context) {
        error = std::string("cannot get an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    w->fullscreen = o.fullscreen;
    // `vsync` starts at -1, which matches neither 0 nor 1, so this first call gets past the early
    // return and reaches SDL.
    w->SetVSync(false);
    return w;
}

void Window::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window, &width, &height); }

void Window::SetFullscreen(bool on) {
    // The flag changes only when SDL succeeds, so a refused switch leaves Fullscreen() reporting
    // the old mode.
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen = on;
}

void Window::SetVSync(bool on) {
    int want = on ? 1 : 0;
    if (want == vsync) return;
    vsync = want;
    SDL_GL_SetSwapInterval(want);
}

void Window::Swap() { SDL_GL_SwapWindow(window); }

void Window::SetMouseCaptured(bool on) {
    if (on == captured) return;
    captured = on;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

}  // namespace engine
