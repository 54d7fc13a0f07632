/*
 * Keeps a pointer to the latest constructed options and reads flags through it, giving defaults
 * when there is none.
 */
#include "game/flow/RunOptions.h"

namespace {
RunOptions* current = nullptr;
}

RunOptions::RunOptions() { current = this; }

RunOptions::~RunOptions() {
    // If a newer instance has taken over, destroying the older one must leave the pointer alone.
    if (current == this) current = nullptr;
}

RunOptions* RunOptions::Current() { return current; }

namespace run_options {
bool AutoStart() { return current && current->autoStart; }
bool Peaceful() { return current && current->peaceful; }
std::optional<int> Layout() { return current ? current->layout : std::nullopt; }
std::optional<int> Difficulty() { return current ? current->difficulty : std::nullopt; }
std::optional<uint32_t> Seed() { return current ? current->seed : std::nullopt; }
std::string ProbeAddress() { return current ? current->probeAddress : std::string(); }
}  // namespace run_options
