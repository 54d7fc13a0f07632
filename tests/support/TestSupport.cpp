/*
 * Gives each test its own scratch folder and an engine that runs only when told to. The engine
 * keeps its data in such a folder and advances by explicit Frame calls, so loading a scene means
 * asking for it and then pumping frames until the operation is done.
 */
#include "tests/support/TestSupport.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

#include "engine/core/Log.h"

namespace testing_support {

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test processes apart and the counter keeps folders within one
    // process apart; a leftover from an earlier process with the same id is cleared first.
    auto base = std::filesystem::temp_directory_path() /
                ("gruth-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    path = base.string();
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

void TempFolder::Write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(File(name)).parent_path());
    std::ofstream(File(name), std::ios::binary | std::ios::trunc) << text;
}

engine::GameObject* FindObject(engine::World& world, const std::string& name) {
    for (engine::Scene* s : world.OpenScenes())
        for (auto& o : s->Objects())
            if (o->Name() == name && !o->IsDestroying()) return o.get();
    return nullptr;
}

std::string FixturePath(const std::string& relative) { return std::string(GRUTH_FIXTURES_DIR) + "/" + relative; }

TestEngine::TestEngine(const std::string& scenesFolder, double dt)
    : TestEngine(scenesFolder, std::make_unique<engine::SteppingClock>(dt)) {}

TestEngine::TestEngine(const std::string& scenesFolder, std::unique_ptr<engine::IClock> clock) {
    engine::Log::SetEcho(false);
    engine::EngineOptions o;
    o.dataFolder = data.Path();
    o.sceneFolder = scenesFolder;
    o.headless = true;
    o.clock = std::move(clock);
    o.logToFile = false;
    engine = std::make_unique<engine::Engine>(std::move(o));
}

// The engine must go before the data folder it was given.
TestEngine::~TestEngine() { engine.reset(); }

void TestEngine::Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame();
}

engine::Scene* TestEngine::Load(const std::string& name, engine::LoadSceneMode mode, int limit) {
    auto op = engine->Scenes().LoadSceneAsync(name, mode);
    // Done is checked before each frame, so an operation already finished costs none; a failure or
    // running out of frames yields null.
    for (int i = 0; i < limit && !op->IsDone(); ++i) engine->Frame();
    return op->IsDone() && !op->Failed() ? engine->GetWorld().FindScene(name) : nullptr;
}

}  // namespace testing_support

