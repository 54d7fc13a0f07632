#include "engine/core/GameObject.h"

namespace engine {

GameObject::~GameObject() {
    // Components go in reverse order of creation, the transform last.
    while (!components.empty()) components.pop_back();
}

void GameObject::SetActive(bool value) { World::Current()->SetActive(*this, value); }

}  // namespace engine
