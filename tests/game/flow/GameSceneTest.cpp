// The screens and zones of the real game scene, on the real house, headless.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/enemy/Gruth.h"
#include "game/flow/GameTexts.h"
#include "game/flow/GameplayManager.h"
#include "game/flow/MainMenu.h"
#include "game/flow/VideoManager.h"
#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "game/items/ItemManager.h"
#include "game/items/InventorySlotView.h"
#include "game/player/HandManager.h"
#include "game/player/Player.h"
#include "game/world/BarrelFuel.h"
#include "tests/support/GameServices.h"

using namespace engine;
using testing_support::FindObject;

namespace {

// Plays the real game scene through its own buttons and singletons. SetUp loads the house, adds
// the game scene and runs a frame before it reads the instances; StartRun then goes from the menu
// through the intro into a run with Gruth stopped. On that base the tests follow the dead window,
// the pause camera, a story zone and a whole run to its ending. The touch fixture further down
// adds a UI system and drives the same scene with queued pointer events.
class GameScene : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::AddGameServices(env);
        // A fixed layout, set before the scenes load, keeps the items in the same places on each
        // run.
        testing_support::Options().layout = 417;
        ASSERT_NE(env.Load("MainLocation"), nullptr);
        // Additive, so that the house loaded just before stays open beneath the game scene.
        ASSERT_NE(env.Load("MainGameScene", LoadSceneMode::Additive), nullptr);
        env.Frames(1);
        gm = GameplayManager::Instance();
        menu = MainMenu::Instance();
        ASSERT_TRUE(gm && menu && VideoManager::Instance());
    }
    // Searches the open scenes in order, each object with its children, and gives the first match,
    // or null when there is none.
    template <typename T>
    T* First() {
        for (Scene* s : env.World().OpenScenes())
            for (auto& o : s->Objects())
                if (T* c = o->GetComponentInChildren<T>(true)) return c;
        return nullptr;
    }
    // Passes over hidden items, so an item that was taken or that the layout left out is not
    // found; null means none of this kind lies out now.
    Item* Shown(ItemManager::ItemType kind) {
        for (Scene* s : env.World().OpenScenes())
            for (auto& o : s->Objects())
                for (auto& c : o->Components())
                    if (auto* item = dynamic_cast<Item*>(c.get()); item && item->Type() == kind && !item->IsHide()) return item;
        return nullptr;
    }
    // Needs the main menu up. Start leads into the intro and Skip ends it, which is what sets the
    // run going; Gruth can be stopped only after that, as the start would wake it again.
    void StartRun() {
        ASSERT_TRUE(Button::PressByName("StartButton"));
        env.Frames(1);
        ASSERT_TRUE(Button::PressByName("SkipButton"));
        ASSERT_TRUE(gm->GameRunning());
        gm->Gruth->StopGame();  // these tests are about the screens
    }
    template <typename F>
    int FramesUntil(F done, int limit = 500) {
        return env.FramesUntil(done, limit);
    }

    testing_support::TestEngine env{std::string(GRUTH_ASSETS_DIR) + "/scenes"};
    GameplayManager* gm = nullptr;
    MainMenu* menu = nullptr;
};

TEST_F(GameScene, TryAgainTakesTheDeadWindowDownAndBringsTheMenuBack) {
    StartRun();
    // Stands in for Gruth's attack: the player is marked dead and the damage fade started by hand,
    // and the fade then brings up the dead window by itself.
    gm->Player->dead = true;
    gm->ShowDamagePanel();
    ASSERT_GT(FramesUntil([&] { return gm->deadPanel->ActiveSelf(); }), 0);
    ASSERT_TRUE(Button::PressByName("RestartButton"));
    EXPECT_FALSE(gm->deadPanel->ActiveSelf()) << "the next run is not played behind it";
    EXPECT_TRUE(menu->thisUiPanel->Owner().ActiveSelf());
    EXPECT_FALSE(gm->GameRunning());
    // A second run shows that nothing left from the first fade raises the window again.
    StartRun();
    EXPECT_FALSE(gm->deadPanel->ActiveSelf());
}

TEST_F(GameScene, ThePauseMenuShowsTheRunFromWhereThePlayerStands) {
    StartRun();
    gm->Player->GetTransform().SetPosition({4, 0.91f, 10});
    env.Frames(2);
    ASSERT_TRUE(Button::PressByName("PauseButton"));
    env.Frames(1);
    // Read after the pause, so the camera is compared with where the player's eyes are now, not
    // with a spot remembered from before.
    Vector3 eyes = gm->playerCameraPos->Position();
    EXPECT_LT(Vector3::Distance(gm->mainCamera->GetTransform().Position(), eyes), 0.01f);
    EXPECT_EQ(gm->CurrentCameraPose(), 1);
}

