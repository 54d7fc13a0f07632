#pragma once
// The trap: used from its slot it is put down at the player's feet; while it
// lies shown in the world it is armed, and Gruth walking into its trigger
// volume is stunned and springs it (it vanishes until it is placed again).
#include "game/items/Item.h"

class TrapItem : public Item {
public:
    static constexpr float StunSeconds = 4.0f;

    void Use() override { PutDownAtPlayer(); }
    void OnTriggerEnter(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<TrapItem>& t) { t.Inherit<Item>(); }
};
