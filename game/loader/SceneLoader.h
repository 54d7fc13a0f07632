#pragma once
// Works a queue of scene operations one at a time behind the loading screen:
// scene loads and unloads, testing processes (the benchmark) and pauses. The
// bar trails the progress, which grows as processes end; the screen hides once
// the bar passes 0.99.
//
// Processes still queued or running when the screen hides (the first launch
// queues the game scene after the bar has reached 1) are worked to the end
// in the background, the same way, with the screen hidden; a new loading
// takes them over.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "game/loader/ILoader.h"

namespace Studio::Loader {

class SceneLoader : public engine::Component, public engine::SceneInstance<SceneLoader>, public ILoader {
public:
    enum class LoaderState { Sleep = 0, Loading = 1 };

    class Process {
    public:
        enum class LoadProcessType { LoadingScene = 0, UnloadScene = 1, TestingProcess = 2, Pause = 3 };
        Process(std::string sceneName, bool unload, engine::LoadSceneMode loadMode);
        explicit Process(ITestingProcess* testingProcess);
        explicit Process(float time);

        LoadProcessType Type() const { return type; }
        engine::LoadSceneMode LoadMode() const { return loadMode; }
        const std::string& Scene() const { return scene; }
        ITestingProcess* TestingProcess() const;
        float PauseTime() const { return pauseTime; }

    private:
        LoadProcessType type = LoadProcessType::LoadingScene;
        engine::LoadSceneMode loadMode = engine::LoadSceneMode::Single;
        std::string scene;
        ITestingProcess* testingProcess = nullptr;
        // A testing process that is a component may be destroyed while queued.
        engine::Handle<engine::Object> testingOwner;
        bool testingOwned = false;
        float pauseTime = 0;
    };

    static constexpr float LoadingMaxTime = 15000;

    engine::Handle<engine::Slider> loadingSlider;
    engine::Handle<engine::Canvas> canvas;
    float sliderSpeed = 0.1f;
    // Fill the bar at once when the last queued process ends, instead of easing to it.
    bool fillWhenDone = false;


    void LoadScene(const std::string& scene, engine::LoadSceneMode mode) override;
    void UnloadScene(const std::string& scene);
    void RegisterTesting(ITestingProcess* process) override;
    void MakePause(float time);
    void TestingEnded(ITestingProcess* process);

    LoaderState CurrentState() const { return currentState; }
    float Progress() const { return progress; }
    float BarValue() const;
    size_t QueuedCount() const { return loadingQueue.size(); }
    const Process* CurrentProcess() const { return currentLoadingProcess; }
    bool Paused() const { return pause; }

    void Awake() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<SceneLoader>& t);

private:
    void StartNewLoading();
    void AddLoadingSceneProcess(const std::string& scene, bool unload, engine::LoadSceneMode mode);
    void AddUnloadingSceneProcess(const std::string& scene, bool unload);
    void Append(std::unique_ptr<Process> process);
    void ChangeState(LoaderState state);
    engine::Routine Loading();
    void StartProcess(Process* process);
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    void OnSceneUnloaded(engine::Scene& scene);
    void PauseEnded();
    void IncreaseProgress();
    void FinishCurrent();
    bool Working() const;
    void SetBarValue(float v);
    bool TryStartHead();

    LoaderState currentState = LoaderState::Sleep;
    float progress = 0;
    std::vector<std::unique_ptr<Process>> loadingQueue;
    Process* currentLoadingProcess = nullptr;
    bool actionWasAdd = false;
    float loadingStartTime = 0;
    bool pause = false;
    float barWithoutSlider = 0;  // the bar's value when the scene gives no slider
    bool draining = false;       // the screen is hidden but processes are still left
    engine::RoutineId routine = 0;
};

}  // namespace Studio::Loader
