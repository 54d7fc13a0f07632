#pragma once
// Kept for the scene format (docs/architecture.md): the player's weapon object carries it and
// it does nothing.
#include "engine/core/Reflection.h"

class Gun : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<Gun>&) {}
};
