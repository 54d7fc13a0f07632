#pragma once
// The engine services the game runs with, in the order their frame hooks
// must run (input before the UI's pointer events, navigation before the
// animators). Headless runs get the null backends: no window, GPU or sound card.
#include <optional>

#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"

struct ServiceOptions {
    bool headless = true;
    std::optional<engine::InputScript> input;
    int width = 1280;
    int height = 720;
};

void InstallServices(engine::Engine& engine, ServiceOptions options);
