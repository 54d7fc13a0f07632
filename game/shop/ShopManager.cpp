#include "game/shop/ShopManager.h"

#include <algorithm>

#include "engine/core/Preferences.h"
#include "game/ads/AdMobManager.h"
#include "game/items/Item.h"
#include "game/items/ItemManager.h"
#include "game/shop/ShopItem.h"
#include "game/shop/ShopPanel.h"

using namespace engine;

void ShopManager::Reflect(TypeBuilder<ShopManager>& t) {
    t.Field("adMobManager", &ShopManager::adMobManager);
    t.Field("itemsForBuy", &ShopManager::itemsForBuy);
    t.Method("CallRewardedAd", &ShopManager::CallRewardedAd);
}

void ShopManager::Awake() {
    RegisterInstance();
    Preferences* prefs = Preferences::Current();
    // Held to what a save can leave (0..999): a file edited by hand must not show -50 or 2000 in the shop.
    coins = std::clamp(prefs ? prefs->GetInt(CoinsNumberKey, 0) : 0, 0, MaxCoins);
}

bool ShopManager::CanBuy(const Item* itemForBuy) const { return itemForBuy && coins >= itemForBuy->GetCost(); }

bool ShopManager::Buy(Item* item) {
    if (!CanBuy(item)) return false;
    // A full inventory leaves the item where it is, and then the sale does not happen: no charge.
    ItemManager* items = ItemManager::Instance();
    if (!items || !items->TryTakeItem(item)) return false;
    coins -= item->GetCost();
    SaveCoins();
    return true;
}

void ShopManager::SaveCoins() {
    coins = std::clamp(coins, 0, MaxCoins);
    if (Preferences* prefs = Preferences::Current()) {
        prefs->SetInt(CoinsNumberKey, coins);
        prefs->Save();  // at once: a coin must survive a crash right after the advert
    }
    if (ShopPanel* panel = shopPanel.Get()) panel->SetCoins(coins);
}

void ShopManager::Rewarded() {
    coins += RewardCoins;
    SaveCoins();
}

void ShopManager::CallRewardedAd() {
    if (AdMobManager* ads = adMobManager.Get())
        ads->ShowRewarded([self = Handle<ShopManager>(this)] {
            if (ShopManager* shop = self.Get()) shop->Rewarded();
        });
}

void ShopManager::RegisterPanel(ShopPanel* panel) {
    shopPanel = panel;
    if (!panel) return;
    panel->SetCoins(coins);
    panel->SetupShop(itemsForBuy);
    shopPanelRegistered = true;
}

void ShopManager::Restart() {
    if (ShopPanel* panel = shopPanel.Get(); panel && shopPanelRegistered) panel->SetupShop(itemsForBuy);
}

GRUTH_COMPONENT(ShopManager);
