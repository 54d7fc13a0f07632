#pragma once
// Every engine service the game runs with, in the order their frame hooks
// must run (input before the UI's pointer events, navigation before the
// animators). Headless runs get the null backends: no window, GPU or sound card.
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/core/Engine.h"

// False with `errors` set when an option cannot be honoured (a bad input script).
bool InstallServices(engine::Engine& engine, const CommandLine& options, std::vector<std::string>& errors);
