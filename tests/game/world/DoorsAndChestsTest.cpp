// Doors (angles from either side, the two-second swing, locks, resets, Gruth
// at a door), chests with and without locks, the fuel barrel and the trap.
#include "tests/support/ItemsHouse.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "game/items/PlainItems.h"

using namespace engine;
using namespace game_testing;

namespace {

class DoorsAndChests : public ItemsHouse {
protected:
    Door& PlainDoor() { return Get<Door>("Door"); }
    Door& LockedDoor() { return Get<Door>("LockedDoor"); }
    LootChest& Chest() { return Get<LootChest>("Chest A"); }
    Player& ThePlayer() { return *Player::Instance(); }
    // The door's turn about the vertical axis, in degrees from -180 to 180.
    static float Yaw(const Door& d) {
        float y = d.GetTransform().EulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
    int FramesToSwing(Door& d) {
        return FramesUntil([&] { return !d.Animating(); }, 300);
    }
};

TEST_F(DoorsAndChests, ADoorOpensAwayFromThePlayerOrAlwaysOneWay) {
    struct Case {
        bool dir;
        float playerZ;
        float angle;
    } cases[] = {
        {false, 2, 95},   // the side the door's forward points away from
        {false, 6, -95},  // the side it points to
        {false, 4, -95},  // exactly in its plane
        {true, 2, 95},
        {true, 6, 95},
    };
    Door& door = PlainDoor();
    for (const Case& c : cases) {
        door.ResetDoor();
        door.dir = c.dir;
        ThePlayer().GetTransform().SetPosition({0, 0.91f, c.playerZ});
        door.Interact();
        FramesToSwing(door);
        EXPECT_TRUE(door.Opened()) << c.playerZ;
        EXPECT_NEAR(Yaw(door), c.angle, 0.01f) << "dir " << c.dir << ", player at z " << c.playerZ;
    }
}

TEST_F(DoorsAndChests, ASwingTakesTwoSecondsOfGameTimeAndStopsWhilePaused) {
    Door& door = PlainDoor();
    ThePlayer().GetTransform().SetPosition({0, 0.91f, 2});
    door.Interact();
    EXPECT_FALSE(door.ReadyForInteract());
    auto shots = OneShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].clip, "sounds/door_open.wav");
    EXPECT_EQ(shots[0].at, door.GetTransform().Position());
    env.Frames(50);
    Time::SetTimeScale(0);
    env.Frames(40);
    EXPECT_TRUE(door.Animating()) << "paused half way";
    EXPECT_NEAR(Yaw(door), 47.5f, 3) << "about half the turn";
    door.Interact();  // presses while it swings are ignored
    Time::SetTimeScale(1);
    // One step of 0.02 s per frame; 100 of them add up to just under 2 s in single precision,
    // so the swing ends in the 101st.
    EXPECT_EQ(FramesToSwing(door), 51);
    EXPECT_TRUE(door.Opened());
    EXPECT_TRUE(door.ReadyForInteract());
    door.Interact();
    EXPECT_EQ(FramesToSwing(door), 101);
    EXPECT_FALSE(door.Opened());
    EXPECT_NEAR(Yaw(door), 0, 0.01f);
}

TEST_F(DoorsAndChests, ALockedDoorWaitsForItsKeyAndTheUnlockingPressOnlyTakesTheLockOff) {
    Door& door = LockedDoor();
    InteractionManager& im = *InteractionManager::Instance();
    EXPECT_FALSE(door.ReadyForInteract());
    EXPECT_EQ(door.Sprite.path, "ui/locked.png");
    EXPECT_TRUE(Object("Padlock").ActiveSelf());
    Take("KeyBlue");
    EXPECT_FALSE(door.ReadyForInteract()) << "another key leaves it untouched";
    Take("KeyYellow");
    EXPECT_TRUE(door.ReadyForInteract());
    EXPECT_EQ(door.Sprite.path, "ui/unlock.png");

    im.SeeObject(&door);
    size_t sounds = OneShots().size();
    door.Interact();
    EXPECT_FALSE(Object("Padlock").ActiveSelf());
    EXPECT_EQ(door.Sprite.path, "ui/door.png");
    EXPECT_EQ(im.CurrentObject(), nullptr) << "the button goes although the door is still in view";
    EXPECT_FALSE(door.Animating());
    EXPECT_EQ(OneShots().size(), sounds) << "no sound";
    EXPECT_TRUE(items->IsItem(Kind::KeyYellow)) << "keys are not used up";
    door.Interact();
    EXPECT_TRUE(door.Animating());
}

