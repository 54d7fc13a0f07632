#pragma once
// Helpers shared by the tests: a headless engine with an exact clock, a
// scratch folder, fixture scene folders.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace testing_support {

// A fresh, empty folder under the system's temp folder, removed on destruction.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& Path() const { return path; }
    std::string File(const std::string& name) const { return path + "/" + name; }
    void Write(const std::string& name, const std::string& text) const;

private:
    std::string path;
};

std::string FixturePath(const std::string& relative);

// The first object of that name in any open scene, active or not (World::Find sees only active ones).
engine::GameObject* FindObject(engine::World& world, const std::string& name);

// A headless engine whose frames are exactly `dt` seconds long.
class TestEngine {
public:
    // No folder: an engine with no scene files, for tests that build their objects in code.
    explicit TestEngine(const std::string& scenesFolder = FixturePath("scenes"), double dt = 0.02);
    TestEngine(const std::string& scenesFolder, std::unique_ptr<engine::IClock> clock);
    ~TestEngine();
    engine::Engine& Get() { return *engine; }
    engine::World& World() { return engine->GetWorld(); }
    void Frames(int n);
    // Runs frames until `done` holds; the number of frames it took, or -1 after `limit`.
    template <typename F>
    int FramesUntil(F done, int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (done()) return i;
        }
        return -1;
    }
    // Requests a load and runs frames until it is done (at most `limit`).
    engine::Scene* Load(const std::string& name, engine::LoadSceneMode mode = engine::LoadSceneMode::Single,
                        int limit = 5);
    const TempFolder& Data() const { return data; }

private:
    TempFolder data;
    std::unique_ptr<engine::Engine> engine;
};

}  // namespace testing_support
