#pragma once
// How this launch asked the game to run (the command line's run flags, or a
// test's wishes): installed with the services, read where a flag matters. A
// game without one runs as a player's would: menu first, Gruth hunting, the
// layout from the clock, the probe address from the configuration file.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/EngineSystem.h"

class RunOptions final : public engine::EngineSystem {
public:
    // Start from the main menu and skip the intro each time the menu is up.
    bool autoStart = false;
    // The player bot plays the run (it is installed as a service of its own).
    bool autoPlay = false;
    // Gruth stays idle all run (the bot proving a layout).
    bool peaceful = false;
    // The item layout 0 to 999 for every run; nullopt: drawn from the seeded stream, or the clock.
    std::optional<int> layout;
    // The game's random stream's seed; with it and no layout, every run's layout is drawn from it.
    std::optional<uint32_t> seed;
    // The difficulty of this launch, 0 easy, 1 normal, 2 hard; nullopt: the stored choice.
    std::optional<int> difficulty;
    // The connectivity probe's address; empty: config/connectivity.json.
    std::string probeAddress;

    RunOptions();
    ~RunOptions() override;
    RunOptions(const RunOptions&) = delete;
    RunOptions& operator=(const RunOptions&) = delete;
    // The installed options, or null (then every flag is at its default).
    static RunOptions* Current();

    std::string Name() const override { return "run options"; }
};

// The flags as read anywhere: the installed options, or the defaults.
namespace run_options {
bool AutoStart();
bool Peaceful();
std::optional<int> Layout();
std::optional<int> Difficulty();
std::optional<uint32_t> Seed();
std::string ProbeAddress();
}  // namespace run_options
