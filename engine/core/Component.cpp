/*
 * Passes a component's requests on to its owner object or to the current World, which handles
 * enabling, delayed calls and routines. An owner and a current World must therefore exist before
 * these methods are used.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner->GetTransform(); }
const std::string& Component::Name() const { return owner->Name(); }

void Component::SetEnabled(bool value) { World::Current()->SetEnabled(*this, value); }
bool Component::IsActiveAndEnabled() const { return enabled && owner->ActiveInHierarchy(); }

void Component::Invoke(std::function<void()> fn, float seconds) {
    World::Current()->AddInvoke(*this, std::move(fn), seconds);
}
void Component::CancelInvoke() { World::Current()->CancelInvokes(*this); }
bool Component::IsInvoking() const { return World::Current()->HasInvokes(*this); }

RoutineId Component::StartRoutine(Routine routine) { return World::Current()->StartRoutine(*this, std::move(routine)); }
// Only the id is handed over, not this component, unlike in StopAllRoutines.
void Component::StopRoutine(RoutineId id) { World::Current()->StopRoutine(id); }
void Component::StopAllRoutines() { World::Current()->StopRoutines(*this); }

}  // namespace engine
