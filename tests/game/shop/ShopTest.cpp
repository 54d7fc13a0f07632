// The coin account and the shop screen: the stored balance and its bounds, sales into the
// inventory (and the refused ones), the screen's selection, cost line and buy button, restarts.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/ads/DesktopAdvertisingPlugin.h"

#include "engine/core/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdMobManager.h"
#include "game/flow/UiPanel.h"
#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "game/items/ItemManager.h"
#include "game/shop/ShopItem.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopPanel.h"
#include "tests/support/FakeAdvertising.h"
#include "tests/support/StoredPreferences.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::FindObject;
using testing_support::FixturePath;
using testing_support::TestEngine;

namespace {

// Spelled as its three UTF-8 bytes, so the expected labels do not depend on the encoding the
// compiler assumes for the source.
const std::string Coin = "\xEF\xBF\xA0";  // U+FFE0

// Each test calls Open() first: until then `shop`, `screen` and `panel` are null, and the helpers
// below dereference `panel` or look objects up in the loaded scene. The stock the tests rely on is
// entry 0 the spray (1 coin), entry 1 the trap (3) and entry 2 the pistol (5).
class Shop : public ::testing::Test {
protected:
    // `coins`: the balance stored by an earlier launch (none: a first launch).
    void Open(std::optional<int> coins = std::nullopt) {
        // The balance has to be stored before the scene loads, so that the shop starts from it as
        // it would after an earlier launch.
        if (coins) {
            Preferences::Current()->SetInt(ShopManager::CoinsNumberKey, *coins);
            Preferences::Current()->Save();
        }
        ASSERT_NE(env.Load("Shop"), nullptr);
        shop = ShopManager::Instance();
        screen = FindObject(env.World(), "ShopScreen");
        ASSERT_TRUE(shop && screen);
        panel = screen->GetComponent<ShopPanel>();
        panel->thisPanel->Open();  // as the menu does
        env.Frames(1);
    }
    // The method's name hides the engine's class inside this fixture, hence the qualified
    // engine::Text. The object must exist in the scene, as the lookup is dereferenced unchecked.
    std::string Text(const char* object) { return FindObject(env.World(), object)->GetComponent<engine::Text>()->GetText(); }
    bool Shown(const char* object) { return FindObject(env.World(), object)->ActiveSelf(); }
    Button& Buy() { return *panel->buyButton; }
    // at() throws on an index past the end, so a missing entry fails the test instead of reading
    // outside the list.
    ShopItem& Entry(size_t i) { return *panel->Entries().at(i).Get(); }
    Item* Stock(const char* name) { return FindObject(env.World(), name)->GetComponent<Item>(); }
    // What a later launch would read from the disk.
    int StoredCoins() { return StoredPreferences().value(ShopManager::CoinsNumberKey, -1); }

