#include "app/Services.h"

#include <optional>

#include "engine/ads/Advertising.h"
#include "engine/ads/DesktopAdvertisingPlugin.h"
#include "engine/ads/HouseAdvertView.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavSystem.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/ControlBindings.h"
#include "engine/platform/DesktopControls.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/bot/PlayerBot.h"
#include "game/flow/RunOptions.h"

using namespace engine;

namespace {

// Every service in frame order. What the order decides: input (and an input
// script's keys and presses) comes before the platform's events, and both
// before the UI's pointer events; the platform pumps the events the desktop
// controls turn into touch controls; navigation moves agents before the
// animators pose them; the renderer draws last, once everything has settled; the player bot
// moves the touch controls after every input service, so what it feeds is the frame's last word.
struct Entry {
    enum When { Always, Windowed, Autoplay };
    Service service;
    When when;
};
constexpr Entry FrameOrder[] = {
    {Service::Input, Entry::Always},
    {Service::Audio, Entry::Always},
    {Service::Http, Entry::Always},
    {Service::Adverts, Entry::Always},
    {Service::HouseAdverts, Entry::Always},
    {Service::Platform, Entry::Windowed},
    {Service::DesktopControls, Entry::Always},  // headless too: scripted keys walk and press buttons
    {Service::Ui, Entry::Always},
    {Service::Physics, Entry::Always},
    {Service::Navigation, Entry::Always},
    {Service::Animators, Entry::Always},
    {Service::Renderer, Entry::Windowed},
    {Service::PlayerBot, Entry::Autoplay},
};

// What can fail is made before any service goes in.
struct Parts {
    std::optional<InputScript> script;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<UiSystem> ui;
    UiSystem* uiView = nullptr;  // the UI once the engine owns it
    std::unique_ptr<GlRenderer> renderer;
    ControlBindings bindings;
    PlatformSystem* platform = nullptr;
};

// The window and the renderer.
int PrepareWindow(const CommandLine& options, std::vector<std::string>& errors, Presentation& out, Parts& parts) {
    std::string error;
    out.window = Window::Open({"Gruth", options.width, options.height, options.fullscreen, true}, error);
    if (!out.window) {
        errors.push_back(error + " (use --headless to run without a window)");
        return 5;
    }
    parts.renderer = std::make_unique<GlRenderer>(*out.window, parts.uiView);
    if (!parts.renderer->Ready()) {
        errors.push_back("the renderer cannot start: " + parts.renderer->Error());
        return 5;
    }
    out.renderer = parts.renderer.get();
    return 0;
}

int Prepare(const CommandLine& options, std::vector<std::string>& errors, Presentation* presentation, Parts& parts) {
    if (!options.inputScript.empty()) {
        parts.script.emplace();
        if (!parts.script->LoadFile(options.inputScript, errors)) return 2;
    }
    auto backend = AudioSystem::Backend::Device;
    if (options.headless) backend = AudioSystem::Backend::Null;
    if (!options.recordAudio.empty()) backend = AudioSystem::Backend::Recording;
    parts.audio = std::make_unique<AudioSystem>(backend, options.recordAudio);
    if (backend == AudioSystem::Backend::Recording && parts.audio->ActiveBackend() != backend) {
        // Asked for a recording: a run without one would be wasted.
        errors.push_back(parts.audio->StartError());
        return 2;
    }
    parts.ui = std::make_unique<UiSystem>(options.width, options.height);
    parts.uiView = parts.ui.get();
    if (int code = presentation ? PrepareWindow(options, errors, *presentation, parts) : 0) return code;
    // The key bindings, windowed or not.
    std::string error;
    if (!ControlBindings::Load(ControlBindings::DefaultFile(), parts.bindings, error)) {
        errors.push_back(error);
        return 2;
    }
    return 0;
}

void Add(Engine& engine, Service service, const CommandLine& options, Parts& parts, Presentation* presentation) {
    switch (service) {
        case Service::Input: engine.AddSystem<InputSystem>(std::move(parts.script)); break;
        case Service::Audio: engine.AddSystem(std::move(parts.audio)); break;
        case Service::Http: engine.AddSystem<HttpSystem>(); break;
        case Service::Adverts: {
            ads::DesktopAdvertisingPlugin::Options adverts;
            adverts.autoClose = options.headless;
            engine.AddSystem<ads::AdsSystem>(std::make_unique<ads::DesktopAdvertisingPlugin>(adverts));
            break;
        }
        case Service::HouseAdverts: engine.AddSystem<ads::HouseAdvertView>(); break;
        case Service::Platform:
            parts.platform = &engine.AddSystem<PlatformSystem>(presentation->window.get(), parts.uiView,
                                                               parts.renderer.get());
            break;
        case Service::DesktopControls: {
            // Key hints are drawn only where there is a window to show them.
            Window* window = presentation ? presentation->window.get() : nullptr;
            auto& controls = engine.AddSystem<DesktopControls>(std::move(parts.bindings), window, window != nullptr);
            if (parts.platform) parts.platform->AddListener([&controls](const SDL_Event& e) { controls.Handle(e); });
            break;
        }
        case Service::Ui: engine.AddSystem(std::move(parts.ui)); break;
        case Service::Physics: engine.AddSystem<PhysicsSystem>(); break;
        case Service::Navigation: engine.AddSystem<NavSystem>(); break;
        case Service::Animators: engine.AddSystem<AnimatorSystem>(); break;
        case Service::Renderer: engine.AddSystem(std::move(parts.renderer)); break;
        case Service::PlayerBot:
            engine.AddSystem<PlayerBot>(PlayerBot::Options{options.peaceful, options.botReport});
            break;
    }
}

}  // namespace

std::vector<Service> ServiceOrder(bool windowed, bool autoplay) {
    std::vector<Service> out;
    for (const Entry& e : FrameOrder) {
        bool wanted = e.when == Entry::Always || (e.when == Entry::Windowed && windowed) ||
                      (e.when == Entry::Autoplay && autoplay);
        if (wanted) out.push_back(e.service);
    }
    return out;
}

int InstallServices(Engine& engine, const CommandLine& options, std::vector<std::string>& errors,
                    Presentation* presentation) {
    Parts parts;
    if (int code = Prepare(options, errors, presentation, parts)) return code;
    // The run's flags first: they have no frame hooks, and the game reads them from its first scene on.
    RunOptions& run = engine.AddSystem<RunOptions>();
    run.autoStart = options.autostart;
    run.autoPlay = options.autoplay;
    run.peaceful = options.peaceful;
    run.layout = options.layout;
    run.difficulty = options.difficulty;
    run.seed = options.seed;
    for (Service s : ServiceOrder(presentation != nullptr, options.autoplay))
        Add(engine, s, options, parts, presentation);
    return 0;
}
