// Fuzz target: the scene-file reader, from the bytes of a file to built
// objects (or a refusal), and the writer of what was built. Seeds: the game's
// scenes and the test fixtures. The test components Tunable and Recorder give
// the reader fields of every kind to fill.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::World* world = [] {
        engine::Log::SetEcho(false);
        return new engine::World();
    }();
    std::string path = fuzz_support::WriteInput("Scene.json", data, size);
    std::vector<std::unique_ptr<engine::GameObject>> out;
    std::vector<std::string> errors;
    bool ok = engine::SceneFile::Read(path, *world, out, errors);
    // A file is read whole with no complaint, or refused with at least one and nothing built.
    if (ok != errors.empty() || (!ok && !out.empty())) std::abort();
    for (const auto& go : out)
        if (!go->GetTransform().Parent()) (void)engine::SceneFile::DumpObject(*go).dump();
    return 0;
}
