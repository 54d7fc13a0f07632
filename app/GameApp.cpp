#include "app/GameApp.h"

#include "app/Services.h"

#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneFile.h"
#include "game/bench/BenchRoute.h"
#include "game/bot/PlayerBot.h"
#include "game/loader/SceneNamesUtility.h"
#include "game/settings/QualityManager.h"

using namespace engine;

std::string DefaultScenesFolder() { return Assets::Root() + "/scenes"; }

namespace {

// Milliseconds of a loading frame for each kind of loading work (a scene's objects, the
// renderer's programs and textures): with the loading screen's own drawing, a frame stays
// well under the 100 ms at which it counts as slow, even on two cores drawing in software.
constexpr double kLoadBudgetMs = 8;

// The scene the game opens with.
std::string FirstScene(const std::string& requested) {
    using Studio::Loader::SceneNamesUtility;
    return requested.empty() ? SceneNamesUtility::NameOf(SceneNamesUtility::Scenes::FirstScene) : requested;
}

// Every scene the run will load: from the first scene the boot goes on to the
// other three (the benchmark's only on a first launch, but that comes back
// whenever the preferences go). Checked here, a missing one is named before the
// first frame rather than leaving the loading screen waiting forever.
std::vector<std::string> ScenesNeeded(const std::string& first) {
    using Studio::Loader::SceneNamesUtility;
    using S = SceneNamesUtility::Scenes;
    if (first != SceneNamesUtility::NameOf(S::FirstScene)) return {first};
    std::vector<std::string> names;
    for (S s : {S::FirstScene, S::MainLocation, S::MainGameScene, S::TestGraphicScene})
        names.push_back(SceneNamesUtility::NameOf(s));
    return names;
}

// An output file must be creatable before the run starts, not found unwritable after it.
std::string CheckOutput(const char* flag, const std::string& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path path(file);
    if (fs::is_directory(path, ec)) return std::string(flag) + ": " + file + " is a folder";
    fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (!fs::is_directory(folder, ec)) return std::string(flag) + ": folder " + folder.string() + " does not exist";
    if (::access(folder.c_str(), W_OK) != 0 || (fs::exists(path, ec) && ::access(file.c_str(), W_OK) != 0))
        return std::string(flag) + ": " + file + " cannot be written";
    return {};
}

bool WriteState(const std::string& path, const World& world) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << SceneFile::Dump(world).dump(2) << "\n";
    return static_cast<bool>(out);
}

#ifdef __EMSCRIPTEN__
const World* liveWorld = nullptr;
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// The live state, as --dump-state writes it at exit, for the page's console
// (Module.gruthState() in web/shell.js): a browser tab has no command line to
// ask for it, nor an exit to wait for. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gruth_state() {
    static std::string text;
    text = liveWorld ? SceneFile::Dump(*liveWorld).dump() : "null";
    return text.c_str();
}
#endif

