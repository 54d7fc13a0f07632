// One frame's input with both touch controls in use: a joystick move and a
// touchpad drag fed, applied by the input step and read back by game code.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchControls.h"

using namespace engine;

namespace {

void BM_InputFrame_BothControls(benchmark::State& state) {
    Log::SetEcho(false);
    EngineOptions o;
    o.dataFolder = (std::filesystem::temp_directory_path() / "gruth-bench-input").string();
    o.clock = std::make_unique<SteppingClock>(1.0 / 60);
    o.logToFile = false;
    Engine engine(std::move(o));
    auto& input = engine.AddSystem<InputSystem>();
    engine.GetWorld().CreateGameObject("Joystick")->AddComponent<Joystick>();
    engine.GetWorld().CreateGameObject("Touchpad")->AddComponent<Touchpad>();
    engine.Frame();
    float x = 0;
    for (auto _ : state) {
        x = x > 1 ? -1 : x + 0.01f;
        Input::FeedAxis("Joystick", {x, 0.5f});
        Input::FeedDragPixels("Touchpad", 3, -2);
        input.ProcessInput();
        benchmark::DoNotOptimize(TouchControls::GetAxis("Joystick"));
        benchmark::DoNotOptimize(TouchControls::GetAxis("Touchpad"));
        benchmark::DoNotOptimize(Input::GetKeyDown(Key::B));
    }
}
BENCHMARK(BM_InputFrame_BothControls);

}  // namespace

BENCHMARK_MAIN();
