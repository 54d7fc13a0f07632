// One frame of the audio system with 32 playing sources.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// The raw pointers refer to objects the engine holds, so they are usable only while the rig lives.
struct Rig {
    std::unique_ptr<Engine> engine;
    AudioSystem* audio = nullptr;
    std::vector<AudioSource*> sources;

    Rig(AudioSystem::Backend backend, int count) {
        Log::SetEcho(false);
        EngineOptions o;
        o.dataFolder = (std::filesystem::temp_directory_path() / "gruth-bench-audio").string();
        o.clock = std::make_unique<SteppingClock>(1.0 / 60);
        o.logToFile = false;
        engine = std::make_unique<Engine>(std::move(o));
        audio = &engine->AddSystem<AudioSystem>(backend);
        engine->GetWorld().CreateGameObject("Camera")->AddComponent<AudioListener>();
        std::vector<int16_t> tone(44100);
        // One second of mono sound; 0.06 radians a sample gives 0.06 * 44100 / 6.283, about 421
        // Hz, and the peak of 8000 fits int16_t.
        for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t(8000 * std::sin(double(i) * 0.06));
        auto clip = AudioClip::FromSamples("tone", std::move(tone), 1, 44100);
        for (int i = 0; i < count; ++i) {
            GameObject* go = engine->GetWorld().CreateGameObject("Source");
            // Integer division makes rows of eight: source 13 stands at x = 5, z = 1.
            go->GetTransform().SetPosition({float(i % 8), 0, float(i / 8)});
            auto* s = go->AddComponent<AudioSource>();
            s->Clip = clip;
            s->Loop = true;
            s->SpatialBlend = i % 2 ? 1.0f : 0.5f;
            s->Play();
            sources.push_back(s);
        }
        // One whole frame runs here so that its first-time work stays out of the measured loop.
        engine->Frame();
    }
};

void Run(benchmark::State& state, AudioSystem::Backend backend, bool moving) {
    Rig rig(backend, 32);
    float t = 0;
    for (auto _ : state) {
        if (moving) {
            t += 0.01f;
            for (AudioSource* s : rig.sources) {
                Transform& tr = s->GetTransform();
                tr.SetPosition(tr.Position() + Vector3{0.001f, 0, 0});
                // The sine keeps the volume between 0 and 1. These writes count towards the
                // measured time.
                s->Volume = 0.5f + 0.5f * std::sin(t);
            }
        }
        // Calls the audio hook directly, so the figure leaves out the rest of an engine frame.
        rig.audio->AfterLateUpdate();
    }
    state.SetLabel(rig.audio->Device().Name());
}

void BM_AudioFrame32_Null(benchmark::State& s) { Run(s, AudioSystem::Backend::Null, true); }
void BM_AudioFrame32_OpenAl_Still(benchmark::State& s) { Run(s, AudioSystem::Backend::Device, false); }
void BM_AudioFrame32_OpenAl_AllMoving(benchmark::State& s) { Run(s, AudioSystem::Backend::Device, true); }

BENCHMARK(BM_AudioFrame32_Null);
BENCHMARK(BM_AudioFrame32_OpenAl_Still);
BENCHMARK(BM_AudioFrame32_OpenAl_AllMoving);

}  // namespace

// Written out instead of using BENCHMARK_MAIN because the variable must be set before a rig opens
// a device; the last argument, 0, keeps a value already in the environment.
int main(int argc, char** argv) {
    // No sound card is needed: OpenAL Soft's own silent output does the mixing.
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
