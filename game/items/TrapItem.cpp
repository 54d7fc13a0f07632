#include "game/items/TrapItem.h"

#include "engine/physics/Collider.h"
#include "game/enemy/EnemyRoster.h"

using namespace engine;

void TrapItem::OnTriggerEnter(Collider& other) {
    if (IsHide()) return;  // armed only while it lies shown in the world
    GameObject& visitor = other.Owner();
    // The scene names Gruth's collider object "gruth"; of those, the roster's enemies are stunned.
    if (visitor.Name() != "gruth") return;
    Enemy* enemy = EnemyRoster::Of(visitor);
    if (!enemy) return;
    enemy->Stun(StunSeconds);
    Hide();  // spent; it stays on the put-down list and is hidden again at the next run
}
