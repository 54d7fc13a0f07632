#include "game/loader/SceneLoader.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"

using namespace engine;

namespace Studio::Loader {

// ---------------------------------------------------------------- Process

SceneLoader::Process::Process(std::string sceneName, bool unload, LoadSceneMode mode)
    : type(unload ? LoadProcessType::UnloadScene : LoadProcessType::LoadingScene),
      loadMode(mode),
      scene(std::move(sceneName)) {}

SceneLoader::Process::Process(ITestingProcess* process) : type(LoadProcessType::TestingProcess), testingProcess(process) {
    if (auto* o = dynamic_cast<Object*>(process)) {
        testingOwner = o;
        testingOwned = true;
    }
}

SceneLoader::Process::Process(float time) : type(LoadProcessType::Pause), pauseTime(time) {}

ITestingProcess* SceneLoader::Process::TestingProcess() const {
    if (testingOwned && !testingOwner) return nullptr;
    return testingProcess;
}

// ---------------------------------------------------------------- lifecycle

void SceneLoader::Awake() { RegisterInstance(); }

void SceneLoader::Reflect(TypeBuilder<SceneLoader>& t) {
    t.Field("loadingSlider", &SceneLoader::loadingSlider);
    t.Field("canvas", &SceneLoader::canvas);
    t.Field("sliderSpeed", &SceneLoader::sliderSpeed).Range(0.01, 1);
    t.Field("fillWhenDone", &SceneLoader::fillWhenDone);
}

// ---------------------------------------------------------------- queueing

void SceneLoader::LoadScene(const std::string& scene, LoadSceneMode mode) {
    if (currentState == LoaderState::Sleep) StartNewLoading();
    AddLoadingSceneProcess(scene, false, mode);
}

void SceneLoader::UnloadScene(const std::string& scene) {
    if (currentState == LoaderState::Sleep) StartNewLoading();
    AddUnloadingSceneProcess(scene, true);
}

void SceneLoader::RegisterTesting(ITestingProcess* process) {
    if (currentState == LoaderState::Sleep) StartNewLoading();
    Append(std::make_unique<Process>(process));
}

void SceneLoader::MakePause(float time) {
    if (currentState == LoaderState::Sleep) StartNewLoading();
    Append(std::make_unique<Process>(time));
}

void SceneLoader::AddLoadingSceneProcess(const std::string& scene, bool unload, LoadSceneMode mode) {
    Append(std::make_unique<Process>(scene, unload, mode));
}

void SceneLoader::AddUnloadingSceneProcess(const std::string& scene, bool unload) {
    Append(std::make_unique<Process>(scene, unload, LoadSceneMode::Additive));
}

void SceneLoader::Append(std::unique_ptr<Process> process) { loadingQueue.push_back(std::move(process)); }

// ---------------------------------------------------------------- the loading

void SceneLoader::StartNewLoading() {
    if (!actionWasAdd) {
        SceneManager::Current()->SceneLoaded.Add(this, [this](Scene& s, LoadSceneMode m) { OnSceneLoaded(s, m); });
        SceneManager::Current()->SceneUnloaded.Add(this, [this](Scene& s) { OnSceneUnloaded(s); });
        actionWasAdd = true;
    }
    ChangeState(LoaderState::Loading);
    progress = 0.1f;
    SetBarValue(0);
    // A new loading takes over whatever the last one left behind.
    if (routine) StopRoutine(routine);
    draining = false;
    routine = StartRoutine(Loading());
}

void SceneLoader::ChangeState(LoaderState state) {
    currentState = state;
    if (Canvas* c = canvas.Get()) c->SetEnabled(state == LoaderState::Loading);
    // The screen covers the view: the renderer may leave out what it is still getting ready.
    QualitySettings::SetCovered(state == LoaderState::Loading);
}

Routine SceneLoader::Loading() {
    loadingStartTime = Time::UnscaledTime();
    // From one frame's start to the next: how long each picture of the loading screen stood.
    double frameStart = Time::RealtimeSinceStartup(), longest = 0;
    int frames = 0;
    while (true) {
        // The bar is full, but the view behind the screen is not whole yet (a program still being
        // compiled elsewhere for what it shows): the screen stays until the picture it uncovers is.
        if (BarValue() >= 0.99f && !QualitySettings::HeldBack()) {
            // Since the engine started: how long a launch keeps the player at the loading screen,
            // and its longest frame, where the gear would look stuck.
            Log::Info("Loading screen closed at " + std::to_string(static_cast<int>(Time::RealtimeSinceStartup() * 1000)) +
                      " ms after " + std::to_string(frames) + " frames, the longest " +
                      std::to_string(static_cast<int>(longest * 1000)) + " ms");
            ChangeState(LoaderState::Sleep);
            break;
        }
        if (Time::UnscaledTime() - loadingStartTime > LoadingMaxTime) {
            Log::Error("Scene loading timeout!");
            ChangeState(LoaderState::Sleep);
            break;
        }
        // Once every queued process has ended the loading is done: with fillWhenDone the bar fills
        // at once rather than easing over its last stretch, which kept a launch at the loading
        // screen for most of a second.
        if (fillWhenDone && progress >= 1.0f && loadingQueue.empty() && !currentLoadingProcess) SetBarValue(1.0f);
        else SetBarValue(Mathf::Lerp(BarValue(), progress, sliderSpeed));
        TryStartHead();
        co_await WaitForEndOfFrame();
        longest = std::max(longest, Time::RealtimeSinceStartup() - frameStart);
        frameStart = Time::RealtimeSinceStartup();
        ++frames;
    }
    // The screen is down; what is still queued is worked to the end behind it.
    draining = true;
    while (currentLoadingProcess || !loadingQueue.empty()) {
        TryStartHead();
        co_await WaitForEndOfFrame();
    }
    draining = false;
    routine = 0;
}

bool SceneLoader::TryStartHead() {
    if (loadingQueue.empty() || currentLoadingProcess) return false;
    currentLoadingProcess = loadingQueue.front().get();
    StartProcess(currentLoadingProcess);
    return true;
}

void SceneLoader::StartProcess(Process* process) {
    if (!process) {
        Log::Error("Try start null LoadProcess!");
        return;
    }
    switch (process->Type()) {
        case Process::LoadProcessType::LoadingScene:
            SceneManager::Current()->LoadSceneAsync(process->Scene(), process->LoadMode());
            break;
        case Process::LoadProcessType::UnloadScene:
            SceneManager::Current()->UnloadSceneAsync(process->Scene(),
                                                      UnloadSceneOptions::UnloadAllEmbeddedSceneObjects);
            break;
        case Process::LoadProcessType::TestingProcess:
            if (ITestingProcess* t = process->TestingProcess()) {
                t->BeginTest();
            } else {
                // Its object went with its scene before its turn came: nothing will ever end it.
                Log::Error("TestingProcess was destroyed before it could run");
                FinishCurrent();
                IncreaseProgress();  // it counts as ended, or a last one would hold the screen until the timeout
            }
            break;
        case Process::LoadProcessType::Pause:
            pause = true;
            break;
    }
}

// ---------------------------------------------------------------- ending processes

bool SceneLoader::Working() const { return currentState == LoaderState::Loading || draining; }

void SceneLoader::FinishCurrent() {
    Process* done = currentLoadingProcess;
    std::erase_if(loadingQueue, [done](const std::unique_ptr<Process>& p) { return p.get() == done; });
    currentLoadingProcess = nullptr;
}

void SceneLoader::OnSceneLoaded(Scene& scene, LoadSceneMode) {
    Process* p = currentLoadingProcess;
    if (Working() && p && p->Type() == Process::LoadProcessType::LoadingScene && p->Scene() == scene.Name()) {
        FinishCurrent();
        IncreaseProgress();
        return;
    }
    Log::Error("Unknown scene was loaded!");
}

void SceneLoader::OnSceneUnloaded(Scene& scene) {
    Process* p = currentLoadingProcess;
    if (p && p->Type() == Process::LoadProcessType::LoadingScene && p->LoadMode() == LoadSceneMode::Single) return;
    if (Working() && p && p->Type() == Process::LoadProcessType::UnloadScene && p->Scene() == scene.Name()) {
        FinishCurrent();
        IncreaseProgress();
        return;
    }
    Log::Error("Unknown scene was unloaded!");
}

void SceneLoader::PauseEnded() {
    Process* p = currentLoadingProcess;
    if (Working() && p && p->Type() == Process::LoadProcessType::Pause) {
        FinishCurrent();
        pause = false;
        IncreaseProgress();
        return;
    }
    Log::Error("Unknown pause was ended!");
}

void SceneLoader::TestingEnded(ITestingProcess* process) {
    Process* p = currentLoadingProcess;
    if (Working() && p && p->Type() == Process::LoadProcessType::TestingProcess && process &&
        p->TestingProcess() == process) {
        FinishCurrent();
        IncreaseProgress();
        return;
    }
    Log::Error("Unknown TestingProcess was ended!");
}

void SceneLoader::IncreaseProgress() {
    float left = static_cast<float>(loadingQueue.size());
    progress = progress + (1.0f - progress) / (left + 1.0f);
    if (progress >= 1.0f && loadingQueue.size() >= 2) Log::Error("Queue error!");
}

// ---------------------------------------------------------------- per frame

void SceneLoader::Update() {
    // The pause is measured from the start of the loading, on unscaled time.
    Process* p = currentLoadingProcess;
    if (pause && p && p->Type() == Process::LoadProcessType::Pause &&
        Time::UnscaledTime() - loadingStartTime >= p->PauseTime())
        PauseEnded();
}

float SceneLoader::BarValue() const {
    if (Slider* s = loadingSlider.Get()) return s->Value();
    return barWithoutSlider;
}

void SceneLoader::SetBarValue(float v) {
    if (Slider* s = loadingSlider.Get()) s->SetValue(v);
    else barWithoutSlider = std::clamp(v, 0.0f, 1.0f);
}

GRUTH_COMPONENT_NAMED(SceneLoader, "SceneLoader");

}  // namespace Studio::Loader
