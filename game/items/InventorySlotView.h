#pragma once
// One inventory slot on screen: the item's icon, its count ("3/9" for the map
// pieces) and a button that uses the slot's item.
#include <string>

#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class Item;

class InventorySlotView : public engine::Component {
public:
    engine::Handle<engine::Image> Image;
    engine::Handle<engine::Button> Button;
    int index = 0;
    engine::Handle<engine::Text> textComponent;

    void Use();
    void AddItem(Item* item);
    void SetCount();
    void ClearSlot();
    void CopyFromSlot(const InventorySlotView& slotView);
    void SetImage(engine::AssetPath sprite);
    void SetActive(bool value);
    void SetIndex(int value) { index = value; }

    Item* CurrentItem() const { return currentItem.Get(); }
    std::string CountText() const;
    bool IconShown() const;

    void Awake() override;
    static void Reflect(engine::TypeBuilder<InventorySlotView>& t);

private:
    engine::Handle<Item> currentItem;
    int itemCount = 0;
    int itemMaxCount = 0;
};
