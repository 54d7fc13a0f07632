/*
 * Finds a scene's roots by scanning its flat object list, and keeps the constructor and destructor
 * where GameObject is a complete type.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

Scene::Scene(std::string name_, std::string path_, int handle_)
    : name(std::move(name_)), path(std::move(path_)), handle(handle_) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects)
        if (!o->GetTransform().Parent()) out.push_back(o.get());
    return out;
}

}  // namespace engine
