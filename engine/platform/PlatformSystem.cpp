/*
 * Drains SDL's event queue in the input step and turns events into UI pointers, resizes, a quit or
 * function-key actions. ProcessInput passes each event to Handle, which measures the window
 * afresh, scales positions and queues them in the UI through Pointer. Listeners run last, so they
 * see an event after the window and UI have reacted to it.
 */
#include "engine/platform/PlatformSystem.h"

#include <SDL.h>

#include <filesystem>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/ui/UiSystem.h"

namespace engine {

PlatformSystem::PlatformSystem(Window* w, UiSystem* u, GlRenderer* r) : window(w), ui(u), renderer(r) {
    if (ui && window) {
        int dw = 0, dh = 0;
        window->DrawableSize(dw, dh);
        ui->SetScreenSize(dw, dh);
    }
}

// Without a window both pairs are equal, so the mouse scale comes out as 1.
void PlatformSystem::Sizes(int& ww, int& wh, int& dw, int& dh) const {
    if (window) {
        SDL_GetWindowSize(window->Handle(), &ww, &wh);
        window->DrawableSize(dw, dh);
    } else {
        ww = dw = ui ? ui->ScreenWidth() : 1;
        wh = dh = ui ? ui->ScreenHeight() : 1;
    }
}

std::string PlatformSystem::ScreenshotFile() {
    std::string base = Application::DataPath() + "/screenshots/gruth-" + WallClockText("%Y%m%d-%H%M%S", '-', false);
    // Two shots in one millisecond, or one asked for before the last was written: a number tells them apart.
    static std::string last;
    std::string name = base + ".png";
    std::error_code ec;
    // If base.png is taken, this tries base-2.png, then base-3.png; `last` also rules out a name
    // handed out but not yet on disk.
    for (int n = 2; name == last || std::filesystem::exists(name, ec); ++n) name = base + "-" + std::to_string(n) + ".png";
    last = name;
    return name;
}

void PlatformSystem::Pointer(int phase, int id, float x, float y) {
    if (!ui) return;
    ui->QueuePointer({static_cast<PointerPhase>(phase), id, x, y});
}

void PlatformSystem::Handle(const SDL_Event& e) {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    // With 1280 window points across 2560 drawable pixels, sx is 2, so a click at x 100 reaches
    // the UI at 200.
    Sizes(ww, wh, dw, dh);
    bool captured = window && window->MouseCaptured();
    // Mouse coordinates are in window points; the UI works in drawable pixels.
    float sx = ww > 0 ? static_cast<float>(dw) / ww : 1, sy = wh > 0 ? static_cast<float>(dh) / wh : 1;
    switch (e.type) {
        case SDL_QUIT: Application::Quit(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && ui) ui->SetScreenSize(dw, dh);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches also arrive as mouse events; the finger events below handle them.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !captured)
                Pointer(e.type == SDL_MOUSEBUTTONDOWN ? 0 : 2, 0, e.button.x * sx, e.button.y * sy);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK) && !captured)
                Pointer(1, 0, e.motion.x * sx, e.motion.y * sy);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            int phase = e.type == SDL_FINGERDOWN ? 0 : e.type == SDL_FINGERMOTION ? 1 : 2;
            // SDL gives finger positions as fractions of the window, so 0.5 lands mid-screen.
            // Adding 1 turns finger 0 into pointer 1, since pointer 0 is the mouse.
            Pointer(phase, static_cast<int>(e.tfinger.fingerId % 1000000) + 1, e.tfinger.x * dw, e.tfinger.y * dh);
            break;
        }
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat && renderer) renderer->RequestScreenshot(ScreenshotFile());
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat && window) window->SetFullscreen(!window->Fullscreen());
            break;
        default: break;
    }
    // A listener must not add another from inside this loop, as growing the vector would
    // invalidate the iteration.
    for (auto& fn : listeners) fn(e);
}

void PlatformSystem::ProcessInput() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
}

}  // namespace engine
