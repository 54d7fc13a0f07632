/*
 * Keeps one shop entry's item, sold mark and colours together. The panel fills it through SetItem
 * and marks it sold through Buy; a selection goes to the panel, which deselects the previous
 * entry.
 */
#include "game/shop/ShopItem.h"

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/items/Item.h"
#include "game/shop/ShopPanel.h"

using namespace engine;

void ShopItem::Reflect(TypeBuilder<ShopItem>& t) {
    t.Field("itemIcon", &ShopItem::itemIcon);
    t.Field("background", &ShopItem::background);
    t.Method("SelectThis", &ShopItem::SelectThis);
}

void ShopItem::SetItem(Item* newItem) {
    bought = false;
    item = newItem;
    if (Image* icon = itemIcon.Get()) {
        icon->SetSprite(newItem ? newItem->Sprite : AssetPath{});
        icon->SetColor(Buyable);
    }
}

void ShopItem::Buy() {
    if (bought) Log::Error("Try to buy a item already bought!");
    if (Image* icon = itemIcon.Get()) icon->SetColor(Bought);
    bought = true;
}

void ShopItem::SelectThis() {
    // The panel goes first: if this entry is already the selected one, SelectItem calls UnSelect
    // on it, and colouring afterwards keeps it red.
    if (ShopPanel* p = panel.Get()) p->SelectItem(this);
    if (Image* bg = background.Get()) bg->SetColor(Selected);
}

void ShopItem::UnSelect() {
    if (Image* bg = background.Get()) bg->SetColor(NotSelected);
}

GRUTH_COMPONENT(ShopItem);