    TestEngine env{FixturePath("shop")};
    // Must stay below `env`: members are initialised in the order of declaration, and Install()
    // needs the finished engine.
    FakeAdvertising& ads = FakeAdvertising::Install(env);
    ShopManager* shop = nullptr;
    GameObject* screen = nullptr;
    ShopPanel* panel = nullptr;
};

TEST_F(Shop, AFirstLaunchShowsNoCoinsAndTheEntriesOfTheStockWithNothingSelected) {
    Open();
    EXPECT_EQ(shop->Coins(), 0);
    EXPECT_EQ(Text("Counter"), Coin + "0");
    EXPECT_EQ(Text("Description"), "Choose item for buy");
    EXPECT_FALSE(Shown("Cost"));
    EXPECT_FALSE(Shown("Buy"));
    ASSERT_EQ(panel->Entries().size(), 3u);
    EXPECT_EQ(&Entry(0), panel->shopItemExample.Get()) << "the template is the first entry";
    EXPECT_EQ(Entry(1).Owner().GetTransform().Parent(), Entry(0).Owner().GetTransform().Parent());
    EXPECT_EQ(Entry(2).GetItem(), Stock("Pistol"));
    EXPECT_EQ(Entry(1).itemIcon->Sprite.path, "render/ui/knob.png");
    // A copy still pointing at the template's icon would paint over the first entry's picture.
    EXPECT_NE(Entry(1).itemIcon.Get(), Entry(0).itemIcon.Get()) << "each copy shows its own icon";
}

TEST_F(Shop, TheBalanceStaysWithin0To999AndIsOnTheDiskAtOnce) {
    // One below the upper bound: the first reward still counts (998 + 1 = 999), the second meets
    // the limit and leaves 999. The stored value is read with no frame in between, so saving
    // cannot wait for a later update.
    Open(998);
    EXPECT_EQ(Text("Counter"), Coin + "998");
    shop->Rewarded();
    EXPECT_EQ(StoredCoins(), 999);
    shop->Rewarded();
    EXPECT_EQ(shop->Coins(), 999);
    EXPECT_EQ(StoredCoins(), 999);
    EXPECT_EQ(Text("Counter"), Coin + "999");
}

TEST_F(Shop, ASaleTakesTheItemIntoASlotAndChargesItsCost) {
    // Four coins pay for both sales exactly: 4 - 3 = 1 for the trap, then 1 - 1 = 0 for the spray.
    Open(4);
    Entry(1).SelectThis();  // the trap, 3 coins
    EXPECT_EQ(Text("Description"), "A trap.");
    EXPECT_EQ(Text("Cost"), Coin + "3");
    EXPECT_TRUE(Buy().IsInteractable());
    EXPECT_EQ(Entry(1).background->Color, ShopItem::Selected);
    ASSERT_TRUE(Buy().Press());
    EXPECT_EQ(Inventory::Instance()->SlotItem(0), Stock("Trap"));
    EXPECT_EQ(shop->Coins(), 1);
    EXPECT_EQ(StoredCoins(), 1);
    EXPECT_EQ(Text("Counter"), Coin + "1");
    EXPECT_TRUE(Entry(1).IsBought());
    EXPECT_EQ(Entry(1).itemIcon->Color, ShopItem::Bought);
    // The sold entry stays selected, so the cost line and the button have to change under the same
    // selection.
    EXPECT_EQ(Text("Cost"), "Already bought");
    EXPECT_FALSE(Buy().IsInteractable());
    EXPECT_TRUE(SoundManager::Instance()->defaultSource->IsPlaying()) << "the buy sound";

    // The boundary case: a price equal to the balance must be accepted.
    Entry(0).SelectThis();  // the spray costs exactly what is left
    EXPECT_EQ(Entry(1).background->Color, ShopItem::NotSelected);
    ASSERT_TRUE(Buy().Press());
    EXPECT_EQ(shop->Coins(), 0);
    EXPECT_EQ(StoredCoins(), 0);
    EXPECT_EQ(Inventory::Instance()->SlotItem(1), Stock("Spray"));
}

TEST_F(Shop, ASaleThatCannotReachTheInventoryChargesNothingAndFails) {
    // Ten coins keep money from being the reason for the refusal: after the spray 9 are left and
    // the trap costs 3, so the full inventory alone stops the sale.
    Open(10);
    Inventory* inventory = Inventory::Instance();
    ASSERT_TRUE(ItemManager::Instance()->TryTakeItem(Stock("Taken")));  // a key picked up in the house
    ASSERT_TRUE(shop->Buy(Stock("Spray")));                              // the second and last slot
    ASSERT_TRUE(inventory->IsFull());
    int before = shop->Coins();
    Entry(1).SelectThis();
    Buy().Press();
    EXPECT_EQ(shop->Coins(), before);
    EXPECT_EQ(StoredCoins(), before);
    EXPECT_FALSE(Entry(1).IsBought());
    EXPECT_TRUE(Buy().IsInteractable()) << "still for sale";
    // The same sale asked of the manager directly, where the refusal shows in the return value.
    EXPECT_FALSE(shop->Buy(Stock("Trap")));
    EXPECT_TRUE(Stock("Trap")->IsHide()) << "the item stays where it was";
}

TEST_F(Shop, TooFewCoinsChangeNothing) {
    Open(2);
    Entry(2).SelectThis();  // 5 coins
    EXPECT_EQ(Text("Cost"), Coin + "5");
    EXPECT_TRUE(Shown("Buy"));
    EXPECT_FALSE(Buy().IsInteractable());
    // The manager is asked as well as the button, so the refusal does not rest on the button being
    // disabled.
    EXPECT_FALSE(shop->CanBuy(Stock("Pistol")));
    EXPECT_FALSE(shop->Buy(Stock("Pistol")));
    EXPECT_EQ(shop->Coins(), 2);
    EXPECT_EQ(Inventory::Instance()->Pointer(), 0);
}

TEST_F(Shop, ARewardArrivingWhileAnEntryIsSelectedEnablesBuyWithoutAClick) {
    // One coin short of the pistol, so a single reward (4 + 1 = 5) tips the button.
    Open(4);
    Entry(2).SelectThis();  // 5 coins
    ASSERT_FALSE(Buy().IsInteractable());
    ads.rewardedReady = true;
    // The panel notices that an advert is ready, or no longer ready, in a frame, so each change of
    // the flag is followed by one.
    env.Frames(1);
    EXPECT_TRUE(panel->ButtonIsActive());
    EXPECT_TRUE(Shown("Plus"));
    panel->OnClickPlus();
    EXPECT_TRUE(Shown("Question"));
    panel->OnClickConfirm();
    EXPECT_EQ(ads.Count("ShowRewardedVideo"), 1);
    // The test runs no frame after the event: the balance, the counter and the button must all
    // have followed by the time it returns.
    ads.Emit(true, engine::ads::AdEvent::RewardEarned);
    EXPECT_EQ(shop->Coins(), 5);
    EXPECT_EQ(Text("Counter"), Coin + "5");
    EXPECT_TRUE(Buy().IsInteractable());
    ads.rewardedReady = false;
    env.Frames(1);
    EXPECT_FALSE(Shown("Plus")) << "the plus button only while a rewarded advert is loaded";
}

TEST_F(Shop, ARestartMakesBoughtEntriesBuyableAgainWithoutRefunds) {
    // 5 - 1 - 3 leaves 1 coin. A restart that refunded the sales would show 5 again.
    Open(5);
    Entry(0).SelectThis();
    Buy().Press();
    Entry(1).SelectThis();
    Buy().Press();
    ASSERT_EQ(shop->Coins(), 1);
    shop->Restart();
    EXPECT_EQ(shop->Coins(), 1);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(Entry(i).IsBought());
        EXPECT_EQ(Entry(i).itemIcon->Color, ShopItem::Buyable);
    }
    EXPECT_EQ(panel->Entries().size(), 3u) << "no new entries";
    // The trap is still the last entry clicked, so closing and reopening has a selection to clear.
    panel->thisPanel->Close();
    env.Frames(1);
    panel->thisPanel->Open();
    env.Frames(1);
    EXPECT_EQ(panel->SelectedItem(), nullptr) << "reopening shows no selection";
    EXPECT_EQ(Text("Description"), "Choose item for buy");
    EXPECT_FALSE(Shown("Buy"));
}

