/*
 * Carries an item through being shown, taken and put down again. Hide, UnHide and PlaceOnPosition
 * each set the root's active flag and the readiness together. Interact only asks the item manager,
 * which hides the item and adds it to the inventory; the inventory then calls Taked for the sound
 * and the notice.
 */
#include "game/items/Item.h"

#include "game/items/IpodItem.h"
#include "game/items/MapPart.h"
#include "game/items/PickupNotice.h"
#include "game/items/PlainItems.h"
#include "game/items/TrapItem.h"
#include "game/player/Player.h"

using namespace engine;

void Item::Reflect(TypeBuilder<Item>& t) {
    t.Field("type", &Item::type);
    t.Field("rootObject", &Item::rootObject);
    t.Field("soundType", &Item::soundType);
    t.Field("cost", &Item::cost);
    t.Field("description", &Item::description);
    t.Field("isHideInventory", &Item::isHideInventory);
    t.Field("isHideOnRestart", &Item::isHideOnRestart);
    t.Inherit<InteractableObject>();
}

// An item the scene shows is on offer from the start, one it hides is not:
// the shown/ready pair holds before anyone has placed the item.
void Item::Awake() { SetReadyForInteract(!IsHide()); }

GameObject& Item::Root() const {
    GameObject* root = rootObject.Get();
    return root ? *root : Owner();
}

void Item::Hide() {
    Root().SetActive(false);
    SetReadyForInteract(false);
}

void Item::UnHide() {
    Root().SetActive(true);
    SetReadyForInteract(true);
}

void Item::PlaceOnPosition(Vector3 position) {
    GameObject& root = Root();
    // Moved before it is activated, so a hidden item never appears at its old place.
    root.GetTransform().SetPosition(position);
    root.SetActive(true);
    SetReadyForInteract(true);
}

bool Item::IsHide() const { return !Root().ActiveSelf(); }

void Item::Interact() {
    if (ItemManager* m = ItemManager::Instance()) m->TryTakeItem(this);
}

void Item::Taked() {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySoundAtPoint(GetTransform().Position(), soundType);
    if (PickupNotice* n = PickupNotice::Instance()) n->Show(*this);
}

// With the player at height 1.0 the item lands at 0.1. The put-down list lets RefreshItems hide it
// at the next layout, and taking it again strikes it off that list.
void Item::PutDownAtPlayer() {
    ItemManager* manager = ItemManager::Instance();
    if (manager) manager->DeleteItem(this);
    if (Player* p = Player::Instance()) PlaceOnPosition(p->GetTransform().Position() - Vector3{0, PutDownDrop, 0});
    if (manager) manager->AddTempItem(this);
}

// Item itself is not listed: its constructor is protected, so it serves only as a base for the
// kinds.
GRUTH_COMPONENT(MapPart);
GRUTH_COMPONENT(IpodItem);
GRUTH_COMPONENT(TrapItem);
GRUTH_COMPONENT(Shotgun);
GRUTH_COMPONENT(SprayItem);
GRUTH_COMPONENT(KeyItem);
GRUTH_COMPONENT(PistolItem);
GRUTH_COMPONENT(FuelCanItem);
GRUTH_COMPONENT(FuelFullItem);
GRUTH_COMPONENT(ShlangItem);
