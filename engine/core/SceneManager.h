#pragma once
// Loads and unloads scenes by name, asynchronously: a request completes at
// the earliest in the frame after it was made, during the frame's scene step.
// Only the scene files found in the scene folder can be named; no name from
// outside ever becomes a path.
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"

namespace engine {

class World;

enum class LoadSceneMode { Single = 0, Additive = 1 };
enum class UnloadSceneOptions { None = 0, UnloadAllEmbeddedSceneObjects = 1 };

// The state of one request.
class AsyncOperation {
public:
    bool IsDone() const { return done; }
    bool Failed() const { return !error.empty(); }
    const std::string& Error() const { return error; }
    float Progress() const { return done ? 1.0f : 0.0f; }

private:
    friend class SceneManager;
    bool done = false;
    std::string error;
};

class SceneManager {
public:
    SceneManager(World& world, std::string sceneFolder);
    ~SceneManager();
    static SceneManager* Current();

    const std::string& Folder() const { return folder; }
    const std::vector<std::string>& SceneNames() const { return names; }
    bool Knows(std::string_view name) const;

    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name,
                                                     UnloadSceneOptions options = UnloadSceneOptions::None);
    // Reads every known scene file; true when all are sound, else every problem in `errors`.
    bool ValidateAll(std::vector<std::string>& errors) const;

    // The frame's scene step: completes the requests made in earlier frames, in order.
    void Update();
    bool HasPending() const { return !pending.empty(); }

    // How long (ms) a frame's scene step may spend building the objects of a load. 0, the
    // default, builds each load whole in the frame it completes: the same frame for the same
    // requests on every run (headless runs and tests). Above 0 a large scene is built over as
    // many frames as it needs, at least one object a frame, and a load whose file is still
    // being parsed waits for a later frame instead of holding this one; the loading screen's
    // frames stay short. Either way the scene comes into the world, is woken and is announced
    // in one frame, its objects in the file's order.
    void SetBuildBudget(double milliseconds) { buildBudgetMs = milliseconds; }
    double BuildBudget() const { return buildBudgetMs; }
    // While this says so, a load that is built waits before it comes into the world (a
    // service still setting up the scene before it, such as the navigation bake).
    void SetHold(std::function<bool()> holds) { hold = std::move(holds); }
    // The frames in which a load's objects were being built, for the benchmarks and tests.
    unsigned long BuildFrames() const { return buildFrames; }

    Event<Scene&, LoadSceneMode> SceneLoaded;
    Event<Scene&> SceneUnloaded;

private:
    // A load's file, read and parsed away from the main thread while the frames go on.
    struct ParsedFile {
        bool ok = false;
        Json doc;
        std::vector<std::string> errors;
    };
    struct Request {
        bool unload;
        std::string name;
        LoadSceneMode mode;
        unsigned long frame;
        std::shared_ptr<AsyncOperation> op;
        std::future<ParsedFile> parsed;  // loads only
        // Once parsed: the file and the objects built from it so far.
        std::unique_ptr<ParsedFile> file;
        std::unique_ptr<SceneFile::Builder> builder;
    };
    // Builds as much of `r` as the frame allows; true once it is complete (or failed).
    bool BuildLoad(Request& r, double deadline);
    void CompleteLoad(Request& r);
    void CompleteUnload(Request& r);
    std::string PathOf(std::string_view name) const;
    static void Fail(AsyncOperation& op, std::string error);

    World& world;
    std::string folder;
    std::vector<std::string> names;
    std::vector<Request> pending;
    double buildBudgetMs = 0;
    std::function<bool()> hold;
    unsigned long buildFrames = 0;
    unsigned long lastBuildFrame = 0;
};

}  // namespace engine
