#pragma once
// Adds the sound, input, HTTP and advert services to the engine: headless runs
// get the silent audio device and adverts that close themselves.
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/core/Engine.h"

// False with `errors` set when an option cannot be honoured (a bad input script).
bool AddMediaServices(engine::Engine& engine, const CommandLine& options, std::vector<std::string>& errors);