int RunGame(const CommandLine& options) {
    if (options.scenesDir.empty() && !Assets::Found()) {
        std::cerr << "gruth: cannot find the game's data; looked in:\n";
        for (const std::string& folder : Assets::SearchedFolders()) std::cerr << "  " << folder << "\n";
        return 2;
    }
    std::string scenesDir = options.scenesDir.empty() ? DefaultScenesFolder() : options.scenesDir;
    if (!std::filesystem::is_directory(scenesDir)) {
        std::cerr << "gruth: scene folder '" << scenesDir << "' does not exist\n";
        return 2;
    }
    if (!options.routeReport.empty() && options.benchRoute.empty()) {
        std::cerr << "gruth: --route-report needs --bench-route\n";
        return 2;
    }
    for (auto [flag, file] : {std::pair{"--screenshot", &options.screenshot}, {"--dump-state", &options.dumpState},
                              {"--route-report", &options.routeReport}}) {
        if (file->empty()) continue;
        if (std::string error = CheckOutput(flag, *file); !error.empty()) {
            std::cerr << "gruth: " << error << "\n";
            return 2;
        }
    }
    if (!options.screenshot.empty() && options.headless) {
        std::cerr << "gruth: --screenshot needs a window; leave out --headless\n";
        return 2;
    }
#ifdef __EMSCRIPTEN__
    // The browser's frames run after this call has returned: what they use lives on.
    Presentation& presentation = *new Presentation;
#else
    // Declared before the engine so the window and its GL context outlive the renderer.
    Presentation presentation;
#endif
    EngineOptions eo;
    eo.dataFolder = options.dataDir;
    eo.sceneFolder = scenesDir;
    eo.headless = options.headless;
    const bool route = !options.benchRoute.empty();
    // The route walks by game time: frames of a 60 fps player, so every run draws the same frames.
    if (options.dt || route) eo.clock = std::make_unique<SteppingClock>(options.dt ? *options.dt : 1.0 / 60);
#ifdef __EMSCRIPTEN__
    Engine& engine = *new Engine(std::move(eo));
    liveWorld = &engine.GetWorld();
#else
    Engine engine(std::move(eo));
#endif
    // A window on the real clock spreads the loading over frames, so that no frame of the
    // loading screen stalls its gear; headless and stepped runs, and a screenshot of frame N,
    // load in the same frames every time.
    if (!options.headless && !options.dt && !route && options.screenshot.empty()) engine.SetLoadBudget(kLoadBudgetMs);
    // The route sees the same house each time: autostarted, the items where layout 0 puts them, seed 1.
    CommandLine runFlags = options;
    if (route) {
        runFlags.autostart = true;
        if (!runFlags.layout) runFlags.layout = 0;
        if (!runFlags.seed) runFlags.seed = 1u;
    }
    Random::InitState(runFlags.seed ? *runFlags.seed : std::random_device{}());
    // A preset for this run only: the stored one is put back before the preferences are saved.
    std::optional<int> storedPreset;
    const bool hadPreset = engine.Prefs().HasKey(QualityManager::DefaultQualityPresetKey);
    if (options.quality) {
        if (hadPreset) storedPreset = engine.Prefs().GetInt(QualityManager::DefaultQualityPresetKey);
        engine.Prefs().SetInt(QualityManager::DefaultQualityPresetKey, *options.quality);
    }
    std::vector<std::string> serviceErrors;
    if (int failed = InstallServices(engine, runFlags, serviceErrors, options.headless ? nullptr : &presentation)) {
        for (const std::string& e : serviceErrors) std::cerr << "gruth: " << e << "\n";
        return failed;
    }
    GlRenderer* renderer = presentation.renderer;
    PlayerBot* bot = PlayerBot::Current();  // with --autoplay, installed with the services
    // The route comes last, after the renderer's swap, where it takes each frame's time.
    BenchRoute* benchRoute = nullptr;
    if (route) {
        BenchRoute::Options ro;
        ro.reportFile = options.routeReport;
        if (renderer) {
            ro.frameEnd = [renderer] { return renderer->LastSwapTime(); };
            ro.what = "window " + std::to_string(options.width) + "x" + std::to_string(options.height);
        } else {
            ro.what = "headless";
        }
        benchRoute = &engine.AddSystem<BenchRoute>(*BenchRoute::Find(options.benchRoute), std::move(ro));
    }

    // Every scene file is checked before the first frame: a broken one stops the game here. The
    // sounds the check decodes are kept for the loads, which would otherwise decode them again.
    std::vector<std::string> errors;
    AudioClip::HoldDecoded(true);
    const bool valid = engine.Scenes().ValidateAll(errors);
    AudioClip::HoldDecoded(false);
    if (!valid) {
        for (const std::string& e : errors) std::cerr << "gruth: " << e << "\n";
        std::cerr << "gruth: " << errors.size() << " problem(s) in the scene files; not starting\n";
        return 3;
    }
    std::string first = FirstScene(options.startScene);
    for (const std::string& name : ScenesNeeded(first)) {
        if (engine.Scenes().Knows(name)) continue;
        std::cerr << "gruth: no scene '" << name << "' (" << name << ".json) in " << scenesDir << "\n";
        return 2;
    }
    Log::Info("Game data in " + Assets::Root());
    Log::Info("Starting in scene " + first);
    engine.Scenes().LoadSceneAsync(first, LoadSceneMode::Single);
    unsigned long frames = options.frames;
    if (!options.screenshot.empty()) {
        if (frames == 0) frames = 1;
        renderer->RequestScreenshot(options.screenshot, frames);
    }
    // What follows the last frame: in the browser it runs from that frame.
    auto finish = [&engine, renderer, bot, benchRoute, options, storedPreset, hadPreset]() {
        if (options.quality) {
            if (storedPreset) engine.Prefs().SetInt(QualityManager::DefaultQualityPresetKey, *storedPreset);
            else if (!hadPreset) engine.Prefs().DeleteKey(QualityManager::DefaultQualityPresetKey);
        }

        int code = 0;
        if (benchRoute && !benchRoute->Done()) {
            std::cerr << "gruth: the benchmark route did not reach its end\n";
            code = 7;
        }
        if (!options.dumpState.empty() && !WriteState(options.dumpState, engine.GetWorld())) {
            std::cerr << "gruth: could not write the state to " << options.dumpState << "\n";
            code = 4;
        }
        std::string audioError;
        if (AudioSystem* audio = AudioSystem::Current(); audio && !options.recordAudio.empty() && !audio->Finish(audioError)) {
            std::cerr << "gruth: " << audioError << "\n";
            code = 4;
        }
        if (renderer && !options.screenshot.empty() && renderer->LastScreenshot() != options.screenshot) {
            std::cerr << "gruth: no screenshot was saved to " << options.screenshot << "\n";
            code = 4;
        }
        // Read before the shutdown, which takes the services (the bot among them) down.
        if (code == 0 && bot && bot->Report().outcome != BotReport::Outcome::Won) code = 6;
#ifdef __EMSCRIPTEN__
        liveWorld = nullptr;
#endif
        engine.Shutdown();
        return code;
    };
#ifdef __EMSCRIPTEN__
    engine.Run(frames, [finish]() { emscripten_force_exit(finish()); });
    return 0;  // not reached: the browser runs the frames
#else
    engine.Run(frames);
    return finish();
#endif
}
