#include "app/Services.h"

#include "app/MediaServices.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

bool InstallServices(Engine& engine, const CommandLine& options, std::vector<std::string>& errors) {
    // Input, sound, HTTP and adverts first: the UI's pointer events come after the input step.
    if (!AddMediaServices(engine, options, errors)) return false;
    engine.AddSystem(std::make_unique<UiSystem>(1280, 720));
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    engine.AddSystem(std::make_unique<NavSystem>());
    engine.AddSystem(std::make_unique<AnimatorSystem>());
    return true;
}
