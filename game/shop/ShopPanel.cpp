/*
 * Shows the entries on sale and passes purchases and advert requests to the coin account. Start
 * registers with the manager, which calls back SetCoins and SetupShop, and entries report a
 * selection through SelectItem. Selections, balance changes and sales all end in
 * RefreshCostAndButton, which works out the cost text and the buy button afresh from the selected
 * entry.
 */
#include "game/shop/ShopPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/AdMobManager.h"
#include "game/flow/UiPanel.h"
#include "game/items/Item.h"
#include "game/settings/SoundManager.h"
#include "game/shop/ShopItem.h"
#include "game/shop/ShopManager.h"

using namespace engine;

std::string ShopPanel::MoneyText(int amount) { return "\xEF\xBF\xA0" + std::to_string(amount); }  // U+FFE0

void ShopPanel::Reflect(TypeBuilder<ShopPanel>& t) {
    t.Field("plusCoinsButton", &ShopPanel::plusCoinsButton);
    t.Field("buyButton", &ShopPanel::buyButton);
    t.Field("questionPanel", &ShopPanel::questionPanel);
    t.Field("thisPanel", &ShopPanel::thisPanel);
    t.Field("coinCounter", &ShopPanel::coinCounter);
    t.Field("description", &ShopPanel::description);
    t.Field("costText", &ShopPanel::costText);
    t.Field("shopItemExample", &ShopPanel::shopItemExample);
    t.Method("OnClickPlus", &ShopPanel::OnClickPlus);
    t.Method("OnClickConfirm", &ShopPanel::OnClickConfirm);
    t.Method("OnClickBuy", &ShopPanel::OnClickBuy);
}

bool ShopPanel::ShopIsOpen() const {
    UiPanel* p = thisPanel.Get();
    return p && p->IsOpen();
}

// Each time the screen shows: nothing selected.
void ShopPanel::OnEnable() { SelectItem(nullptr); }

void ShopPanel::Start() {
    shopManager = ShopManager::Instance();
    // The handle is stored before registering, because the SetCoins call made during registration
    // may need it to refresh the buy button.
    if (ShopManager* m = shopManager.Get()) m->RegisterPanel(this);
}

void ShopPanel::Update() {
    AdMobManager* ads = AdMobManager::Instance();
    // Polled each frame, since nothing here is told when an advert becomes ready.
    SetPlusButtonActive(ads && ads->IsRewardedReady());
}

void ShopPanel::SetCoins(int coins) {
    if (Text* t = coinCounter.Get()) t->SetText(MoneyText(coins));
    // A new balance can change whether the selected item is affordable.
    RefreshCostAndButton();
}

void ShopPanel::SetupShop(const std::vector<Handle<Item>>& itemsForBuy) {
    // The number of entries is fixed by the first list that is not empty; items beyond that number
    // in a later list are not shown.
    if (shopItems.empty() && !itemsForBuy.empty()) {
        shopItems.resize(itemsForBuy.size());
        // The example is itself the first entry, so cloning starts at index 1: three items need
        // two clones.
        shopItems[0] = shopItemExample;
        if (ShopItem* first = shopItemExample.Get()) first->SetPanel(this);
    }
    ShopItem* example = shopItemExample.Get();
    for (size_t i = 1; i < shopItems.size(); ++i) {
        // Entries that still exist are kept, so a repeated call on a restart clones only missing
        // ones.
        if (shopItems[i] || !example) continue;
        GameObject& original = example->Owner();
        GameObject* clone = Instantiate(original, original.GetTransform().Parent());
        clone->SetName(original.Name() + " " + std::to_string(i));
        shopItems[i] = clone->GetComponent<ShopItem>();
        // Without its panel a clicked entry would turn red but never become the selection.
        if (ShopItem* entry = shopItems[i].Get()) entry->SetPanel(this);
    }
    for (size_t i = 0; i < shopItems.size() && i < itemsForBuy.size(); ++i)
        if (ShopItem* entry = shopItems[i].Get()) entry->SetItem(itemsForBuy[i].Get());
}

void ShopPanel::SelectItem(ShopItem* shopItem) {
    if (ShopItem* old = selectedItem.Get()) old->UnSelect();
    selectedItem = shopItem;
    Item* item = shopItem ? shopItem->GetItem() : nullptr;
    if (Text* d = description.Get()) d->SetText(item ? item->GetDescription() : DefaultDescription);
    RefreshCostAndButton();
}

void ShopPanel::RefreshCostAndButton() {
    ShopItem* selected = selectedItem.Get();
    Item* item = selected ? selected->GetItem() : nullptr;
    Text* cost = costText.Get();
    Button* buy = buyButton.Get();
    if (!item) {
        if (cost) cost->Owner().SetActive(false);
        if (buy) buy->Owner().SetActive(false);
        return;
    }
    if (cost) {
        cost->Owner().SetActive(true);
        cost->SetText(selected->IsBought() ? AlreadyBought : MoneyText(item->GetCost()));
    }
    if (buy) {
        buy->Owner().SetActive(true);
        ShopManager* m = shopManager.Get();
        // Only the sold mark and the price are checked here; a full inventory shows up later, when
        // the manager refuses the sale.
        buy->SetInteractable(!selected->IsBought() && m && m->CanBuy(item));
    }
}

void ShopPanel::SetPlusButtonActive(bool value) {
    if (Button* plus = plusCoinsButton.Get()) plus->Owner().SetActive(value);
    buttonActive = value;
}

void ShopPanel::OnClickPlus() {
    if (UiPanel* q = questionPanel.Get()) q->Open();
}

void ShopPanel::OnClickConfirm() {
    if (ShopManager* m = shopManager.Get()) m->CallRewardedAd();
}

void ShopPanel::OnClickBuy() {
    // Answers the click itself, so it is heard even when no sale follows.
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(SoundManager::SoundType::Buy);
    ShopItem* selected = selectedItem.Get();
    ShopManager* m = shopManager.Get();
    if (!selected || !m || !m->Buy(selected->GetItem())) return;
    selected->Buy();
    // Needed although the sale has already refreshed the screen through SetCoins: that happened
    // before the entry was marked sold, so it still showed the price.
    RefreshCostAndButton();
}

GRUTH_COMPONENT(ShopPanel);