TEST_F(GameScene, ThePlayerWalkingIntoAStoryZoneShowsItsLine) {
    StartRun();
    auto* zone = FindObject(env.World(), "StoryZones")->GetTransform().GetChild(0)->Owner().GetComponent<GameTexts>();
    ASSERT_NE(zone, nullptr);
    Text& text = *zone->text;
    EXPECT_FALSE(text.Enabled());
    Player& player = *gm->Player;
    int bodyLayer = player.Owner().Layer();
    // Set straight into the zone, half a metre below its middle; the line then has five frames to
    // appear.
    player.GetTransform().SetPosition(zone->GetTransform().Position() - Vector3{0, 0.5f, 0});
    ASSERT_GT(FramesUntil([&] { return text.Enabled(); }, 5), 0);
    // The zone's object name is the expected text, so the line of a zone with another name would
    // fail here.
    EXPECT_EQ(text.GetText(), zone->Owner().Name());
    EXPECT_EQ(player.Owner().Layer(), bodyLayer) << "what the interaction sensor sees stays as it was";
}

TEST_F(GameScene, ARunFromTheMainMenuIsWonAtTheEndZoneAndEndsBackInTheMenu) {
    using Kind = ItemManager::ItemType;
    LogCapture log;
    ItemManager& items = *ItemManager::Instance();
    Player& player = *gm->Player;
    // Taken before the run starts, to compare with where the reset puts the player.
    const Vector3 start = player.GetTransform().Position();
    ASSERT_TRUE(Button::PressByName("StartButton"));
    env.Frames(5);
    // Still playing after five frames, so it is the Skip button that ends the intro and not its
    // own length.
    ASSERT_TRUE(VideoManager::Instance()->IntroPlaying());
    ASSERT_TRUE(Button::PressByName("SkipButton"));
    ASSERT_TRUE(gm->GameRunning());
    gm->Gruth->StopGame();  // the run is about the way out; Gruth's hunt has tests of its own

    // The empty can and the hose, wherever this layout put them, then the barrel fills the can.
    for (Kind kind : {Kind::FuelEmpty, Kind::Shlang}) {
        Item* part = Shown(kind);
        ASSERT_NE(part, nullptr) << static_cast<int>(kind);
        // Taken directly, without walking there; both parts have to be held before the player
        // reaches the barrel.
        items.TryTakeItem(part);
        ASSERT_TRUE(items.IsItem(kind));
    }
    BarrelFuel* barrel = First<BarrelFuel>();
    ASSERT_NE(barrel, nullptr);
    // About 0.7 m from the barrel's middle across the floor, with the player's origin, the middle
    // of the body, 0.92 above the barrel's.
    player.GetTransform().SetPosition(barrel->GetTransform().Position() + Vector3{0.5f, 0.92f, 0.5f});
    env.Frames(3);
    ASSERT_TRUE(items.IsItem(Kind::FuelFull)) << "the barrel filled the can";

    // Out through the end zone: the ending plays and its end is the main menu with the run reset.
    Transform& zone = FindObject(env.World(), "EndZones")->GetTransform().GetChild(0)->GetTransform();
    player.GetTransform().SetPosition(zone.Position());
    env.Frames(3);
    VideoManager& videos = *VideoManager::Instance();
    ASSERT_TRUE(videos.EndingPlaying());
    EXPECT_FALSE(gm->Gruth->GameRunning());
    EXPECT_FALSE(gm->gameplayUI->ActiveSelf());
    ASSERT_GT(FramesUntil([&] { return !videos.EndingPlaying(); }, 500), 0) << "the ending plays to its end";
    EXPECT_TRUE(menu->thisUiPanel->Owner().ActiveSelf());
    EXPECT_FALSE(gm->GameRunning());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
    EXPECT_EQ(gm->CurrentCameraPose(), GameplayManager::MenuPose);
    EXPECT_LT(Vector3::Distance(player.GetTransform().Position(), start), 0.05f) << "back at the start";
    EXPECT_EQ(Inventory::Instance()->Pointer(), 0) << "the inventory is empty again";
    // The barrel turned the empty can into a full one, so finding an empty one lying out proves
    // that the items were reset too.
    EXPECT_NE(Shown(Kind::FuelEmpty), nullptr) << "the can lies out again for the next run";
    // The message is built only when the check fails, so the first error is not read from an empty
    // list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

// The HUD as a phone drives it, through the UI's pointer events: one finger holds the joystick
// forward while a second drags on the right half (the touchpad, which shows nothing of its own) and
// a third taps the crouch button.
class GameSceneByTouch : public GameScene {
protected:
    void SetUp() override {
        // Added before the base SetUp loads the scenes; its 1280x720 is the size that the finger
        // positions below are given in.
        ui = &env.Get().AddSystem<UiSystem>(1280, 720);
        GameScene::SetUp();
    }
    // Only queues the event; the frames run afterwards act on it, so fingers queued together
    // arrive in the same frame. The id ties the phases of one finger together, and y counts down
    // from the top.
    void Finger(PointerPhase phase, int id, float x, float y) { ui->QueuePointer({phase, id, x, y}); }
    UiSystem* ui = nullptr;
};

TEST_F(GameSceneByTouch, TheJoystickTheTouchpadAndTheCrouchButtonTakeFingersAtOnce) {
    StartRun();
    env.Frames(2);
    Player& player = *gm->Player;
    const Vector3 start = player.GetTransform().Position();
    const Quaternion heading = player.GetTransform().Rotation();
    ASSERT_FALSE(player.IsCrouch());

    Finger(PointerPhase::Down, 2, 166, 562);  // the joystick's centre
    Finger(PointerPhase::Move, 2, 166, 470);  // pushed forward
    Finger(PointerPhase::Down, 3, 760, 300);  // the touchpad
    env.Frames(1);
    for (int i = 1; i <= 8; ++i) {
        // 25 pixels a frame, from 785 to 960 over the eight frames.
        Finger(PointerPhase::Move, 3, 760 + 25.0f * i, 300);
        // Down and up fall in different frames, so the tap spans a frame in which the other two
        // fingers are still held.
        if (i == 3) Finger(PointerPhase::Down, 4, 1152, 576);  // the crouch button
        if (i == 4) Finger(PointerPhase::Up, 4, 1152, 576);
        env.Frames(1);
    }
    // No new events here: a joystick that is held still has to keep the player walking.
    env.Frames(30);
    EXPECT_GT(Quaternion::Angle(heading, player.GetTransform().Rotation()), 20.0f) << "the touchpad did not turn the player";
    EXPECT_GT(Vector3::Distance(start, player.GetTransform().Position()), 0.3f) << "the joystick did not walk";
    EXPECT_TRUE(player.IsCrouch()) << "the crouch button took no tap while two fingers were down";

    // Lifted exactly where the drag ended, 760 + 8 * 25 = 960, so letting go adds no turn of its
    // own.
    Finger(PointerPhase::Up, 3, 960, 300);
    Finger(PointerPhase::Up, 2, 166, 470);
    // A few frames to come to rest before the pose is taken that the next ten must keep.
    env.Frames(5);
    const Vector3 stopped = player.GetTransform().Position();
    const Quaternion facing = player.GetTransform().Rotation();
    env.Frames(10);
    EXPECT_LT(Vector3::Distance(stopped, player.GetTransform().Position()), 0.05f) << "walked on after the joystick was let go";
    EXPECT_LT(Quaternion::Angle(facing, player.GetTransform().Rotation()), 0.01f) << "turned on after the finger was lifted";
}

TEST_F(GameSceneByTouch, ATapOnAFilledSlotPutsItsItemInTheHandWhileTheJoystickIsHeld) {
    StartRun();
    HandManager& hand = *HandManager::Instance();
    ASSERT_FALSE(hand.itemsForHands.empty());
    // Chosen from the hand's own list, so the item is sure to be one the hand can show.
    const ItemManager::ItemType kind = hand.itemsForHands.front().Type;
    Item* item = Shown(kind);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(ItemManager::Instance()->TryTakeItem(item));
    env.Frames(2);  // the slot row lays itself out with the new slot
    InventorySlotView* slot = Inventory::Instance()->SlotView(0);
    ASSERT_NE(slot, nullptr);
    // Canvas units are pixels at 1280x720, counted from the bottom.
    const Vector2 centre = slot->GetComponent<RectTransform>()->Rect().Center();
    // Taking an item does not put it in the hand, so whatever is held later came from the tap.
    ASSERT_EQ(hand.CurrentItemForHand(), nullptr);

    Finger(PointerPhase::Down, 2, 166, 562);
    Finger(PointerPhase::Move, 2, 166, 470);
    env.Frames(1);
    // Pointers count y from the top and the canvas from the bottom: a slot centred 60 above the
    // bottom edge is touched at 660.
    Finger(PointerPhase::Down, 3, centre.x, 720 - centre.y);
    env.Frames(1);
    Finger(PointerPhase::Up, 3, centre.x, 720 - centre.y);
    env.Frames(2);
    ASSERT_NE(hand.CurrentItemForHand(), nullptr) << "the slot at " << centre.x << ", " << 720 - centre.y << " took no tap";
    EXPECT_EQ(hand.CurrentItemForHand()->Type, kind);
    Finger(PointerPhase::Up, 2, 166, 470);
    env.Frames(1);
}

}  // namespace
