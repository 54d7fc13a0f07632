#pragma once
// One entry of the shop screen: the item's icon (grey once bought) over a
// background that is red while the entry is selected.
#include "engine/core/Reflection.h"

namespace engine {
class Image;
}
class Item;
class ShopPanel;

class ShopItem : public engine::Component {
public:
    static constexpr engine::Color Buyable{1, 1, 1, 1};
    static constexpr engine::Color Bought{0.5f, 0.5f, 0.5f, 1};
    static constexpr engine::Color Selected{1, 0, 0, 1};
    static constexpr engine::Color NotSelected{1, 1, 1, 0};

    engine::Handle<engine::Image> itemIcon;
    engine::Handle<engine::Image> background;

    void SetItem(Item* newItem);
    void SetPanel(ShopPanel* shopPanel) { panel = shopPanel; }
    Item* GetItem() const { return item.Get(); }
    bool IsBought() const { return bought; }
    void Buy();
    void SelectThis();
    void UnSelect();

    static void Reflect(engine::TypeBuilder<ShopItem>& t);

private:
    bool bought = false;
    engine::Handle<Item> item;
    engine::Handle<ShopPanel> panel;
};