TEST_F(Shop, BuyingAnEntryTwiceIsLoggedAndItStaysBought) {
    Open();
    std::vector<std::string> errors;
    int id = Log::AddListener([&](const LogLine& line) {
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    });
    // Called on the entry itself with a balance of 0: this marks it bought without going through
    // the manager's check of the coins.
    Entry(0).Buy();
    Entry(0).Buy();
    // The listener writes to a local vector, so it has to go before the test returns.
    Log::RemoveListener(id);
    EXPECT_TRUE(Entry(0).IsBought());
    // Comparing the whole list also proves that the first purchase logged no error.
    EXPECT_EQ(errors, std::vector<std::string>{"Try to buy a item already bought!"});
}

// The desktop stand-in raises its events on a thread of its own: the coin must still arrive in
// the frame, never between two frames.
TEST(ShopRewards, AHouseAdvertsRewardCreditsOneCoinInsideAFrame) {
    TestEngine env{FixturePath("shop")};
    engine::ads::DesktopAdvertisingPlugin::Options quick;
    // Short delays keep loading and showing the advert well inside the five seconds allowed below.
    quick.loadDelay = 0.02;
    quick.rewardedSeconds = 2;
    quick.secondLength = 0.02;
    quick.autoClose = true;
    env.Get().AddSystem<engine::ads::AdsSystem>(std::make_unique<engine::ads::DesktopAdvertisingPlugin>(quick));
    ASSERT_NE(env.Load("Shop"), nullptr);
    ShopManager* shop = ShopManager::Instance();
    AdMobManager* ads = AdMobManager::Instance();
    // One deadline for both loops, on a clock that changes to the system time cannot move.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ads->IsRewardedReady() && std::chrono::steady_clock::now() < until) {
        // The plugin works in real time on its own thread, so the loop has to really wait as well
        // as run frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        env.Frames(1);
    }
    ASSERT_TRUE(ads->IsRewardedReady());
    shop->CallRewardedAd();
    while (shop->Coins() == 0 && std::chrono::steady_clock::now() < until) {
        // The wait between the two readings runs no frame, so a coin appearing there can only have
        // come from another thread. The frame that may credit it follows the check.
        int before = shop->Coins();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(shop->Coins(), before) << "credited from the plugin's thread";
        env.Frames(1);
    }
    // Also catches the deadline passing without a reward, which would leave 0, and a reward
    // credited twice.
    EXPECT_EQ(shop->Coins(), 1);
    // The fallback of -1 tells a balance that was not stored from a stored 0.
    EXPECT_EQ(StoredPreferences().value(ShopManager::CoinsNumberKey, -1), 1);
}

}  // namespace
