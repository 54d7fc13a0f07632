#pragma once
// The shop screen: the coin counter, one entry per item on sale, the selected
// entry's description and cost, the buy button, and the plus button that
// offers a rewarded advert for a coin (shown only while one is loaded).
// It registers with the coin account the first time it shows.
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "game/shop/ShopItem.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class Item;
class ShopManager;
class UiPanel;

class ShopPanel : public engine::Component {
public:
    static constexpr const char* DefaultDescription = "Choose item for buy";
    static constexpr const char* AlreadyBought = "Already bought";
    // "￠" followed by the amount.
    static std::string MoneyText(int amount);

    engine::Handle<engine::Button> plusCoinsButton;
    engine::Handle<engine::Button> buyButton;
    engine::Handle<UiPanel> questionPanel;
    engine::Handle<UiPanel> thisPanel;
    engine::Handle<engine::Text> coinCounter;
    engine::Handle<engine::Text> description;
    engine::Handle<engine::Text> costText;
    engine::Handle<ShopItem> shopItemExample;

    bool ShopIsOpen() const;
    bool ButtonIsActive() const { return buttonActive; }
    ShopItem* SelectedItem() const { return selectedItem.Get(); }
    const std::vector<engine::Handle<ShopItem>>& Entries() const { return shopItems; }

    void SetCoins(int coins);
    void SetupShop(const std::vector<engine::Handle<Item>>& itemsForBuy);
    void SelectItem(ShopItem* shopItem);
    void SetPlusButtonActive(bool value);
    void OnClickPlus();
    void OnClickConfirm();
    void OnClickBuy();

    void OnEnable() override;
    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<ShopPanel>& t);

private:
    void RefreshCostAndButton();

    bool buttonActive = false;
    std::vector<engine::Handle<ShopItem>> shopItems;
    engine::Handle<ShopItem> selectedItem;
    engine::Handle<ShopManager> shopManager;
};
