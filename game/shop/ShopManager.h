#pragma once
// The coin account: the balance kept across launches (0..999, written to the
// preferences at every change), one coin per rewarded advert, and the sale of
// the shop's items into the inventory. It hands the items on sale to the shop
// screen when that registers, and pushes balance changes and run restarts to it.
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/SceneInstance.h"

class AdMobManager;
class Item;
class ShopPanel;

class ShopManager : public engine::Component, public engine::SceneInstance<ShopManager> {
public:
    static constexpr const char* CoinsNumberKey = "CoinsNumberKey";
    static constexpr int RewardCoins = 1;
    static constexpr int MaxCoins = 999;

    engine::Handle<AdMobManager> adMobManager;
    std::vector<engine::Handle<Item>> itemsForBuy;

    int Coins() const { return coins; }
    bool CanBuy(const Item* itemForBuy) const;
    // Sells one item: true only when it went into the inventory and was paid for.
    bool Buy(Item* item);
    void SaveCoins();
    void CallRewardedAd();
    void RegisterPanel(ShopPanel* panel);
    // A new run: every entry can be bought again; coins stay as they are.
    void Restart();
    // The reward callback handed to the advert manager.
    void Rewarded();

    void Awake() override;
    static void Reflect(engine::TypeBuilder<ShopManager>& t);

private:
    int coins = 0;
    engine::Handle<ShopPanel> shopPanel;
    bool shopPanelRegistered = false;
};
