/*
 * Shows one slot and remembers the item behind it. Inventory drives the view with AddItem,
 * CopyFromSlot and ClearSlot, while a press goes the other way: Use sends the view's index to the
 * item manager, which passes it to the inventory. The first AddItem sets icon and limit, and later
 * ones only raise the count until the view is cleared.
 */
#include "game/items/InventorySlotView.h"

#include "engine/core/Log.h"
#include "game/items/Item.h"
#include "game/items/ItemManager.h"
#include "game/items/MapManager.h"

using namespace engine;

void InventorySlotView::Reflect(TypeBuilder<InventorySlotView>& t) {
    t.Field("Image", &InventorySlotView::Image);
    t.Field("Button", &InventorySlotView::Button);
    t.Field("index", &InventorySlotView::index);
    t.Field("textComponent", &InventorySlotView::textComponent);
    t.Method("Use", &InventorySlotView::Use);
}

// The icon shows only while the view shows an item.
void InventorySlotView::Awake() { SetActive(currentItem.Get() != nullptr); }

void InventorySlotView::Use() {
    if (ItemManager* items = ItemManager::Instance()) items->UseSlot(index);
}

void InventorySlotView::AddItem(Item* item) {
    if (!item) return;
    Item* shown = currentItem.Get();
    if (shown && shown->Type() != item->Type()) Log::Error("Items conflict in slot");
    if (!shown) {
        SetImage(item->Sprite);
        currentItem = item;
        itemCount = 1;
        SetActive(true);
        itemMaxCount = item->MaxCount();
        if (Text* text = textComponent.Get()) text->SetText("");
        // A limit of 2 or more shows the count from the first item, such as "1/9". Below that the
        // text stays blank until a second item makes it "2".
        if (itemMaxCount >= 2) SetCount();
    } else {
        ++itemCount;
        SetCount();
    }
    if (item->Type() == ItemManager::ItemType::MapPart)
        if (MapManager* map = MapManager::Instance()) map->FoundPartsNumber(itemCount);
}

std::string InventorySlotView::CountText() const {
    std::string count = std::to_string(itemCount);
    if (itemMaxCount > 1) {
        count.push_back('/');
        count.append(std::to_string(itemMaxCount));
    }
    return count;
}

void InventorySlotView::SetCount() {
    if (Text* text = textComponent.Get()) text->SetText(CountText());
}

void InventorySlotView::ClearSlot() {
    SetActive(false);
    SetImage({});
    currentItem = nullptr;
    itemCount = 0;
    itemMaxCount = 0;
    if (Text* text = textComponent.Get()) text->SetText("");
}

// index is not copied, so the button goes on using its own slot. The text is copied, not rebuilt:
// a single item without a limit has blank text, where CountText would give "1".
void InventorySlotView::CopyFromSlot(const InventorySlotView& slotView) {
    const engine::Image* from = slotView.Image.Get();
    SetImage(from ? from->Sprite : AssetPath{});
    SetActive(slotView.IconShown());
    currentItem = slotView.currentItem;
    itemCount = slotView.itemCount;
    itemMaxCount = slotView.itemMaxCount;
    const Text* fromText = slotView.textComponent.Get();
    if (Text* text = textComponent.Get()) text->SetText(fromText ? fromText->GetText() : std::string());
}

void InventorySlotView::SetImage(AssetPath sprite) {
    if (engine::Image* image = Image.Get()) image->SetSprite(std::move(sprite));
}

// Switches the image component alone, not the object that carries it. The engine:: prefix is
// needed because the member Image hides the type of that name.
void InventorySlotView::SetActive(bool value) {
    if (engine::Image* image = Image.Get()) image->SetEnabled(value);
}

bool InventorySlotView::IconShown() const {
    const engine::Image* image = Image.Get();
    return image && image->Enabled();
}

GRUTH_COMPONENT(InventorySlotView);
