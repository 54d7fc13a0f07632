#pragma once
// Every engine service the game runs with, in the order their frame hooks
// must run: input and the platform's events before the UI's pointer events,
// navigation before the animators, the renderer last. Headless runs get the
// null backends: no window, GPU or sound card.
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

// 0 when every service is in; otherwise the exit code (2 a bad option, 5 no window
// or renderer) with the reasons in `errors`. `presentation` is null for headless runs.
int InstallServices(engine::Engine& engine, const CommandLine& options, std::vector<std::string>& errors,
                    Presentation* presentation);
