#pragma once
// Keeps the listed objects (the loader and its screen) alive across scene loads.
#include <vector>

#include "engine/core/Reflection.h"

class AddToDontDestroy : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>> objects;
    void Awake() override;
    static void Reflect(engine::TypeBuilder<AddToDontDestroy>& t);
};
