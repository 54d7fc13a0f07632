// Baking the navigation mesh of a 50 by 50 m house, and one agent's update.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"

using namespace engine;

namespace {

void AddBox(NavGeometry& geo, Vector3 center, Vector3 size) {
    Vector3 h = size * 0.5f;
    Vector3 c[8];
    for (int i = 0; i < 8; ++i) {
        float sx = (i & 3) == 1 || (i & 3) == 2 ? 1.0f : -1.0f;
        float sy = (i & 3) >= 2 ? 1.0f : -1.0f;
        float sz = i >= 4 ? 1.0f : -1.0f;
        c[i] = center + Vector3{h.x * sx, h.y * sy, h.z * sz};
    }
    geo.AddBox(c, 0);
}

// A 50 x 50 m floor, outer walls, a 5 x 5 grid of 10 m rooms whose inner
// walls have 1.5 m doorways, and a crate or two in every room.
NavGeometry House() {
    NavGeometry geo;
    AddBox(geo, {0, -0.25f, 0}, {50, 0.5f, 50});
    for (int i = 0; i <= 5; ++i) {
        float at = -25.0f + 10.0f * static_cast<float>(i);
        bool outer = i == 0 || i == 5;
        for (int j = 0; j < 5; ++j) {
            float from = -25.0f + 10.0f * static_cast<float>(j);
            if (outer) {
                AddBox(geo, {at, 1.5f, from + 5}, {0.3f, 3, 10});
                AddBox(geo, {from + 5, 1.5f, at}, {10, 3, 0.3f});
            } else {  // two wall pieces with a doorway between them
                AddBox(geo, {at, 1.5f, from + 2.125f}, {0.3f, 3, 4.25f});
                AddBox(geo, {at, 1.5f, from + 7.875f}, {0.3f, 3, 4.25f});
                AddBox(geo, {from + 2.125f, 1.5f, at}, {4.25f, 3, 0.3f});
                AddBox(geo, {from + 7.875f, 1.5f, at}, {4.25f, 3, 0.3f});
            }
        }
    }
    for (int r = 0; r < 25; ++r) {
        float x = -20.0f + 10.0f * static_cast<float>(r % 5), z = -20.0f + 10.0f * static_cast<float>(r / 5);
        AddBox(geo, {x + 2, 0.4f, z + 2}, {1.2f, 0.8f, 0.8f});
        AddBox(geo, {x - 2.5f, 0.5f, z - 1}, {0.6f, 1.0f, 2.0f});
    }
    return geo;
}

std::unique_ptr<Engine> MakeEngine() {
    Log::SetEcho(false);
    EngineOptions o;
    o.dataFolder = (std::filesystem::temp_directory_path() / "gruth-bench-nav").string();
    o.clock = std::make_unique<SteppingClock>(0.02);
    o.logToFile = false;
    return std::make_unique<Engine>(std::move(o));
}

NavBakeConfig AgentConfig() {
    NavBakeConfig c;
    c.agentRadius = 0.4f;
    c.agentHeight = 1.8f;
    return c;
}

void BM_BakeHouse(benchmark::State& state) {
    auto engine = MakeEngine();
    auto* nav = &engine->AddSystem<NavSystem>();
    NavGeometry geo = House();
    for (auto _ : state) benchmark::DoNotOptimize(nav->BakeGeometry(geo, AgentConfig()));
    state.counters["polygons"] = nav->PolygonCount();
    state.counters["triangles"] = static_cast<double>(geo.TriangleCount());
}
BENCHMARK(BM_BakeHouse)->Unit(benchmark::kMillisecond);

// One agent walking between far rooms: the per-frame cost of moving it.
void BM_AgentUpdate(benchmark::State& state) {
    bool chase = state.range(0) != 0;
    auto engine = MakeEngine();
    auto* nav = &engine->AddSystem<NavSystem>();
    nav->BakeGeometry(House(), AgentConfig());
    GameObject* go = engine->GetWorld().CreateGameObject("gruth");
    go->GetTransform().SetPosition({-20, 0, -20});
    auto* agent = go->AddComponent<NavMeshAgent>();
    agent->Speed = 6;
    agent->Radius = 0.4f;
    const Vector3 ends[2] = {{20, 0, 20}, {-20, 0, -20}};
    int leg = 0;
    agent->SetDestination(ends[0]);
    long allocations = 0, updates = 0, arrivals = 0;
    int frame = 0;
    for (auto _ : state) {
        long before = bench::Allocations();
        if (chase) {
            // A target that moves every frame, as in a chase.
            float a = static_cast<float>(frame++) * 0.02f;
            agent->SetDestination(ends[leg] + Vector3{std::cos(a), 0, std::sin(a)});
        }
        nav->Animate(0.02f);
        allocations += bench::Allocations() - before;
        ++updates;
        // Arrived (a chased target is never quite reached: near it counts).
        if (!agent->HasPath() || agent->RemainingDistance() < 0.5f) {
            state.PauseTiming();
            leg = 1 - leg;
            ++arrivals;
            agent->SetDestination(ends[leg]);
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_update"] = static_cast<double>(allocations) / static_cast<double>(updates);
    // Proof that it really walks: house crossings per 1000 frames.
    state.counters["crossings_per_1000"] = 1000.0 * static_cast<double>(arrivals) / static_cast<double>(updates);
}
BENCHMARK(BM_AgentUpdate)->Arg(0)->Arg(1)->ArgName("chase")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
