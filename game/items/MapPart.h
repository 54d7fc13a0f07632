#pragma once
// One of the nine map pieces: they stack in one slot, counted up to 9.
#include "game/items/Item.h"

class MapPart : public Item {
public:
    int MaxCount() const override { return Max; }
    static void Reflect(engine::TypeBuilder<MapPart>& t) { t.Inherit<Item>(); }

private:
    static constexpr int Max = 9;
};
