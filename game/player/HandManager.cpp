/*
 * Keeps at most one record current and moves its model into and out of the hand. Use compares the
 * records with the item's kind, shows or hides, then hands over to the item itself. The current
 * index links showing, hiding and the lookup.
 */
#include "game/player/HandManager.h"

#include "game/items/Item.h"

using namespace engine;

void HandManager::ItemForHand::Reflect(TypeBuilder<ItemForHand>& t) {
    t.Field("Type", &ItemForHand::Type);
    t.Field("Model", &ItemForHand::Model);
}

void HandManager::Reflect(TypeBuilder<HandManager>& t) {
    t.Field("handTransform", &HandManager::handTransform);
    t.Field("itemsForHands", &HandManager::itemsForHands);
    t.Field("soundType", &HandManager::soundType);
}

void HandManager::Awake() { RegisterInstance(); }

const HandManager::ItemForHand* HandManager::CurrentItemForHand() const {
    return current >= 0 ? &itemsForHands[static_cast<size_t>(current)] : nullptr;
}

void HandManager::Use(Item* item) {
    if (!item) return;
    // Every record of the kind, not only the first.
    for (size_t i = 0; i < itemsForHands.size(); ++i) {
        if (itemsForHands[i].Type != item->Type()) continue;
        if (current == static_cast<int>(i)) HideCurrentItem();
        else ShowItemForHand(static_cast<int>(i));
        if (SoundManager* s = SoundManager::Instance()) s->PlaySoundAtPoint(GetTransform().Position(), soundType);
    }
    // What the kind does when used is the item's own (the iPod and the trap are put down).
    item->Use();
}

void HandManager::ShowItemForHand(int record) {
    if (record < 0 || record >= static_cast<int>(itemsForHands.size())) return;
    // Hides the old model first, since HideCurrentItem finds it through current, which the next
    // line overwrites.
    if (current >= 0) HideCurrentItem();
    current = record;
    GameObject* model = itemsForHands[static_cast<size_t>(record)].Model.Get();
    // A record without a model still counts as current; only the placing is skipped.
    if (!model) return;
    Transform& t = model->GetTransform();
    t.SetParent(handTransform.Get(), true);
    // Zeroed after parenting, so the offset is relative to the hand.
    t.SetLocalPosition(Vector3::Zero());
    t.SetLocalRotation(Quaternion::Identity());
    model->SetActive(true);
}

void HandManager::HideCurrentItem() {
    if (current < 0) return;
    if (GameObject* model = itemsForHands[static_cast<size_t>(current)].Model.Get()) {
        model->GetTransform().SetParent(nullptr, true);
        model->SetActive(false);
    }
    // Reset even when the model is gone, so no stale index is left.
    current = -1;
}

GRUTH_COMPONENT(HandManager);
