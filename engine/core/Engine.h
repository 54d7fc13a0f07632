#pragma once
// Owns the world, the scene manager, the preferences and the services, and
// runs the frame in this order (tests rely on it):
//   1 clocks  2 scene loads/unloads  3 Start  4 fixed steps (FixedUpdate,
//   physics, triggers)  5 input (and work posted from other threads)
//   6 Update  7 delayed calls and routines  8 navigation and animators
//   9 LateUpdate  10 render  11 end-of-frame routines  12 destruction
//   13 pacing.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace engine {

struct EngineOptions {
    std::string dataFolder;   // preferences, log, screenshots
    std::string sceneFolder;  // the scene files
    bool headless = true;
    std::unique_ptr<IClock> clock;  // null: the system clock
    int maxFixedStepsPerFrame = 8;
    bool logToFile = true;
};

class Engine {
public:
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    static Engine* Current();

    World& GetWorld() { return world; }
    SceneManager& Scenes() { return *scenes; }
    Preferences& Prefs() { return *prefs; }
    const std::string& DataFolder() const { return dataFolder; }
    bool Headless() const { return headless; }

    // Builds a service in place and hands it back. Services run their frame hooks in the order they
    // were added, so add them in the order app/Services.cpp lists.
    template <typename T, typename... Args>
    T& AddSystem(Args&&... args) {
        return AddSystem(std::make_unique<T>(std::forward<Args>(args)...));
    }
    // Takes a service that had to be built first (the renderer needs its window).
    template <typename T>
    T& AddSystem(std::unique_ptr<T> system) {
        T& added = *system;
        Install(std::move(system));
        return added;
    }

    // Spreads loading over frames: each kind of loading work (building a scene's objects,
    // building the renderer's programs and textures) takes at most about `milliseconds` of a
    // frame, and the navigation bake runs on a worker thread. 0, the default, does each piece
    // whole in the frame it comes up in, the same frames on every run (headless runs, tests,
    // runs on a stepping clock). The windowed game on the real clock spreads, so that the
    // loading screen's gear keeps turning.
    void SetLoadBudget(double milliseconds);
    double LoadBudget() const { return loadBudgetMs; }

    // The services in the order their hooks run.
    const std::vector<std::unique_ptr<EngineSystem>>& Systems() const { return systems; }

    // One frame, all thirteen steps.
    void Frame();
    // A frame whose work (pacing aside) takes this long or longer is logged as slow.
    static constexpr int kSlowFrameMs = 100;
    // Frames until Application::Quit or `maxFrames` (0: no limit).
    void Run(unsigned long maxFrames = 0);
#ifdef __EMSCRIPTEN__
    // In the browser the page's animation frames drive the frames (at most the
    // target frame rate): this hands them over and never returns to its
    // caller; `finished` runs after the last of them.
    void Run(unsigned long maxFrames, std::function<void()> finished);
#endif
    // Destroys every object (OnDisable, OnDestroy), stops the services and saves the preferences.
    void Shutdown();

private:
    void Install(std::unique_ptr<EngineSystem> system);
    void StepClocks();
    void RunFixedSteps();

    std::string dataFolder;
    bool headless;
    std::unique_ptr<IClock> clock;
    int maxFixedSteps;
    double startTime = 0, lastTime = 0;
    double accumulator = 0;
    double loadBudgetMs = 0;
    bool shutDown = false;
    World world;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<SceneManager> scenes;
    std::vector<std::unique_ptr<EngineSystem>> systems;
};

// What game code calls about the running application.
class Application {
public:
    static void Quit();
    static bool QuitRequested();
    static void ClearQuit();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static std::string DataPath();
    static bool IsHeadless();
};

// The user's data folder: $XDG_DATA_HOME/gruth, else ~/.local/share/gruth.
std::string DefaultDataFolder();

}  // namespace engine
