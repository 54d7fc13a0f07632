#pragma once
// A small house for the item tests: player, Gruth, the managers (gameplay,
// interaction, inventory with its slot row, hand, map, sound, items), one item
// of most kinds, a plain and a locked door, a chest with its lock, the barrel.
// Stepped headless in frames of 0.02 s.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "game/enemy/Gruth.h"
#include "game/flow/GameplayManager.h"
#include "game/items/Inventory.h"
#include "game/items/InventorySlotView.h"
#include "game/items/Item.h"
#include "game/items/ItemManager.h"
#include "game/items/MapManager.h"
#include "game/player/HandManager.h"
#include "game/player/Player.h"
#include "game/world/Door.h"
#include "game/world/InteractionManager.h"
#include "game/world/Lock.h"
#include "game/world/LootChest.h"
#include "tests/support/GameServices.h"

namespace game_testing {

class ItemsHouse : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::AddGameServices(env);
        testing_support::Options().layout = 0;
        ASSERT_NE(env.Load("House"), nullptr);
        env.Frames(1);
        items = ItemManager::Instance();
        inventory = Inventory::Instance();
        gm = GameplayManager::Instance();
        ASSERT_TRUE(items && inventory && gm && HandManager::Instance() && MapManager::Instance());
        engine::Time::SetTimeScale(1);
    }

    engine::GameObject& Object(const std::string& name) { return *testing_support::FindObject(env.World(), name); }
    template <typename T = Item>
    T& Get(const std::string& name) {
        T* c = Object(name).GetComponentInChildren<T>(true);
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
    Item& Take(const std::string& name) {
        Item& item = Get(name);
        items->TryTakeItem(&item);
        return item;
    }
    InventorySlotView& View(int i) { return *inventory->SlotView(i); }
    // The kinds in the occupied slots, in slot order.
    std::vector<ItemManager::ItemType> Slots() {
        std::vector<ItemManager::ItemType> kinds;
        for (int i = 0; i < inventory->Pointer(); ++i) kinds.push_back(inventory->SlotItem(i)->Type());
        return kinds;
    }
    // The positional one-shots playing now: clip and where.
    struct OneShot {
        std::string clip;
        engine::Vector3 at;
    };
    std::vector<OneShot> OneShots() {
        std::vector<OneShot> out;
        engine::AudioSource* shared = SoundManager::Instance()->defaultSource.Get();
        for (engine::AudioSource* s : engine::AudioSource::All())
            if (s != shared && s->IsPlaying() && s->Clip) out.push_back({s->Clip->Path().path, s->GetTransform().Position()});
        return out;
    }
    // Runs frames until `done` holds; the number of frames it took, or -1.
    template <typename F>
    int FramesUntil(F done, int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            env.Frames(1);
            if (done()) return i;
        }
        return -1;
    }

    testing_support::TestEngine env{testing_support::FixturePath("items")};
    ItemManager* items = nullptr;
    Inventory* inventory = nullptr;
    GameplayManager* gm = nullptr;
};

using Kind = ItemManager::ItemType;

}  // namespace game_testing
