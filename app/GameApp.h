#pragma once
// Puts the game together from the command line: the engine, its services
// (windowed or headless), the first scene; runs it and reports how it ended.
#include <string>

#include "app/CommandLine.h"

// Runs the game; returns the process exit code.
int RunGame(const CommandLine& options);

// The game's own scene folder.
std::string DefaultScenesFolder();
