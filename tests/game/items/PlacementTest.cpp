// The placement of a run under a fixed layout: which points and chests get
// which items, in which order, and how many draws it takes. The expected
// values come from the same draws the level tools mirror.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "game/items/Inventory.h"
#include "game/items/PlainItems.h"
#include "game/world/Door.h"
#include "game/world/Lock.h"
#include "game/world/LootChest.h"
#include "tests/support/GameServices.h"

using namespace engine;

namespace {

// Checks where ItemManager puts items, and how many random draws that takes, once a layout number
// is fixed. A test fills the manager's lists with items, points, chests and locks from the
// helpers, calls Refresh, then reads back positions, loot and locks. The lists have to be filled
// first, because the placing is done inside RefreshItems. Positions carry the answer: a point's x
// is its own index, while an item nobody placed is still at -100. The expected numbers depend on
// the order and count of the draws, so a change to either one shows up here.
class Placement : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::AddGameServices(env);
        GameObject* managers = env.World().CreateGameObject("Managers");
        manager = TypeRegistry::Add<ItemManager>(*managers);
        TypeRegistry::Add<Inventory>(*managers);
    }

    // No point made by the helpers has a negative x, so an item still at -100 cannot be mistaken
    // for one placed on point 0.
    Item* NewItem(const std::string& name, ItemManager::ItemType type = ItemManager::ItemType::MapPart) {
        GameObject* go = env.World().CreateGameObject(name);
        go->GetTransform().SetPosition({-100, -100, -100});  // where the scene left it
        auto* item = TypeRegistry::Add<KeyItem>(*go);
        item->type = type;
        return item;
    }
    std::vector<Handle<Item>> Items(const std::string& prefix, int n) {
        std::vector<Handle<Item>> out;
        for (int i = 0; i < n; ++i) out.push_back(NewItem(prefix + std::to_string(i)));
        return out;
    }
    std::vector<Handle<Transform>> Points(int n, float z = 0) {
        std::vector<Handle<Transform>> out;
        for (int i = 0; i < n; ++i) {
            GameObject* go = env.World().CreateGameObject("Point");
            // The index is stored as x so that Landed can read it back from an item's position
            // without knowing the list of points.
            go->GetTransform().SetPosition({static_cast<float>(i), 0, z});
            out.push_back(&go->GetTransform());
        }
        return out;
    }
    LootChest* NewChest(int i) {
        GameObject* go = env.World().CreateGameObject("Chest" + std::to_string(i));
        auto* chest = TypeRegistry::Add<LootChest>(*go);
        GameObject* point = env.World().CreateGameObject("Loot", &go->GetTransform());
        // A z of 50 sets loot points apart from the open points at z 0, so comparing the whole
        // position also shows that the item went into a chest.
        point->GetTransform().SetPosition({static_cast<float>(i), 0, 50});
        chest->pointForLoot = &point->GetTransform();
        return chest;
    }
    Lock* NewLock() {
        GameObject* go = env.World().CreateGameObject("Lock");
        // Starts inactive, so finding the lock active after Refresh proves that the placement
        // switched it on.
        go->SetActive(false);
        return TypeRegistry::Add<Lock>(*go);
    }
    // The index of the point each item landed on, -1 for an item left where it was.
    static std::vector<int> Landed(const std::vector<Handle<Item>>& list) {
        std::vector<int> out;
        for (const Handle<Item>& h : list) {
            Vector3 p = h->GetTransform().Position();
            // Points sit on whole numbers, so the cast gives the exact index: x = 8 becomes 8, and
            // x = -100 becomes -1.
            out.push_back(p.x < -50 ? -1 : static_cast<int>(p.x));
        }
        return out;
    }
    void Refresh(int layout) {
        // The layout has to be set before RefreshItems, as it decides the draws made there.
        testing_support::Options().layout = layout;
        manager->RefreshItems();
    }

    testing_support::TestEngine env{""};
    ItemManager* manager = nullptr;
};

TEST_F(Placement, OpenPointsAreChosenBySelectionSamplingKeepingListOrder) {
    manager->itemsForHide = Items("item", 4);
    manager->hidePoints = Points(10);
    Refresh(7);
    // Items 0 to 3 land on points 2, 3, 4 and 8. The indices rise, so the items keep their list
    // order over the chosen points.
    EXPECT_EQ(Landed(manager->itemsForHide), (std::vector<int>{2, 3, 4, 8}));
    for (const Handle<Item>& h : manager->itemsForHide) EXPECT_TRUE(h->ReadyForInteract());
    // The items now start from their placed positions, and the result must still match: the draws
    // begin anew from the layout number and do not carry on from the last refresh.
    Refresh(7);
    EXPECT_EQ(Landed(manager->itemsForHide), (std::vector<int>{2, 3, 4, 8})) << "the same layout again";

    // More items than points: every point takes one, in order; the rest stay where they were.
    manager->itemsForHide = Items("many", 5);
    manager->hidePoints = Points(3);
    Refresh(7);
    EXPECT_EQ(Landed(manager->itemsForHide), (std::vector<int>{0, 1, 2, -1, -1}));
}

