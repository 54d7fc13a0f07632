#pragma once
// A marker the player's weapon objects carry; it does nothing.
#include "engine/core/Reflection.h"

class Gun : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<Gun>&) {}
};
