/*
 * Owns the systems, scenes and preferences, and drives them one frame at a time. Each frame
 * advances the clocks, updates the scenes, runs fixed steps, then game updates, animation and
 * drawing, calling the systems in the order they were installed. Run repeats this until a quit is
 * requested or the frame limit is reached, and Shutdown takes everything down in a set order. The
 * current engine, quit flag and target frame rate are shared by the whole process.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Time.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/core/FramePacer.h"
#endif

namespace engine {
namespace {
Engine* currentEngine = nullptr;
bool quitRequested = false;
// Keeps its value when a new Engine is constructed, whereas the quit flag is cleared.
int targetFrameRate = -1;
}  // namespace

// A variable that is set but empty counts as unset, so it cannot yield a folder directly under the
// root such as "/gruth".
std::string DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/gruth";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/gruth";
    return ".gruth";
}

// At least one fixed step per frame is allowed, whatever the options say; with none, RunFixedSteps
// would throw away its backlog without ever stepping.
Engine::Engine(EngineOptions options)
    : dataFolder(options.dataFolder.empty() ? DefaultDataFolder() : options.dataFolder),
      headless(options.headless),
      clock(options.clock ? std::move(options.clock) : std::make_unique<SystemClock>()),
      maxFixedSteps(std::max(1, options.maxFixedStepsPerFrame)) {
    currentEngine = this;
    quitRequested = false;
    Time::Reset();
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    if (options.logToFile) Log::OpenFile(dataFolder + "/gruth.log");
    prefs = std::make_unique<Preferences>(dataFolder + "/prefs.json");
    scenes = std::make_unique<SceneManager>(world, options.sceneFolder);
    // Services hear of a loaded scene before any game code does.
    scenes->SceneLoaded.Add([this](Scene& s, LoadSceneMode) {
        for (auto& sys : systems) sys->OnSceneLoaded(s);
    });
    scenes->SetHold([this] {
        return std::any_of(systems.begin(), systems.end(), [](const auto& s) { return s->SettingUpScene(); });
    });
    MainThreadDispatcher::Open();
    // Both times start from one reading, so the first frame measures from here and not from the
    // clock's arbitrary zero.
    startTime = lastTime = clock->Now();
}

Engine::~Engine() {
    Shutdown();
    if (currentEngine == this) currentEngine = nullptr;
}

Engine* Engine::Current() { return currentEngine; }

void Engine::Install(std::unique_ptr<EngineSystem> system) { systems.push_back(std::move(system)); }

void Engine::SetLoadBudget(double milliseconds) {
    loadBudgetMs = std::max(0.0, milliseconds);
    scenes->SetBuildBudget(loadBudgetMs);
}

// A clock that goes backwards counts as no time passing. Long gaps are capped for game time but
// not for `realtimeSinceStartup`: with a maximum of 0.1, a 2 second stall advances unscaled time
// by 0.1 and real time by 2.
void Engine::StepClocks() {
    double now = clock->Now();
    double real = std::max(0.0, now - lastTime);
    lastTime = now;
    float unscaled = static_cast<float>(std::min(real, static_cast<double>(Time::maximumDeltaTime)));
    ++Time::frameCount;
    Time::unscaledDeltaTime = unscaled;
    Time::deltaTime = unscaled * Time::TimeScale();
    Time::unscaledTime += unscaled;
    Time::gameTime += Time::deltaTime;
    Time::realtimeSinceStartup = now - startTime;
}

// Turns variable frame times into steps of equal length and carries the remainder over. With a
// step of 0.02, a frame of 0.05 runs two steps and leaves 0.01 for the next frame.
void Engine::RunFixedSteps() {
    accumulator += Time::deltaTime;
    const double step = Time::fixedDeltaTime;
    int steps = 0;
    // A small tolerance so frames of exactly one step length give one step each.
    while (accumulator + 1e-7 >= step) {
        // Getting here at the limit means another whole step is still due, so a frame that needs
        // exactly the limit loses nothing.
        if (steps == maxFixedSteps) {
            accumulator = 0;  // a stall: drop the backlog rather than spiral
            break;
        }
        Time::inFixedStep = true;
        world.RunFixedUpdate();
        for (auto& s : systems) s->FixedStep(static_cast<float>(step));
        Time::inFixedStep = false;
        accumulator -= step;
        ++steps;
    }
    // The tolerance can let a step run slightly early and leave a tiny negative remainder.
    if (accumulator < 0) accumulator = 0;
}

void Engine::Frame() {
    using Steady = std::chrono::steady_clock;
    const auto began = Steady::now();
    StepClocks();
    for (auto& s : systems) s->BeginFrame();
    const auto sceneBegan = Steady::now();
    scenes->Update();
    const auto sceneEnded = Steady::now();
    world.RunStarts();
    RunFixedSteps();
    for (auto& s : systems) s->ProcessInput();
    MainThreadDispatcher::Drain();
    world.RunUpdate();
    world.RunInvokesAndRoutines();
    for (auto& s : systems) s->Animate(Time::deltaTime);
    world.RunLateUpdate();
    for (auto& s : systems) s->AfterLateUpdate();
    const auto renderBegan = Steady::now();
    for (auto& s : systems) s->Render();
    const auto renderEnded = Steady::now();
    world.RunEndOfFrameRoutines();
    world.FlushDestroyed();
    // The frame's own work, before pacing waits: a frame over this is a visible hitch
    // (the loading screen's gear stops), so the log names it and where its time went.
    auto ms = [](Steady::time_point a, Steady::time_point b) {
        return static_cast<int>(std::chrono::duration<double, std::milli>(b - a).count());
    };
    // The total is taken before Pace is called, so deliberate waiting is not reported as slowness.
    if (const int total = ms(began, Steady::now()); total >= kSlowFrameMs)
        Log::Warning("Slow frame " + std::to_string(Time::FrameCount()) + ": " + std::to_string(total) + " ms (scenes " +
                     std::to_string(ms(sceneBegan, sceneEnded)) + " ms, drawing " + std::to_string(ms(renderBegan, renderEnded)) +
                     " ms)");
    for (auto& s : systems) s->Pace();
}

void Engine::Run(unsigned long maxFrames) {
    unsigned long n = 0;
    // A quit is noticed only between frames, so the frame that asks for it runs to its end. A
    // limit of 0 means no limit.
    while (!quitRequested && (maxFrames == 0 || n < maxFrames)) {
        Frame();
        ++n;
    }
}

#ifdef __EMSCRIPTEN__
namespace {
// Holds what Run would keep in local variables, because the browser calls back after Run's own
// frame is gone.
struct BrowserLoop {
    Engine* engine = nullptr;
    unsigned long maxFrames = 0, frames = 0;
    std::function<void()> finished;
    FramePacer pacer = FramePacer::RealTime();
};

void BrowserFrame(void* arg) {
    auto& loop = *static_cast<BrowserLoop*>(arg);
    // The loop is cancelled before `finished` is called, and the callback is optional.
    if (Application::QuitRequested() || (loop.maxFrames && loop.frames >= loop.maxFrames)) {
        emscripten_cancel_main_loop();
        if (loop.finished) loop.finished();
        return;
    }
    // The display's refresh offers frames; the cap decides which are drawn.
    if (!loop.pacer.FrameDue(Application::TargetFrameRate())) return;
    loop.engine->Frame();
    // Only drawn frames count towards the limit, not the refreshes the pacer skipped.
    ++loop.frames;
}
}  // namespace

void Engine::Run(unsigned long maxFrames, std::function<void()> finished) {
    static BrowserLoop loop;
    loop.engine = this;
    loop.maxFrames = maxFrames;
    loop.finished = std::move(finished);
    // Returns to the browser at once, leaving the caller's frames behind
    // without running their destructors: what the frames use must be on the heap.
    emscripten_set_main_loop_arg(BrowserFrame, &loop, 0, true);
}
#endif

// Runs once, so the destructor may follow an explicit call. World objects go first, while the
// systems they may use still exist. Systems then shut down in reverse order of installation, and
// are freed only after all of them have done so. Preferences are saved after both, so changes made
// during the teardown are included, and the log closes last.
void Engine::Shutdown() {
    if (shutDown) return;
    shutDown = true;
    MainThreadDispatcher::Close();
    world.DestroyAll();
    for (auto it = systems.rbegin(); it != systems.rend(); ++it) (*it)->Shutdown();
    prefs->Save();
    systems.clear();
    Log::CloseFile();
}

void Application::Quit() { quitRequested = true; }
bool Application::QuitRequested() { return quitRequested; }
void Application::ClearQuit() { quitRequested = false; }
int Application::TargetFrameRate() { return targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { targetFrameRate = fps; }
// Works without an engine too, giving the default folder; IsHeadless then answers true.
std::string Application::DataPath() { return currentEngine ? currentEngine->DataFolder() : DefaultDataFolder(); }
bool Application::IsHeadless() { return currentEngine ? currentEngine->Headless() : true; }

}  // namespace engine
