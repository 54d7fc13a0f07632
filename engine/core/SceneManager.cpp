#include "engine/core/SceneManager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {
namespace {
SceneManager* current = nullptr;
}

SceneManager::SceneManager(World& world_, std::string sceneFolder) : world(world_), folder(std::move(sceneFolder)) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    current = this;
}

SceneManager::~SceneManager() {
    if (current == this) current = nullptr;
}

SceneManager* SceneManager::Current() { return current; }

bool SceneManager::Knows(std::string_view name) const {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string SceneManager::PathOf(std::string_view name) const {
    return (std::filesystem::path(folder) / (std::string(name) + ".json")).string();
}

void SceneManager::Fail(AsyncOperation& op, std::string error) {
    Log::Error(error);
    op.error = std::move(error);
    op.done = true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    if (!Knows(name)) {
        Fail(*op, "Scene '" + std::string(name) + "' is not one of the game's scenes");
        return op;
    }
    // The file is read and parsed on a worker thread from now on, so the frame that completes
    // the load only builds the objects; it waits for the parse if that is not done by then.
    std::string path = PathOf(name);
#ifdef __EMSCRIPTEN__
    const auto policy = std::launch::deferred;  // the browser build runs on one thread
#else
    const auto policy = std::launch::async;
#endif
    auto parsed = std::async(policy, [path]() {
        ParsedFile f;
        f.ok = SceneFile::ReadText(path, f.doc, f.errors);
        return f;
    });
    pending.push_back({false, std::string(name), mode, Time::FrameCount(), op, std::move(parsed)});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name, UnloadSceneOptions) {
    // Unloading frees every object of the scene, embedded ones included, whatever the option.
    auto op = std::make_shared<AsyncOperation>();
    pending.push_back({true, std::string(name), LoadSceneMode::Additive, Time::FrameCount(), op, {}});
    return op;
}

bool SceneManager::ValidateAll(std::vector<std::string>& errors) const {
    size_t before = errors.size();
    for (const std::string& n : names) {
        std::vector<std::unique_ptr<GameObject>> scratch;
        SceneFile::Read(PathOf(n), world, scratch, errors);
    }
    return errors.size() == before;
}

void SceneManager::Update() {
    unsigned long frame = Time::FrameCount();
    using Steady = std::chrono::steady_clock;
    const double deadline =
        std::chrono::duration<double, std::milli>(Steady::now().time_since_epoch()).count() + buildBudgetMs;
    // Requests made while completing others (in Awake or a notice) wait for a later frame.
    // Requests complete in the order they were made: one still building holds those after it.
    size_t i = 0;
    while (i < pending.size()) {
        if (pending[i].frame >= frame) {
            ++i;
            continue;
        }
        if (!pending[i].unload) {
            if (!BuildLoad(pending[i], deadline)) return;
            // A failed load is over at once; a built one may have to wait its turn into the world.
            if (!pending[i].op->IsDone() && hold && hold()) return;
        }
        Request r = std::move(pending[i]);
        pending.erase(pending.begin() + static_cast<long>(i));
        if (r.op->IsDone()) continue;  // its failure is already reported
        if (r.unload) CompleteUnload(r);
        else CompleteLoad(r);
    }
}

bool SceneManager::BuildLoad(Request& r, double deadline) {
    using Steady = std::chrono::steady_clock;
    const bool spread = buildBudgetMs > 0;
    if (!r.file) {
        // Spread out, a parse that is not done yet leaves the frame to the loading screen (a
        // deferred one, on the browser's single thread, runs now).
        if (spread && r.parsed.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) return false;
        r.file = std::make_unique<ParsedFile>(r.parsed.get());
        if (!r.file->ok) {
            for (const std::string& e : r.file->errors) Log::Error(e);
            Fail(*r.op, "Scene '" + r.name + "' could not be loaded");
            return true;
        }
        r.builder = std::make_unique<SceneFile::Builder>(r.file->doc, PathOf(r.name), world);
    }
    if (r.builder->Done()) return true;
    if (Time::FrameCount() != lastBuildFrame) {
        lastBuildFrame = Time::FrameCount();
        ++buildFrames;
    }
    if (!spread) {
        while (!r.builder->Step()) {
        }
        return true;
    }
    // At least one step a frame, so that a load always gets on.
    auto now = [] { return std::chrono::duration<double, std::milli>(Steady::now().time_since_epoch()).count(); };
    do {
        if (r.builder->Step()) return true;
    } while (now() < deadline);
    return false;
}

void SceneManager::CompleteLoad(Request& r) {
    std::vector<std::unique_ptr<GameObject>> built;
    if (!r.builder->Take(built)) {
        for (const std::string& e : r.builder->Errors()) Log::Error(e);
        Fail(*r.op, "Scene '" + r.name + "' could not be loaded");
        return;
    }
    r.builder.reset();
    r.file.reset();
    if (r.mode == LoadSceneMode::Single) {
        for (Scene* s : world.OpenScenes()) {
            if (s == &world.PersistentScene()) continue;
            world.UnloadObjects(*s);
            SceneUnloaded.Invoke(*s);
            world.CloseScene(*s);
        }
    }
    Scene* scene = world.AddScene(r.name, PathOf(r.name));
    if (r.mode == LoadSceneMode::Single) world.SetActiveScene(scene);
    std::vector<GameObject*> objects = world.Adopt(*scene, std::move(built));
    world.BringUp(objects);
    r.op->done = true;
    Log::Info("Scene " + r.name + " loaded");
    SceneLoaded.Invoke(*scene, r.mode);
}

void SceneManager::CompleteUnload(Request& r) {
    Scene* scene = world.FindScene(r.name);
    if (!scene) {
        Fail(*r.op, "Scene '" + r.name + "' cannot be unloaded: it is not open");
        return;
    }
    world.UnloadObjects(*scene);
    r.op->done = true;
    SceneUnloaded.Invoke(*scene);
    world.CloseScene(*scene);
}

}  // namespace engine
