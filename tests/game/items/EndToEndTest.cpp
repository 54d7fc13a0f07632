// One run of the real scenes, headless, with a fixed item layout: the boot
// order of the game, then take a key, unlock and open its door, open a chest,
// fill the can at the barrel and restart with everything back in place. The
// player acts through the interaction sensor and button, as on a phone.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "game/flow/GameplayManager.h"
#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "game/items/MapManager.h"
#include "game/player/Player.h"
#include "game/world/BarrelFuel.h"
#include "game/world/Door.h"
#include "game/world/InteractionManager.h"
#include "game/world/Lock.h"
#include "game/world/LootChest.h"
#include "tests/support/GameServices.h"

using namespace engine;
using Kind = ItemManager::ItemType;

namespace {

constexpr int Layout = 417;

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::AddGameServices(env);
        testing_support::Options().layout = Layout;
        env.Get().Prefs().SetInt("LastQualityPresetKey", 2);  // not the first launch: no benchmark
        env.Get().Scenes().LoadSceneAsync("FirstScene");
        for (int i = 0; i < 600 && !Ready(); ++i) env.Frames(1);
        ASSERT_TRUE(Ready()) << "the game scene is set up";
        gm = GameplayManager::Instance();
        items = ItemManager::Instance();
        player = Player::Instance();
    }
    static bool Ready() { return GameplayManager::Instance() && ItemManager::Instance() && ItemManager::Instance()->LastLayout() >= 0; }

    std::vector<Item*> AllItems() {
        std::vector<Item*> out;
        for (Scene* s : env.World().OpenScenes())
            for (auto& o : s->Objects())
                for (auto& c : o->Components())
                    if (auto* item = dynamic_cast<Item*>(c.get())) out.push_back(item);
        return out;
    }
    Item* Find(Kind kind, bool shown) {
        for (Item* item : AllItems())
            if (item->Type() == kind && item->IsHide() != shown) return item;
        return nullptr;
    }
    struct Pose {
        bool shown;
        Vector3 at;
        bool operator==(const Pose&) const = default;
    };
    std::map<const Item*, Pose> Poses() {
        std::map<const Item*, Pose> out;
        for (Item* item : AllItems()) out[item] = {!item->IsHide(), item->GetTransform().Position()};
        return out;
    }

    // Stands the player `distance` from `target` (horizontally, towards `from`) and looks at it,
    // then waits for the sensor to offer `wanted`. Tries eight directions around the target.
    bool LookAt(InteractableObject& wanted, Vector3 target, float floor, float distance = 1.0f) {
        InteractionManager& im = *InteractionManager::Instance();
        for (int dir = 0; dir < 8; ++dir) {
            float a = static_cast<float>(dir) * 3.14159265f / 4;
            Vector3 feet{target.x + std::sin(a) * distance, floor, target.z + std::cos(a) * distance};
            Transform& body = player->GetTransform();
            body.SetPosition(feet + Vector3{0, 0.92f, 0});
            Vector3 eye = feet + Vector3{0, 1.6f, 0};
            Vector3 to = target - eye;
            float yaw = std::atan2(to.x, to.z) * 57.29578f;
            body.SetRotation(Quaternion::Euler(0, yaw, 0));
            float down = std::atan2(-to.y, std::hypot(to.x, to.z)) * 57.29578f;
            player->PlayerRotation(0, (-down - player->Rotation()) / Player::LookGain);
            for (int f = 0; f < 4; ++f) {
                env.Frames(1);
                if (im.CurrentObject() == &wanted) return true;
            }
            TurnAway();
        }
        return false;
    }
    void TurnAway() {
        player->GetTransform().Rotate({0, 180, 0});
        env.Frames(3);
    }
    void Press() {
        ASSERT_TRUE(Input::PressButton("InteractButton"));
        env.Frames(1);
    }
    static float FloorUnder(Vector3 p) { return p.y >= 3.0f ? 3.2f : 0.0f; }
    bool TakeByHand(Item& item) {
        Vector3 at = item.GetTransform().Position();
        if (!LookAt(item, at + Vector3{0, 0.1f, 0}, FloorUnder(at))) return false;
        Press();
        return item.IsHide();
    }

    testing_support::TestEngine env{std::string(GRUTH_ASSETS_DIR) + "/scenes", 0.02};
    GameplayManager* gm = nullptr;
    ItemManager* items = nullptr;
    Player* player = nullptr;
};

