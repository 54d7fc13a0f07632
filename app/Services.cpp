#include "app/Services.h"

#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

void InstallServices(Engine& engine, ServiceOptions options) {
    engine.AddSystem(std::make_unique<InputSystem>(std::move(options.input)));
    engine.AddSystem(std::make_unique<UiSystem>(options.width, options.height));
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    engine.AddSystem(std::make_unique<NavSystem>());
    engine.AddSystem(std::make_unique<AnimatorSystem>());
    engine.AddSystem(std::make_unique<AudioSystem>(options.headless ? AudioSystem::Backend::Null
                                                                     : AudioSystem::Backend::Device));
}
