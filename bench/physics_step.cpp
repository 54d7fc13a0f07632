// One physics step of a play scene (the walking character, one agent body,
// 200 static boxes, 30 trigger zones) and single ray casts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

// Each benchmark builds its own scene, already warmed up by the constructor. The raw pointers
// refer to objects the engine holds and last no longer than it does.
struct Play {
    std::unique_ptr<Engine> engine;
    PhysicsSystem* physics = nullptr;
    CharacterController* player = nullptr;
    GameObject* agentBody = nullptr;
    CapsuleCollider* sensor = nullptr;
    int frame = 0;

    Play() {
        Log::SetEcho(false);
        EngineOptions o;
        o.dataFolder = (std::filesystem::temp_directory_path() / "gruth-bench-physics").string();
        o.clock = std::make_unique<SteppingClock>(0.02);
        o.logToFile = false;
        engine = std::make_unique<Engine>(std::move(o));
        physics = &engine->AddSystem<PhysicsSystem>();
        World& w = engine->GetWorld();
        auto box = [&](Vector3 p, Vector3 size, bool trigger) {
            GameObject* go = w.CreateGameObject(trigger ? "Zone" : "Box");
            go->GetTransform().SetPosition(p);
            auto* b = go->AddComponent<BoxCollider>();
            b->Size = size;
            b->IsTrigger = trigger;
        };
        // Centre -0.5 plus half the height of 1 puts the floor's top at y = 0.
        box({0, -0.5f, 0}, {60, 1, 60}, false);
        // Rows of 20, 2.5 apart in x and 5 in z: box 25 lands at x = -11.5, z = -19.
        for (int i = 0; i < 199; ++i)  // the floor is box 200
            box({-24.0f + 2.5f * static_cast<float>(i % 20), 0.5f, -24.0f + 5.0f * static_cast<float>(i / 20)}, {1, 1, 1}, false);
        for (int i = 0; i < 30; ++i)
            box({-20.0f + 8.0f * static_cast<float>(i % 6), 1, -20.0f + 8.0f * static_cast<float>(i / 6)}, {3, 2, 3}, true);

        GameObject* p = w.CreateGameObject("Player");
        p->GetTransform().SetPosition({1.25f, 0.02f, 1.25f});
        player = p->AddComponent<CharacterController>();
        player->Radius = 0.4f;
        player->Height = 1.8f;
        player->Center = {0, 0.9f, 0};
        // A child of the player, so each Move carries the sensor along.
        GameObject* cam = w.CreateGameObject("Sensor", &p->GetTransform());
        cam->GetTransform().SetLocalPosition({0, 1.6f, 0});
        sensor = cam->AddComponent<CapsuleCollider>();
        sensor->IsTrigger = true;
        sensor->Radius = 0.3f;
        sensor->Direction = 2;

        agentBody = w.CreateGameObject("gruth");
        agentBody->GetTransform().SetPosition({6, 0, 6});
        auto* capsule = agentBody->AddComponent<CapsuleCollider>();
        capsule->Center = {0, 1, 0};
        agentBody->AddComponent<Rigidbody>()->IsKinematic = true;
        // Warm-up outside the measured loops; the first measured step starts at frame 50, an angle
        // of 0.5.
        for (int i = 0; i < 50; ++i) Step();
    }

    // What a frame of play does to physics: the player walks in a circle and
    // its sensor reshapes, the agent body is moved by its agent, one step runs.
    void Step() {
        // 0.01 radians a step, so a full turn takes about 628 steps.
        float a = static_cast<float>(frame++) * 0.01f;
        // After scaling, each step asks for 0.1 sideways and 1 down, the latter pressing the
        // player onto what is below.
        player->Move(Vector3{std::cos(a), -10, std::sin(a)} * 0.1f);
        Transform& cam = sensor->GetTransform();
        RaycastHit hit;
        // Cast after the move, so it starts from the sensor's new place. A hit at 1.2 gives 1.25,
        // a miss gives 2.
        float h = Physics::Raycast(cam.Position(), cam.Forward(), hit, 2.0f) ? hit.distance + 0.05f : 2.0f;
        sensor->SetHeight(h);
        // Half the height forward makes the capsule start at the sensor's origin: height 1.25 puts
        // the centre at 0.625.
        sensor->SetCenter({0, 0, h / 2});
        agentBody->GetTransform().SetPosition({6 + 4 * std::cos(a * 0.7f), 0, 6 + 4 * std::sin(a * 0.7f)});
        // Comes last so that this step works on the positions and the sensor shape set above.
        physics->FixedStep(0.02f);
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Play play;
    long allocations = 0;
    long steps = 0;
    for (auto _ : state) {
        // The counter covers the whole program, so it is read right around the step to leave out
        // allocations made between iterations.
        long before = bench::Allocations();
        play.Step();
        allocations += bench::Allocations() - before;
        ++steps;
    }
    state.counters["bodies"] = static_cast<double>(play.physics->BodyCount());
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
    Play play;
    // Taken once: nothing moves during the loop, so the casts differ only in direction.
    Vector3 origin = play.player->GetTransform().Position() + Vector3{0, 1.6f, 0};
    int i = 0;
    long allocations = 0, casts = 0;
    float length = static_cast<float>(state.range(0));
    for (auto _ : state) {
        // Seventeen casts make 6.29 radians, just over a full turn, so the next round's directions
        // are slightly shifted.
        float a = static_cast<float>(i++) * 0.37f;
        RaycastHit hit;
        long before = bench::Allocations();
        // The ray drops 0.05 per unit: 0.1 over a length of 2, but 1.6 after 32 units of the long
        // one. DoNotOptimize keeps the compiler from discarding the result.
        benchmark::DoNotOptimize(Physics::Raycast(origin, {std::cos(a), -0.05f, std::sin(a)}, hit, length));
        allocations += bench::Allocations() - before;
        ++casts;
    }
    state.counters["allocs_per_cast"] = static_cast<double>(allocations) / static_cast<double>(casts);
}
BENCHMARK(BM_Raycast)->Arg(2)->Arg(50)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