TEST_F(Placement, LockedPointsAreDrawnWithoutReplacementOneDrawPerPoint) {
    manager->itemsForLockedHide = Items("locked", 2);
    manager->lockedHidePoints = Points(5);
    Refresh(11);
    EXPECT_EQ(Landed(manager->itemsForLockedHide), (std::vector<int>{1, 4}));
    // Taking one more value shows how far the random stream has moved. A loop that stopped early
    // would leave the stream at another place and shift whatever is drawn after it.
    EXPECT_EQ(manager->Placement().Range(0, 1000), 247) << "five draws were taken, also after both items were placed";
}

TEST_F(Placement, ChestsGetPlainAndLockedItemsWithTheLockOfTheSameIndex) {
    std::vector<LootChest*> chests;
    for (int i = 0; i < 6; ++i) chests.push_back(NewChest(i));
    manager->itemsForChests = Items("plain", 2);
    manager->itemsForLockedChests = Items("locked", 2);
    manager->locks = {NewLock(), NewLock()};
    Refresh(7);
    ASSERT_EQ(manager->Chests().size(), 6u) << "chests enrol when they are created";
    struct Expect {
        Item* loot;
        // The array index is the chest index. A null loot means an empty chest, and a null lock
        // means the chest must report itself unlocked.
        Lock* lock;
    } expected[] = {{manager->itemsForLockedChests[0].Get(), manager->locks[0].Get()},
                    {manager->itemsForLockedChests[1].Get(), manager->locks[1].Get()},
                    {manager->itemsForChests[0].Get(), nullptr},
                    {nullptr, nullptr},
                    {nullptr, nullptr},
                    {manager->itemsForChests[1].Get(), nullptr}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(chests[i]->Loot(), expected[i].loot) << i;
        EXPECT_EQ(chests[i]->LockObject(), expected[i].lock) << i;
        EXPECT_EQ(chests[i]->Locked(), expected[i].lock != nullptr) << i;
        if (Item* loot = expected[i].loot) {
            EXPECT_TRUE(loot->IsHide()) << "waits hidden inside";
            EXPECT_EQ(loot->GetTransform().Position(), Vector3(static_cast<float>(i), 0, 50));
        }
        if (Lock* lock = expected[i].lock) {
            EXPECT_TRUE(lock->Owner().ActiveSelf());
        }
    }
}

TEST_F(Placement, WithNothingToPlaceNothingIsDrawn) {
    Refresh(7);
    // With the lists empty the stream is untouched, so this call gets the first value of layout 7.
    EXPECT_EQ(manager->Placement().Range(0, 1000), 615) << "the first draw of the layout is still to come";
}

TEST_F(Placement, PutDownItemsAreHiddenAfterThePlacementEvenIfAListPlacedThem) {
    manager->itemsForHide = Items("item", 1);
    manager->hidePoints = Points(1);
    Item* ipod = manager->itemsForHide[0].Get();
    manager->AddTempItem(ipod);
    // The item is on both lists: the hide list puts it on the only point, then the put-down list
    // has to win and hide it.
    Refresh(3);
    EXPECT_TRUE(ipod->IsHide());
    EXPECT_EQ(manager->TempItems().size(), 1u) << "it stays on the list until taken again";
    // A second layout shows that hiding does not use up the entry; only TryTakeItem removes it.
    Refresh(4);
    EXPECT_TRUE(ipod->IsHide());
    manager->TryTakeItem(ipod);
    EXPECT_TRUE(manager->TempItems().empty());
}

TEST_F(Placement, OnlyKeysAreAnnouncedToChestsAndDoors) {
    LootChest* chest = NewChest(0);
    manager->itemsForLockedChests = {NewItem("loot")};
    manager->locks = {NewLock()};
    manager->locks[0]->itemForUnlock = ItemManager::ItemType::KeyYellow;
    manager->RegisterChest(chest);  // twice: registration does not check for repeats
    Refresh(1);
    ASSERT_TRUE(chest->Locked());
    // Cleared by hand so that a later true can only come from the key being announced. The map
    // part and the blue key must leave it false, since the lock asks for KeyYellow.
    chest->SetReadyForInteract(false);
    manager->TryTakeItem(NewItem("map", ItemManager::ItemType::MapPart));
    EXPECT_FALSE(chest->ReadyForInteract());
    manager->TryTakeItem(NewItem("blue", ItemManager::ItemType::KeyBlue));
    EXPECT_FALSE(chest->ReadyForInteract()) << "another key's kind";
    manager->TryTakeItem(NewItem("yellow", ItemManager::ItemType::KeyYellow));
    EXPECT_TRUE(chest->ReadyForInteract());
}

}  // namespace
