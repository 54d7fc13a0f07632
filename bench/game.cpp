// Whole game frames headless while Gruth chases the player through the house
// (every item, door and chest present), the item placement of a run, the
// navigation bake of both storeys, booting into the game scene, and a coin save.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "app/Services.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavSystem.h"
#include "engine/ui/Button.h"
#include "game/enemy/Gruth.h"
#include "game/flow/GameplayManager.h"
#include "game/flow/RunOptions.h"
#include "game/items/ItemManager.h"
#include "game/player/Player.h"
#include "game/shop/ShopManager.h"

using namespace engine;

namespace {

std::unique_ptr<Engine> BootedGame(const std::string& data, bool storedPreset) {
    Log::SetEcho(false);
    std::filesystem::remove_all(data);
    EngineOptions o;
    o.dataFolder = data;
    o.sceneFolder = std::string(GRUTH_ASSETS_DIR) + "/scenes";
    o.clock = std::make_unique<SteppingClock>(0.02);
    o.logToFile = false;
    auto engine = std::make_unique<Engine>(std::move(o));
    if (storedPreset) engine->Prefs().SetInt("LastQualityPresetKey", 2);
    CommandLine headless;
    headless.headless = true;
    std::vector<std::string> errors;
    InstallServices(*engine, headless, errors, nullptr);
    engine->Scenes().LoadSceneAsync("FirstScene");
    return engine;
}

bool GameSetUp() {
    GameplayManager* gm = GameplayManager::Instance();
    return gm && gm->CurrentCameraPose() == 3 && gm->Player;  // set up: the camera on the menu pose
}

// Keeps a chase going through the house: whenever Gruth closes in, the player
// stands at another of Gruth's search points on its storey, preferably one
// ahead of Gruth within sight, so that Gruth runs again.
void KeepChaseGoing(GameplayManager& gm) {
    Player& p = *gm.Player;
    Gruth& g = *gm.Gruth;
    Vector3 gp = g.GetTransform().Position();
    if (Vector3::Distance(p.GetTransform().Position(), gp) >= 4) return;
    const auto& points = g.RandomPoints->points;
    Vector3 best = p.GetTransform().Position();
    float bestScore = -1e9f;
    for (const auto& h : points) {
        Vector3 at = h->Position();
        float d = Vector3::Distance(at, gp);
        if (std::abs(at.y - (gp.y - 0.95f)) > 1 || d < 5) continue;  // another storey, or too near
        float score = (d < 11 ? 10.0f : 0.0f) + Vector3::Dot(g.GetTransform().Forward(), (at - gp).Normalized());
        if (score > bestScore) {
            bestScore = score;
            best = at + Vector3{0, 0.92f, 0};
        }
    }
    p.GetTransform().SetPosition(best);
}

void BM_ChaseFrame(benchmark::State& state) {
    auto engine = BootedGame("/tmp/gruth-bench-game", true);
    RunOptions::Current()->autoStart = true;
    for (int i = 0; i < 300 && !(GameplayManager::Instance() && GameplayManager::Instance()->GameRunning()); ++i)
        engine->Frame();
    GameplayManager& gm = *GameplayManager::Instance();
    gm.Player->GetTransform().SetPosition(gm.Gruth->GetTransform().Position() + Vector3{0, -0.03f, 0});
    KeepChaseGoing(gm);
    for (int i = 0; i < 2000; ++i) {  // into the chase: doors on the way opened, scratch buffers grown
        KeepChaseGoing(gm);
        engine->Frame();
    }
    long before = bench::Allocations();
    long frames = 0, running = 0;
    for (auto _ : state) {
        KeepChaseGoing(gm);
        engine->Frame();
        ++frames;
        running += gm.Gruth->CurrentState() == Gruth::GruthState::Run;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
    state.counters["chasing_share"] = static_cast<double>(running) / static_cast<double>(frames);
}
BENCHMARK(BM_ChaseFrame)->Unit(benchmark::kMicrosecond);

// A coin credited in the real game: clamped, written to the preferences file (synced and renamed
// into place) and shown on the shop's counter, as a rewarded advert's reward does it.
void BM_CoinSave(benchmark::State& state) {
    auto engine = BootedGame("/tmp/gruth-bench-coins", true);
    for (int i = 0; i < 200 && !GameSetUp(); ++i) engine->Frame();
    ShopManager* shop = ShopManager::Instance();
    for (auto _ : state) shop->Rewarded();
    state.counters["coins"] = shop->Coins();
}
BENCHMARK(BM_CoinSave)->Unit(benchmark::kMillisecond);

// The placement of a new run in the full house: hide points, locked hide points, chests, doors.
void BM_RefreshItems(benchmark::State& state) {
    auto engine = BootedGame("/tmp/gruth-bench-items", true);
    for (int i = 0; i < 200 && !GameSetUp(); ++i) engine->Frame();
    ItemManager* items = ItemManager::Instance();
    if (!items) return state.SkipWithError("no item manager in the game scene");
    int layout = 0;
    for (auto _ : state) {
        RunOptions::Current()->layout = layout;
        layout = (layout + 1) % 1000;
        items->RefreshItems();
    }
    state.counters["chests"] = static_cast<double>(items->Chests().size());
    state.counters["doors"] = static_cast<double>(items->Doors().size());
}
BENCHMARK(BM_RefreshItems)->Unit(benchmark::kMicrosecond);

// The navigation bake of the house's two storeys, as loading "MainLocation" does it.
void BM_BakeBothStoreys(benchmark::State& state) {
    auto engine = BootedGame("/tmp/gruth-bench-bake", true);
    for (int i = 0; i < 200 && !GameSetUp(); ++i) engine->Frame();
    NavSystem* nav = NavSystem::Current();
    NavBakeConfig config;
    for (Scene* s : engine->GetWorld().OpenScenes())
        for (auto& o : s->Objects())
            if (auto* settings = o->GetComponent<NavMeshBuildSettings>()) config = settings->Config();
    NavGeometry geometry = NavSystem::CollectGeometry(engine->GetWorld());
    for (auto _ : state) benchmark::DoNotOptimize(nav->BakeGeometry(geometry, config));
    state.counters["triangles"] = static_cast<double>(geometry.TriangleCount());
    state.counters["polygons"] = nav->PolygonCount();
}
BENCHMARK(BM_BakeBothStoreys)->Unit(benchmark::kMillisecond);

void BM_BootToGameSceneWithStoredPreset(benchmark::State& state) {
    for (auto _ : state) {
        auto engine = BootedGame("/tmp/gruth-bench-boot", true);
        int frames = 0;
        while (!GameSetUp() && frames < 200) {
            engine->Frame();
            ++frames;
        }
        if (!GameSetUp()) state.SkipWithError("the game scene did not come up");
        state.counters["frames"] = frames;
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BootToGameSceneWithStoredPreset)->Unit(benchmark::kMillisecond)->Iterations(5);

// One menu round trip as a player taps it, one button a frame: settings and back, the shop and
// back, start (the intro) and skip, pause, the pause menu's settings and back, resume, the
// in-game shop and back, pause, exit to the menu. The figure is the slowest frame of the trip,
// the frame that carries the press (the run's start and the exit's restart among them).
void BM_MenuRoundTripWorstFrame(benchmark::State& state) {
    auto engine = BootedGame("/tmp/gruth-bench-menus", true);
    for (int i = 0; i < 200 && !GameSetUp(); ++i) engine->Frame();
    if (!GameSetUp()) return state.SkipWithError("the game scene did not come up");
    static const char* const trip[] = {"SettingsButton", "SettingsClose", "ShopButton", "ShopClose",
                                       "StartButton", "SkipButton", "PauseButton", "PauseSettingsButton",
                                       "SettingsClose", "ResumeButton", "HudShopButton", "ShopClose",
                                       "PauseButton", "ExitToMenuButton"};
    for (int i = 0; i < 30; ++i) engine->Frame();
    double worstOverall = 0;
    for (auto _ : state) {
        double worst = 0;
        for (const char* name : trip) {
            auto t0 = std::chrono::steady_clock::now();
            if (!Button::PressByName(name)) return state.SkipWithError((std::string("no usable button ") + name).c_str());
            engine->Frame();
            worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        state.SetIterationTime(worst);
        worstOverall = std::max(worstOverall, worst);
    }
    state.counters["worst_of_all_us"] = worstOverall * 1e6;
}
BENCHMARK(BM_MenuRoundTripWorstFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
