// The player bot's whole run, headless, from the main menu's start button to
// the end zone, with Gruth idle: how many times faster than real time the
// game simulates a run, frame by frame as `gruth --autoplay --dt 0.05` runs it.
// Booting and the main menu are not timed (the bot presses start in those
// frames and the intro opens); x_real_time counts from the skip of the intro,
// x_real_time_play from the run's first frame, both to the win.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "app/Services.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/bot/PlayerBot.h"
#include "game/enemy/Gruth.h"
#include "game/flow/GameplayManager.h"
#include "game/items/ItemManager.h"
#include "game/player/Player.h"

using namespace engine;

namespace {

constexpr double FrameTime = 0.05;  // what the layout sweep runs with

void BM_BotRunPeaceful(benchmark::State& state) {
    Log::SetEcho(false);
    double gameSeconds = 0, wallSeconds = 0, playSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string data = "/tmp/gruth-bench-bot";
        std::filesystem::remove_all(data);
        EngineOptions o;
        o.dataFolder = data;
        o.sceneFolder = std::string(GRUTH_ASSETS_DIR) + "/scenes";
        o.clock = std::make_unique<SteppingClock>(FrameTime);
        o.logToFile = false;
        auto engine = std::make_unique<Engine>(std::move(o));
        engine->Prefs().SetInt("LastQualityPresetKey", 2);
        CommandLine headless;
        headless.headless = true;
        std::vector<std::string> errors;
        headless.peaceful = true;
        headless.layout = static_cast<int>(state.range(0));
        InstallServices(*engine, headless, errors, nullptr);
        PlayerBot& bot = engine->AddSystem<PlayerBot>(PlayerBot::Options{true, "", 1200, false});
        engine->Scenes().LoadSceneAsync("FirstScene");
        // Booting is not the run: the clock starts with the scene set up in the main menu.
        for (int i = 0; i < 400 && !(GameplayManager::Instance() && GameplayManager::Instance()->Player); ++i) engine->Frame();
        state.ResumeTiming();
        // The intro skipped and the run under way, then the run itself up to the end zone (where
        // the ending video opens).
        auto t0 = std::chrono::steady_clock::now();
        int i = 0;
        for (; i < 1000 && !GameplayManager::Instance()->GameRunning(); ++i) engine->Frame();
        auto t1 = std::chrono::steady_clock::now();
        for (; i < 100000 && !bot.Done(); ++i) engine->Frame();
        auto t2 = std::chrono::steady_clock::now();
        wallSeconds += std::chrono::duration<double>(t2 - t0).count();
        playSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.PauseTiming();
        if (bot.Report().outcome != BotReport::Outcome::Won) {
            state.SkipWithError(("the bot did not win: " + bot.Report().reason).c_str());
            break;
        }
        gameSeconds += bot.Report().seconds;
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["x_real_time_play"] = playSeconds > 0 ? gameSeconds / playSeconds : 0;
}
// The quickest and the slowest layouts of the last sweep, and one in between.
BENCHMARK(BM_BotRunPeaceful)->Arg(438)->Arg(417)->Arg(999)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