TEST_F(EndToEnd, ARunThroughTheRealHouseAndBack) {
    LogCapture log;
    // The boot order: "MainLocation" first, then the game scene with the managers, the doors and
    // the chests; every door and chest was known to the first placement.
    ASSERT_GE(items->Chests().size(), 6u);
    ASSERT_GE(items->Doors().size(), 4u);
    int filled = 0;
    for (auto& c : items->Chests()) filled += c->Loot() != nullptr;
    EXPECT_GT(filled, 0) << "the first run's chests hold their loot";
    EXPECT_EQ(items->LastLayout(), Layout);
    const auto start = Poses();

    // Play with the time running but Gruth kept out of it.
    Time::SetTimeScale(1);
    gm->SetToCameraPose(GameplayManager::OnPlayer);
    player->StartGame();  // the controls and the interface, as Gruth's start would bring them
    Inventory& inventory = *Inventory::Instance();

    // A key from an open hide point, through the sensor and the button.
    Item* key = Find(Kind::KeyBlue, true);
    ASSERT_NE(key, nullptr) << "the blue key lies in the open";
    ASSERT_TRUE(TakeByHand(*key)) << "the blue key can be looked at and taken";
    EXPECT_TRUE(inventory.HaveItem(Kind::KeyBlue));

    // Its door: the first press takes the lock off, a second look and press opens it.
    Door* door = nullptr;
    for (auto& d : items->Doors())
        if (d->lockObject && d->lockObject->GetItemType() == Kind::KeyBlue) door = d.Get();
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(door->ReadyForInteract()) << "the key was announced to its door";
    Vector3 leaf = door->GetTransform().TransformPoint(door->GetComponent<BoxCollider>()->Center);
    ASSERT_TRUE(LookAt(*door, leaf, FloorUnder(door->GetTransform().Position()), 1.2f));
    Press();
    EXPECT_FALSE(door->Locked());
    TurnAway();
    ASSERT_TRUE(LookAt(*door, leaf, FloorUnder(door->GetTransform().Position()), 1.2f));
    Press();
    env.Frames(110);
    EXPECT_TRUE(door->Opened());

    // A chest without a lock that holds something.
    LootChest* chest = nullptr;
    for (auto& c : items->Chests())
        if (!chest && c->Loot() && !c->Locked()) chest = c.Get();
    ASSERT_NE(chest, nullptr);
    Item* loot = chest->Loot();
    Vector3 lid = chest->GetTransform().Position() + Vector3{0, 0.35f, 0};
    ASSERT_TRUE(LookAt(*chest, lid, FloorUnder(lid), 1.1f));
    Press();
    EXPECT_FALSE(loot->IsHide()) << "opening shows what is inside";
    EXPECT_TRUE(loot->ReadyForInteract());
    EXPECT_EQ(chest->Loot(), nullptr);
    ASSERT_TRUE(TakeByHand(*loot)) << "what the chest held is taken like any item";

    // The can and the hose, then into the barrel.
    for (Kind kind : {Kind::FuelEmpty, Kind::Shlang}) {
        Item* part = Find(kind, true);
        ASSERT_NE(part, nullptr);
        ASSERT_TRUE(TakeByHand(*part)) << static_cast<int>(kind);
    }
    BarrelFuel* barrel = nullptr;
    for (Scene* s : env.World().OpenScenes())
        for (auto& o : s->Objects())
            if (!barrel) barrel = o->GetComponent<BarrelFuel>();
    ASSERT_NE(barrel, nullptr);
    Vector3 b = barrel->GetTransform().Position();
    player->GetTransform().SetPosition(b + Vector3{0.5f, 0.92f, 0.5f});
    env.Frames(3);
    EXPECT_TRUE(inventory.HaveItem(Kind::FuelFull)) << "the barrel filled the can";
    EXPECT_FALSE(inventory.HaveItem(Kind::FuelEmpty));
    EXPECT_FALSE(inventory.HaveItem(Kind::Shlang));

    // Back to the menu: the inventory is emptied before the placement, so the chest's loot, held
    // now, goes back into its chest hidden; every item lies where it lay at the start.
    gm->Restart();
    EXPECT_EQ(inventory.Pointer(), 0);
    EXPECT_TRUE(start == Poses()) << "every item shown or hidden, and where, as at the start";
    EXPECT_FALSE(door->Opened());
    EXPECT_TRUE(door->Locked());
    EXPECT_FALSE(door->ReadyForInteract());
    EXPECT_EQ(chest->Loot(), loot) << "the same layout fills the same chest again";
    EXPECT_TRUE(loot->IsHide());
    EXPECT_EQ(MapManager::Instance()->ShownPicture(), 0);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

}  // namespace
