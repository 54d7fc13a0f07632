#include "app/Services.h"

#include "app/MediaServices.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/DesktopControls.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

void AddWorldServices(Engine& engine) {
    // No device needed: the same backends run windowed and headless.
    engine.AddSystem<PhysicsSystem>();
    engine.AddSystem<NavSystem>();
    engine.AddSystem<AnimatorSystem>();
}

// The key bindings, windowed or not: scripted keys walk and press buttons headless too.
// Key hints are drawn only where there is a window to show them.
std::unique_ptr<DesktopControls> MakeDesktopControls(Window* window, std::vector<std::string>& errors) {
    ControlBindings bindings;
    std::string error;
    if (!ControlBindings::Load(ControlBindings::DefaultFile(), bindings, error)) {
        errors.push_back(error);
        return nullptr;
    }
    return std::make_unique<DesktopControls>(std::move(bindings), window, window != nullptr);
}

// The window, its event pump and the desktop controls, then the UI; the renderer comes last.
int AddWindowedServices(Engine& engine, const CommandLine& options, std::vector<std::string>& errors,
                        Presentation& out, std::unique_ptr<UiSystem> ui, std::unique_ptr<GlRenderer>& renderer) {
    std::string error;
    out.window = Window::Open({"Gruth", options.width, options.height, options.fullscreen, true}, error);
    if (!out.window) {
        errors.push_back(error + " (use --headless to run without a window)");
        return 5;
    }
    renderer = std::make_unique<GlRenderer>(*out.window, ui.get());
    if (!renderer->Ready()) {
        errors.push_back("the renderer cannot start: " + renderer->Error());
        return 5;
    }
    auto desktop = MakeDesktopControls(out.window.get(), errors);
    if (!desktop) return 2;
    out.renderer = renderer.get();
    auto platform = std::make_unique<PlatformSystem>(out.window.get(), ui.get(), renderer.get());
    DesktopControls* controls = desktop.get();
    platform->AddListener([controls](const SDL_Event& e) { controls->Handle(e); });
    engine.AddSystem(std::move(platform));
    engine.AddSystem(std::move(desktop));
    engine.AddSystem(std::move(ui));
    return 0;
}

}  // namespace

int InstallServices(Engine& engine, const CommandLine& options, std::vector<std::string>& errors,
                    Presentation* presentation) {
    if (!AddMediaServices(engine, options, errors)) return 2;
    auto ui = std::make_unique<UiSystem>(options.width, options.height);
    std::unique_ptr<GlRenderer> renderer;
    if (presentation) {
        if (int code = AddWindowedServices(engine, options, errors, *presentation, std::move(ui), renderer)) return code;
    } else {
        auto desktop = MakeDesktopControls(nullptr, errors);
        if (!desktop) return 2;
        engine.AddSystem(std::move(desktop));
        engine.AddSystem(std::move(ui));
    }
    AddWorldServices(engine);
    if (renderer) engine.AddSystem(std::move(renderer));
    return 0;
}
