/*
 * Builds the input, audio, HTTP and advert systems from the options and hands each to the engine,
 * which takes ownership, stopping with false when the input script or a requested recording fails.
 */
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
        // Loaded before the first AddSystem, so a bad script leaves the engine without any of
        // these services.
        if (!script->LoadFile(options.inputScript, errors)) return false;
    }
    engine.AddSystem(std::make_unique<InputSystem>(std::move(script)));

    auto backend = AudioSystem::Backend::Device;
    if (options.headless) backend = AudioSystem::Backend::Null;
    // Comes after the headless test so that recording wins: --headless with --record-audio still
    // writes the sound file.
    if (!options.recordAudio.empty()) backend = AudioSystem::Backend::Recording;
    auto audio = std::make_unique<AudioSystem>(backend, options.recordAudio);
    // The backend in use can differ from the one asked for; that is an error only for a recording.
    if (backend == AudioSystem::Backend::Recording && audio->ActiveBackend() != backend) {
        // Asked for a recording: a run without one would be wasted.
        errors.push_back(audio->StartError());
        return false;
    }
    engine.AddSystem(std::move(audio));

    engine.AddSystem(std::make_unique<HttpSystem>());

    ads::DesktopAdvertisingPlugin::Options adverts;
    adverts.autoClose = options.headless;
    engine.AddSystem(std::make_unique<ads::AdsSystem>(std::make_unique<ads::DesktopAdvertisingPlugin>(adverts)));
    engine.AddSystem(std::make_unique<ads::HouseAdvertView>());
    return true;
}
