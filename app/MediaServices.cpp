#include "app/MediaServices.h"

#include "engine/ads/Advertising.h"
#include "engine/ads/DesktopAdvertisingPlugin.h"
#include "engine/ads/HouseAdvertView.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/net/HttpClient.h"

using namespace engine;

bool AddMediaServices(Engine& engine, const CommandLine& options, std::vector<std::string>& errors) {
    std::optional<InputScript> script;
    if (!options.inputScript.empty()) {
        script.emplace();
        if (!script->LoadFile(options.inputScript, errors)) return false;
    }
    engine.AddSystem<InputSystem>(std::move(script));

    auto backend = AudioSystem::Backend::Device;
    if (options.headless) backend = AudioSystem::Backend::Null;
    if (!options.recordAudio.empty()) backend = AudioSystem::Backend::Recording;
    engine.AddSystem<AudioSystem>(backend, options.recordAudio);

    engine.AddSystem<HttpSystem>();

    ads::DesktopAdvertisingPlugin::Options adverts;
    adverts.autoClose = options.headless;
    engine.AddSystem<ads::AdsSystem>(std::make_unique<ads::DesktopAdvertisingPlugin>(adverts));
    engine.AddSystem<ads::HouseAdvertView>();
    return true;
}
