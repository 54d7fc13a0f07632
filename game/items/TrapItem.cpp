#include "game/items/TrapItem.h"

#include "engine/physics/Collider.h"
#include "game/enemy/Gruth.h"

using namespace engine;

void TrapItem::OnTriggerEnter(Collider& other) {
    if (IsHide()) return;  // armed only while it lies shown in the world
    GameObject& visitor = other.Owner();
    if (visitor.Name() != "gruth") return;
    Gruth* gruth = visitor.GetComponent<Gruth>();
    if (!gruth) return;
    gruth->Stun(StunSeconds);
    Hide();  // spent; it stays on the put-down list and is hidden again at the next run
}
