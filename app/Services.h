#pragma once
// Every engine service the game runs with, installed in one explicit order:
// the frame runs each step's hooks in the order the services were added.
// Headless runs get the null backends (no window, GPU or sound card), the
// silent audio device and adverts that close themselves.
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"

// What a windowed run keeps: the window must outlive the engine's renderer.
struct Presentation {
    std::unique_ptr<engine::Window> window;
    engine::GlRenderer* renderer = nullptr;
};

enum class Service {
    Input,
    Audio,
    Http,
    Adverts,
    HouseAdverts,
    Platform,
    DesktopControls,
    Ui,
    Physics,
    Navigation,
    Animators,
    Renderer,
    PlayerBot,
};

// The services in the order InstallServices adds them; a headless run leaves out the window's own,
// and only `--autoplay` has the player bot.
std::vector<Service> ServiceOrder(bool windowed, bool autoplay = false);

// The run's options (RunOptions, from the command line) go in before the services.
// 0 when every service is in; otherwise the exit code (2 a bad option, 5 no window
// or renderer) with the reasons in `errors`, and no service added. `presentation` is
// null for headless runs.
int InstallServices(engine::Engine& engine, const CommandLine& options, std::vector<std::string>& errors,
                    Presentation* presentation);
