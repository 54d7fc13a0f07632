// Fuzz target: the asset readers, each through the guarded reader. The first
// byte picks the kind (the control bindings, the quality table, an animator, a
// mesh, a graphics preset, the store pages, the advert or the connectivity
// settings); the rest is the file. Whatever it holds, the reader takes it or
// refuses it with an error of a few lines, never a crash, a hang or a message
// that repeats the whole file.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/ControlBindings.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "fuzz/FuzzSupport.h"
#include "game/ads/ConfigStrings.h"
#include "game/flow/StorePages.h"
#include "game/settings/QualityLevel.h"

namespace {

constexpr const char* kFiles[] = {"config/controls.json", "render/quality.json", "anim/gruth.json", "meshes/mesh.json",
                                  "presets/Low.json",     "config/store.json",   "config/ads.json", "config/connectivity.json"};

// Errors quote excerpts: none comes near the size of the file it refuses.
void WantShort(const std::string& error) {
    if (error.size() > 1000) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int setUp = [] {
        engine::Log::SetEcho(false);
        engine::Log::AddListener([](const engine::LogLine& line) { WantShort(line.text); });
        return 0;
    }();
    (void)setUp;
    if (size == 0) return 0;
    const char* name = kFiles[data[0] % std::size(kFiles)];
    fuzz_support::WriteInput("unused", data, 0);
    engine::Assets::SetRoot(fuzz_support::ScratchFolder());
    std::string file = fuzz_support::ScratchFolder() + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));

    std::string error;
    switch (data[0] % std::size(kFiles)) {
        case 0: {
            engine::ControlBindings b;
            if (!engine::ControlBindings::Load(file, b, error)) WantShort(error);
            break;
        }
        case 1:
            if (!engine::QualitySettings::Load(file, error)) WantShort(error);
            break;
        case 2: {
            engine::AnimatorController c;
            if (engine::AnimatorController::Load(file, c, error)) (void)c.Check();
            else WantShort(error);
            break;
        }
        case 3:
            if (!engine::Mesh::Load(file, error)) WantShort(error);
            break;
        case 4: (void)::QualityLevel::Load(engine::AssetPath{name}); break;
        case 5: (void)StorePages::Load(); break;
        case 6: {
            std::string a, b, c;
            WantShort(ReadConfigStrings(name, {{"appID", &a}, {"interstitialID", &b}, {"rewardedID", &c}}));
            break;
        }
        default: {
            std::string probe;
            WantShort(ReadConfigStrings(name, {{"probeAddress", &probe}}));
            break;
        }
    }
    return 0;
}
