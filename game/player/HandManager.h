#pragma once
// Shows the item the player picked from the inventory as a model in the hand.
// Using a kind with a hand model puts it into the hand, using it again takes
// it away; the iPod and the trap are in addition used (put down at the feet).
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/SceneInstance.h"
#include "game/items/ItemManager.h"
#include "game/settings/SoundManager.h"

class Item;

class HandManager : public engine::Component, public engine::SceneInstance<HandManager> {
public:
    struct ItemForHand {
        ItemManager::ItemType Type = ItemManager::ItemType::MapPart;
        engine::Handle<engine::GameObject> Model;  // inactive while not in the hand
        static void Reflect(engine::TypeBuilder<ItemForHand>& t);
    };

    engine::Handle<engine::Transform> handTransform;
    std::vector<ItemForHand> itemsForHands;
    SoundManager::SoundType soundType = SoundManager::SoundType::ItemSimple;

    void Use(Item* item);
    void HideCurrentItem();
    // The record whose model is in the hand, or null.
    const ItemForHand* CurrentItemForHand() const;

    void Awake() override;
    static void Reflect(engine::TypeBuilder<HandManager>& t);

private:
    void ShowItemForHand(int record);
    int current = -1;  // index into itemsForHands
};
