/*
 * Keeps the held items in a packed array, with a view on screen for each slot. pointer is the
 * number of filled slots and also the place where the next new kind goes in. AddItem finds the
 * slot of the item's kind or opens a new one; a removal closes the gap by moving later slots and
 * their views down together. Awake must have built the arrays before anything is added, since a
 * row of length 0 counts as full.
 */
#include "game/items/Inventory.h"

#include <cctype>
#include <string>

#include "engine/core/World.h"
#include "game/items/InventorySlotView.h"
#include "game/items/Item.h"
#include "game/player/HandManager.h"

using namespace engine;

namespace {

// "Slot1" -> "Slot3" for view 2: the clones count up from the example's
// number, so each slot keeps its own name (the desktop keys press buttons by name).
std::string NumberedName(const std::string& example, int index) {
    // Walks back over the trailing digits: for "Slot12" it goes from 6 to 4, which splits the name
    // into "Slot" and 12. A name without a trailing number is returned as it is, so its clones all
    // share it.
    size_t digits = example.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(example[digits - 1]))) --digits;
    if (digits == example.size()) return example;
    return example.substr(0, digits) + std::to_string(std::stoi(example.substr(digits)) + index);
}

}  // namespace

void Inventory::Reflect(TypeBuilder<Inventory>& t) {
    t.Field("InventorySize", &Inventory::InventorySize).Range(0, 64);
    t.Field("slotViewExample", &Inventory::slotViewExample);
}

void Inventory::Awake() {
    RegisterInstance();
    BuildViews();
}

void Inventory::BuildViews() {
    slots.assign(static_cast<size_t>(InventorySize), nullptr);
    slotViews.assign(static_cast<size_t>(InventorySize), nullptr);
    InventorySlotView* example = slotViewExample.Get();
    if (!example || InventorySize == 0) return;
    slotViews[0] = example;
    GameObject& original = example->Owner();
    // View 0 is the example itself, so a size of 8 makes 7 clones.
    for (int i = 1; i < InventorySize; ++i) {
        GameObject* clone = Instantiate(original, original.GetTransform().Parent());
        clone->SetName(NumberedName(original.Name(), i));
        InventorySlotView* view = clone->GetComponent<InventorySlotView>();
        if (view) view->SetIndex(i);
        slotViews[static_cast<size_t>(i)] = view;
    }
}

Item* Inventory::SlotItem(int number) const {
    return number >= 0 && number < static_cast<int>(slots.size()) ? slots[static_cast<size_t>(number)].Get() : nullptr;
}

InventorySlotView* Inventory::SlotView(int number) const {
    return number >= 0 && number < static_cast<int>(slotViews.size()) ? slotViews[static_cast<size_t>(number)].Get() : nullptr;
}

int Inventory::FindSlot(ItemManager::ItemType itemType) const {
    for (int i = 0; i < pointer; ++i)
        if (Item* held = SlotItem(i); held && held->Type() == itemType) return i;
    return -1;
}

void Inventory::AddItem(Item* item) {
    if (!item || IsFull()) return;
    // Only the first item of a kind is stored in slots; a later one at most raises the view's
    // count. GetItem and RemoveItem(Item*) therefore know the first one alone.
    int slot = FindSlot(item->Type());
    if (slot < 0) {
        slot = pointer;
        slots[static_cast<size_t>(pointer)] = item;
        ++pointer;
    }
    if (!item->IsHideInventory())
        if (InventorySlotView* view = SlotView(slot)) view->AddItem(item);
    item->Taked();
}

void Inventory::UseSlot(int number) {
    Item* item = number >= 0 && number < pointer ? SlotItem(number) : nullptr;
    if (!item) return;
    if (HandManager* hand = HandManager::Instance()) hand->Use(item);
}

// Drops the whole slot, whatever its count. With three items, removing slot 1 moves slot 2 into 1,
// clears slot 2 and the empty ones after it, and takes pointer from 3 to 2. The loop must run
// upwards: slot n + 1 has to be unchanged when slot n copies it.
void Inventory::RemoveItemFromSlot(int number) {
    if (number < 0 || number >= pointer) return;
    int last = static_cast<int>(slots.size()) - 1;
    for (int n = number; n <= last; ++n) {
        size_t i = static_cast<size_t>(n);
        if (n == last || !slots[i + 1]) {
            slots[i] = nullptr;
            if (InventorySlotView* view = SlotView(n)) view->ClearSlot();
            continue;
        }
        slots[i] = slots[i + 1];
        if (InventorySlotView* view = SlotView(n))
            if (InventorySlotView* next = SlotView(n + 1)) view->CopyFromSlot(*next);
    }
    --pointer;
}

void Inventory::RemoveItem(Item* item) {
    if (!item) return;
    for (int i = 0; i < pointer; ++i)
        if (SlotItem(i) == item) return RemoveItemFromSlot(i);
}

void Inventory::RemoveItem(ItemManager::ItemType itemType) {
    if (int slot = FindSlot(itemType); slot >= 0) RemoveItemFromSlot(slot);
}

bool Inventory::HaveItem(ItemManager::ItemType itemType) const { return FindSlot(itemType) >= 0; }

Item* Inventory::GetItem(ItemManager::ItemType itemType) const {
    int slot = FindSlot(itemType);
    return slot >= 0 ? SlotItem(slot) : nullptr;
}

void Inventory::Restart() {
    for (int i = 0; i < pointer; ++i)
        if (Item* held = SlotItem(i); held && held->IsHideOnRestart()) held->Hide();
    // Works from the last filled slot down, so no removal has to shift the others. The item is
    // shown first, because the removal clears its handle.
    while (pointer > 0) {
        if (Item* held = SlotItem(pointer - 1); held && !held->IsHideOnRestart()) held->UnHide();
        RemoveItemFromSlot(pointer - 1);
    }
}

GRUTH_COMPONENT(Inventory);
