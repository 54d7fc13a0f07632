#pragma once
// The iPod: used from its slot, it is put down at the player's feet.
#include "game/items/Item.h"

class IpodItem : public Item {
public:
    void Use() override { PutDownAtPlayer(); }
    static void Reflect(engine::TypeBuilder<IpodItem>& t) { t.Inherit<Item>(); }
};
