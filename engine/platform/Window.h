#pragma once
// The game's SDL2 window with an OpenGL 3.3 core context.
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Gruth";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool resizable = true;
};

class Window {
public:
    ~Window();
    // Opens the window; null with the reason in `error` when there is no display or no GL 3.3.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);

    void DrawableSize(int& width, int& height) const;
    void SetFullscreen(bool on);
    bool Fullscreen() const { return fullscreen; }
    void SetVSync(bool on);
    void Swap();
    // Hides the cursor and reports relative motion (mouse look while playing).
    void SetMouseCaptured(bool on);
    bool MouseCaptured() const { return captured; }
    SDL_Window* Handle() const { return window; }

private:
    Window() = default;
    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool fullscreen = false;
    bool captured = false;
    int vsync = -1;
};

}  // namespace engine