TEST_F(DoorsAndChests, AResetStopsASwingAndLocksAgain) {
    Door& door = LockedDoor();
    Take("KeyYellow");
    door.Interact();
    door.Interact();
    env.Frames(30);
    items->RefreshItems();
    EXPECT_FALSE(door.Animating());
    EXPECT_FALSE(door.Opened());
    EXPECT_NEAR(Yaw(door), 0, 0.01f);
    EXPECT_TRUE(Object("Padlock").ActiveSelf());
    EXPECT_EQ(door.Sprite.path, "ui/locked.png");
    EXPECT_FALSE(door.ReadyForInteract());
    // A run in which it was never unlocked still ends in the door's own icon.
    items->RefreshItems();
    door.KeyWasFound(&Get("KeyYellow"));
    door.Interact();
    EXPECT_EQ(door.Sprite.path, "ui/door.png");
}

TEST_F(DoorsAndChests, GruthOpensAClosedDoorAwayFromItselfButIsHeldAtALockedOne) {
    gm->StartGame();
    Gruth& gruth = *gm->Gruth;
    ThePlayer().dead = true;  // the player stays out of it, far away
    ThePlayer().GetTransform().SetPosition({20, 0.91f, 20});
    gruth.StopGame();

    // Coming to the plain door from the +Z side: it turns as it would for a player standing
    // there, and its panel ends up on the far side from Gruth.
    Door& door = PlainDoor();
    gruth.StartGame();
    gruth.GetTransform().SetPosition({0, 0.95f, 5});
    env.Frames(2);
    EXPECT_TRUE(door.Animating());
    FramesToSwing(door);
    EXPECT_NEAR(Yaw(door), -95, 0.01f);
    Vector3 panel = door.GetTransform().TransformPoint(door.GetComponent<BoxCollider>()->Center);
    EXPECT_LT(panel.z, 3.6f);

    // The locked door keeps Gruth on its side of the doorway, even chasing the player behind it.
    Door& locked = LockedDoor();
    ThePlayer().GetTransform().SetPosition({0, 0.91f, -12});
    gruth.GetTransform().SetPosition({0, 0.95f, -1});
    env.Frames(1);
    gruth.GetComponent<NavMeshAgent>()->SetDestination({0, 0, -12});  // through the doorway
    float nearest = 0;
    for (int f = 0; f < 150; ++f) {
        env.Frames(1);
        nearest = std::min(nearest, gruth.GetTransform().Position().z);
    }
    EXPECT_LT(nearest, -3) << "it came up to the door";
    EXPECT_FALSE(locked.Animating());
    EXPECT_FALSE(locked.Opened());
    EXPECT_GT(nearest, -4 + Door::GruthHold - 0.15f) << "at most one step into the doorway";
}

// A door upstairs stands right above the one downstairs: Gruth walking below neither opens it
// nor is held by it when it is locked.
TEST_F(DoorsAndChests, GruthMeetsOnlyTheDoorsOfItsOwnStorey) {
    gm->StartGame();
    Gruth& gruth = *gm->Gruth;
    ThePlayer().dead = true;
    ThePlayer().GetTransform().SetPosition({20, 0.91f, 20});
    for (Door* d : {&PlainDoor(), &LockedDoor()}) d->GetTransform().SetPosition(d->GetTransform().Position() + Vector3{0, 3.2f, 0});

    gruth.GetTransform().SetPosition({0, 0.95f, 5});
    env.Frames(2);
    EXPECT_FALSE(PlainDoor().Animating()) << "the plain door upstairs stays shut";

    gruth.GetTransform().SetPosition({0, 0.95f, -1});
    env.Frames(1);
    gruth.GetComponent<NavMeshAgent>()->SetDestination({0, 0, -12});
    float nearest = 0;
    for (int f = 0; f < 150; ++f) {
        env.Frames(1);
        nearest = std::min(nearest, gruth.GetTransform().Position().z);
    }
    EXPECT_LT(nearest, -4 - Door::GruthHold - 0.5f) << "through the doorway below the locked door";
    EXPECT_FALSE(LockedDoor().Opened());
}

TEST_F(DoorsAndChests, ALockedChestNeedsItsKeyHeldThenOpensOnTheNextPress) {
    LootChest& chest = Chest();
    Item& loot = Get("Can");
    Lock& lock = Get<Lock>("ChestLock");
    items->RefreshItems();
    chest.ResetChest();
    chest.SetLoot(&loot);
    chest.Lock(&lock);
    EXPECT_TRUE(chest.ReadyForInteract()) << "a locked chest stays on offer";
    EXPECT_TRUE(lock.Owner().ActiveSelf());
    EXPECT_NEAR(lock.GetTransform().EulerAngles().y, 30, 0.01f) << "put on at the lock point";
    chest.Interact();
    EXPECT_TRUE(chest.Locked()) << "without the key nothing happens";
    Take("KeyBlue");
    chest.Interact();
    EXPECT_FALSE(chest.Locked());
    EXPECT_FALSE(lock.Owner().ActiveSelf());
    EXPECT_TRUE(loot.IsHide()) << "the first press only takes the lock off";
    auto creaks = [&] {
        int n = 0;
        for (const auto& shot : OneShots()) n += shot.clip == "sounds/door_open.wav" && shot.at == chest.GetTransform().Position();
        return n;
    };
    EXPECT_EQ(creaks(), 0) << "the lock comes off quietly";
    chest.Interact();
    EXPECT_FALSE(loot.IsHide());
    EXPECT_TRUE(loot.ReadyForInteract());
    EXPECT_EQ(creaks(), 1) << "the lid creaks";
    EXPECT_EQ(loot.GetTransform().Position(), Vector3(-5, 0.4f, 0));
    EXPECT_FALSE(chest.ReadyForInteract());
    EXPECT_EQ(chest.Loot(), nullptr) << "the item has left the chest for good";
    Animator& anim = *chest.animator;
    EXPECT_TRUE(anim.GetBool(Animator::StringToHash("Opened")));
    env.Frames(2);
    EXPECT_EQ(anim.CurrentStateName(), "Open");

    chest.ResetChest();
    env.Frames(2);
    EXPECT_FALSE(anim.GetBool(Animator::StringToHash("Opened")));
    EXPECT_EQ(anim.CurrentStateName(), "Closed");
    EXPECT_TRUE(chest.ReadyForInteract());
    chest.Interact();  // empty now: it opens and is done until the next run
    EXPECT_FALSE(chest.ReadyForInteract());
}

