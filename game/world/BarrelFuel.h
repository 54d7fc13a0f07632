#pragma once
// The fuel barrel: a player who walks into it carrying the empty can and the
// hose leaves with the full can instead. The T key hands the full can over
// at once (a desktop shortcut for testing the ending).
#include <vector>

#include "engine/core/Reflection.h"

class Item;

class BarrelFuel : public engine::Component {
public:
    std::vector<engine::Handle<Item>> items;  // listed by the level, read by nobody
    engine::Handle<Item> activeItem;          // the full can

    void OnTriggerEnter(engine::Collider& other) override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<BarrelFuel>& t);
};
