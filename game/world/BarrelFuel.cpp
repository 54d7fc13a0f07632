/*
 * Trades the two required items for activeItem when the player enters the trigger; holding only
 * one of them changes nothing.
 */
#include "game/world/BarrelFuel.h"

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "game/items/Item.h"

using namespace engine;

void BarrelFuel::Reflect(TypeBuilder<BarrelFuel>& t) {
    t.Field("items", &BarrelFuel::items);
    t.Field("activeItem", &BarrelFuel::activeItem);
}

void BarrelFuel::OnTriggerEnter(Collider& other) {
    // The player is recognised by object name, so renaming that object would stop the trade.
    if (other.Owner().Name() != "Player") return;
    ItemManager* m = ItemManager::Instance();
    if (!m || !m->IsItem(ItemManager::ItemType::FuelEmpty) || !m->IsItem(ItemManager::ItemType::Shlang)) return;
    // Both go before the new item is offered, so it does not compete with them for room.
    m->DeleteItem(ItemManager::ItemType::FuelEmpty);
    m->DeleteItem(ItemManager::ItemType::Shlang);
    m->TryTakeItem(activeItem.Get());
}

void BarrelFuel::Update() {
    if (!Input::GetKeyDown(Key::T)) return;
    if (ItemManager* m = ItemManager::Instance()) m->TryTakeItem(activeItem.Get());
}

GRUTH_COMPONENT(BarrelFuel);