TEST_F(DoorsAndChests, TheBarrelSwapsTheCanAndHoseForTheFullCanOnce) {
    for (const char* name : {"KeyBlue", "Can", "Map A", "Hose"}) Take(name);
    ThePlayer().GetTransform().SetPosition({10, 0.91f, 0});
    env.Frames(2);
    EXPECT_EQ(Slots(), (std::vector<Kind>{Kind::KeyBlue, Kind::MapPart, Kind::FuelFull}));
    EXPECT_TRUE(Get("Can").IsHide());
    ThePlayer().GetTransform().SetPosition({0, 0.91f, 0});
    env.Frames(2);
    ThePlayer().GetTransform().SetPosition({10, 0.91f, 0});
    env.Frames(2);
    EXPECT_EQ(Slots(), (std::vector<Kind>{Kind::KeyBlue, Kind::MapPart, Kind::FuelFull})) << "twice changes nothing";
}

TEST_F(DoorsAndChests, TheBarrelIgnoresOnlyOneOfTheTwoAndOthersThanThePlayer) {
    Take("Can");
    ThePlayer().GetTransform().SetPosition({10, 0.91f, 0});
    env.Frames(2);
    EXPECT_EQ(Slots(), (std::vector<Kind>{Kind::FuelEmpty}));
    ThePlayer().GetTransform().SetPosition({0, 0.91f, 0});
    Take("Hose");
    gm->Gruth->GetTransform().SetPosition({10, 0.95f, 0});
    env.Frames(2);
    EXPECT_EQ(Slots(), (std::vector<Kind>{Kind::FuelEmpty, Kind::Shlang}));
}

TEST_F(DoorsAndChests, AShownTrapStunsGruthOnceAndVanishesButNotForThePlayer) {
    Gruth& gruth = *gm->Gruth;
    Item& trap = Get("Trap");  // lying in the world as the scene placed it
    ThePlayer().GetTransform().SetPosition({5, 0.91f, 3});
    env.Frames(2);
    EXPECT_FALSE(trap.IsHide()) << "the player walks over it";
    ThePlayer().GetTransform().SetPosition({0, 0.91f, 0});

    gruth.GetTransform().SetPosition({5, 0.95f, 3});
    env.Frames(2);
    EXPECT_EQ(gruth.CurrentState(), Gruth::GruthState::Stun);
    EXPECT_FLOAT_EQ(gruth.StunTime(), 4.0f);
    EXPECT_TRUE(trap.IsHide());
    EXPECT_FALSE(trap.ReadyForInteract());

    gruth.Stun(0.01f);
    gruth.GetTransform().SetPosition({0, 0.95f, -10});
    env.Frames(2);
    gruth.GetTransform().SetPosition({5, 0.95f, 3});
    env.Frames(2);
    EXPECT_FLOAT_EQ(gruth.StunTime(), 0.01f) << "spent: a second pass does nothing";
}

TEST_F(DoorsAndChests, APutDownTrapIsArmedAndHiddenAgainAtTheNextRun) {
    Gruth& gruth = *gm->Gruth;
    Take("Trap");
    ThePlayer().GetTransform().SetPosition({-8, 0.91f, 8});
    inventory->UseSlot(0);  // the hand has a trap model; then the trap is put down
    EXPECT_TRUE(Object("Trap model").ActiveSelf());
    EXPECT_NEAR(Object("Trap").GetTransform().Position().y, 0.01f, 1e-5);
    gruth.GetTransform().SetPosition({-8, 0.95f, 8});
    env.Frames(2);
    EXPECT_EQ(gruth.CurrentState(), Gruth::GruthState::Stun);
    Get("Trap").UnHide();
    items->RefreshItems();
    EXPECT_TRUE(Get("Trap").IsHide()) << "on the put-down list";
}

}  // namespace
