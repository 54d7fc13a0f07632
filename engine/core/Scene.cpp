#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects)
        if (!o->GetTransform().Parent()) out.push_back(o.get());
    return out;
}

}  // namespace engine
