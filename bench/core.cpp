// The frame loop's own cost and the cost of loading a large scene file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench/support/AllocationCounter.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Per-frame work of the kind game components do: a little arithmetic on the transform.
class Spinner : public Component {
public:
    float Speed = 30;
    static void Reflect(TypeBuilder<Spinner>& t) { t.Field("Speed", &Spinner::Speed); }
    void Update() override { angle += Speed * Time::DeltaTime(); }
    float angle = 0;
};
GRUTH_COMPONENT(Spinner);

// No per-frame work: the loop must not pay for it.
class Marker : public Component {
public:
    int Value = 0;
    static void Reflect(TypeBuilder<Marker>& t) { t.Field("Value", &Marker::Value); }
};
GRUTH_COMPONENT(Marker);

std::string TempDir() {
    auto dir = std::filesystem::temp_directory_path() / "gruth-bench-core";
    std::filesystem::create_directories(dir);
    return dir.string();
}

// 1000 objects, each a transform and two components; one in four spins.
std::string WriteScene(const std::string& dir) {
    Json objects = Json::array();
    int id = 1;
    for (int i = 0; i < 1000; ++i) {
        Json comps = Json::array();
        comps.push_back({{"type", "Marker"}, {"id", id++}, {"fields", {{"Value", i}}}});
        if (i % 4 == 0) comps.push_back({{"type", "Spinner"}, {"id", id++}, {"fields", {{"Speed", 10.0 + i}}}});
        else comps.push_back({{"type", "Marker"}, {"id", id++}});
        objects.push_back({{"id", id++},
                           {"name", "Object " + std::to_string(i)},
                           {"transform", {{"position", {i * 0.1, 0.0, 1.0}}, {"rotation", {0, i % 360, 0}}}},
                           {"components", comps}});
    }
    std::ofstream(dir + "/Thousand.json") << Json{{"objects", objects}}.dump();
    return dir;
}

std::unique_ptr<Engine> MakeEngine(const std::string& dir) {
    Log::SetEcho(false);
    EngineOptions o;
    o.dataFolder = dir + "/data";
    o.sceneFolder = dir;
    o.clock = std::make_unique<SteppingClock>(1.0 / 60);
    o.logToFile = false;
    return std::make_unique<Engine>(std::move(o));
}

void BM_FrameWith1000Objects(benchmark::State& state) {
    std::string dir = WriteScene(TempDir());
    auto engine = MakeEngine(dir);
    engine->Scenes().LoadSceneAsync("Thousand");
    for (int i = 0; i < 10; ++i) engine->Frame();  // loaded, started, scratch grown
    long before = bench::Allocations();
    long frames = 0;
    for (auto _ : state) {
        engine->Frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameWith1000Objects)->Unit(benchmark::kMicrosecond);

void BM_Load1000ObjectSceneFile(benchmark::State& state) {
    std::string dir = WriteScene(TempDir());
    auto engine = MakeEngine(dir);
    for (auto _ : state) {
        auto op = engine->Scenes().LoadSceneAsync("Thousand");
        engine->Frame();  // the load completes in this frame's scene step
        if (!op->IsDone() || op->Failed()) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_Load1000ObjectSceneFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
