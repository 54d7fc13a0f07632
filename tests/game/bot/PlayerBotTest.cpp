// The player bot on the real scenes, headless: it wins fixed layouts from the
// main menu through the controls alone, takes the keys when the way to the can
// or the hose is locked, sprays Gruth when it carries the spray, and ends a run
// it cannot win with the reason instead of running on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "game/bot/PlayerBot.h"
#include "game/enemy/Gruth.h"
#include "game/flow/GameplayManager.h"
#include "game/flow/GameplayPanel.h"
#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "game/items/ItemManager.h"
#include "game/player/Player.h"
#include "game/settings/Difficulty.h"
#include "game/world/Door.h"
#include "game/world/Lock.h"
#include "game/world/LootChest.h"
#include "tests/support/GameServices.h"

using namespace engine;
using Kind = ItemManager::ItemType;

namespace {

constexpr double FrameTime = 0.05;  // as the layout sweep runs the game

class PlayerBotRun : public ::testing::Test {
protected:
    void Start(int layout, bool peaceful) {
        testing_support::AddGameServices(env);
        testing_support::Options().layout = layout;
        testing_support::Options().peaceful = peaceful;
        Random::InitState(1);  // as --seed 1: Gruth's search points repeat, whatever ran before in this process
        bot = &env.Get().AddSystem<PlayerBot>(PlayerBot::Options{peaceful, "", 1200, false});
        ASSERT_NE(env.Load("MainLocation"), nullptr);
        ASSERT_NE(env.Load("MainGameScene", LoadSceneMode::Additive), nullptr);
        env.Frames(1);
        gm = GameplayManager::Instance();
        ASSERT_TRUE(gm && ItemManager::Instance() && Inventory::Instance());
    }
    void TearDown() override { Difficulty::SetOverride(std::nullopt); }
    // Frames until the bot's run is over; `everyFrame` runs after each frame of the run.
    template <typename F>
    void PlayOut(F everyFrame) {
        for (int i = 0; i < 30000 && !bot->Done(); ++i) {
            env.Frames(1);
            if (gm->GameRunning()) everyFrame();
        }
        ASSERT_TRUE(bot->Done()) << "the run never ended";
    }
    void PlayOut() {
        PlayOut([] {});
    }
    bool Did(const std::string& step) const {
        const auto& steps = bot->Report().steps;
        return std::any_of(steps.begin(), steps.end(), [&](const std::string& s) { return s.find(step) != std::string::npos; });
    }
    template <typename T>
    std::vector<T*> All() {
        std::vector<T*> out;
        for (Scene* s : env.World().OpenScenes())
            for (auto& o : s->Objects())
                for (auto& c : o->Components())
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // A locked hide point on the ground floor (the study, behind the blue door) with nothing on it.
    Transform* FreeLockedPlace() {
        Transform* place = nullptr;
        for (const Handle<Transform>& h : ItemManager::Instance()->lockedHidePoints) {
            Transform* t = h.Get();
            bool taken = false;
            for (Item* item : All<Item>()) taken |= !item->IsHide() && Vector3::Distance(item->GetTransform().Position(), t->Position()) < 0.5f;
            if (t && !taken && t->Position().y < 2) place = t;
        }
        return place;
    }
    Item* Shown(Kind kind) {
        for (Item* item : All<Item>())
            if (item->Type() == kind && !item->IsHide()) return item;
        return nullptr;
    }

    testing_support::TestEngine env{std::string(GRUTH_ASSETS_DIR) + "/scenes", FrameTime};
    PlayerBot* bot = nullptr;
    GameplayManager* gm = nullptr;
};

// Layouts at the ends of the lists: the can and the hose on the first hide points they can
// take (6) and on the last (673), the hose on the sideboard (10), and the slowest run of the
// last sweep (999).
class PeacefulLayout : public PlayerBotRun, public ::testing::WithParamInterface<int> {};

TEST_P(PeacefulLayout, IsWonFromTheMainMenuAndEndsBackInTheMenu) {
    LogCapture log;
    Start(GetParam(), true);
    PlayOut();
    const BotReport& r = bot->Report();
    EXPECT_EQ(r.outcome, BotReport::Outcome::Won) << r.reason;
    EXPECT_EQ(r.layout, GetParam());
    EXPECT_GT(r.seconds, 5);
    EXPECT_LT(r.seconds, 120);
    for (const char* step : {"took FuelEmpty", "took Shlang", "filled the can", "reached the end zone"})
        EXPECT_TRUE(Did(step)) << step;
    EXPECT_EQ(gm->Gruth->CurrentState(), Gruth::GruthState::Idle) << "Gruth never moved";
    EXPECT_GT(r.route.size(), 10u);
    EXPECT_FALSE(r.marks.empty());
    // The ending plays out and the game is back in the main menu.
    for (int i = 0; i < 2000 && gm->GameRunning(); ++i) env.Frames(1);
    EXPECT_FALSE(gm->GameRunning());
    EXPECT_EQ(gm->CurrentCameraPose(), GameplayManager::MenuPose);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

INSTANTIATE_TEST_SUITE_P(Layouts, PeacefulLayout, ::testing::Values(6, 673, 10, 999));

// The can behind the blue door and the hose under the last padlock (yellow, whose key lies
// under the green one): the bot has to fetch every key in turn.
TEST_F(PlayerBotRun, FetchesTheKeysWhenTheWayToTheCanAndTheHoseIsLocked) {
    Start(417, true);
    Item* can = Shown(Kind::FuelEmpty);
    Item* hose = Shown(Kind::Shlang);
    ASSERT_TRUE(can && hose);
    Transform* place = FreeLockedPlace();
    ASSERT_NE(place, nullptr);
    can->PlaceOnPosition(place->Position());
    LootChest* yellow = nullptr;
    for (LootChest* chest : All<LootChest>())
        if (chest->Locked() && chest->LockObject() && chest->LockObject()->GetItemType() == Kind::KeyYellow) yellow = chest;
    ASSERT_NE(yellow, nullptr) << "layout 417 puts the yellow padlock on a chest";
    hose->Hide();
    yellow->SetLoot(hose);

    PlayOut();
    const BotReport& r = bot->Report();
    EXPECT_EQ(r.outcome, BotReport::Outcome::Won) << r.reason;
    for (const char* step : {"took KeyBlue", "unlocked a door with KeyBlue", "took KeyGreen", "took KeyYellow", "took FuelEmpty", "took Shlang"})
        EXPECT_TRUE(Did(step)) << step;
}

// Nothing to win with: the run ends at once with what is missing and what keeps it.
struct Unwinnable {
    const char* name;
    void (*spoil)(PlayerBotRun& run);
    const char* reason;
};

class UnwinnableLayout : public PlayerBotRun, public ::testing::WithParamInterface<Unwinnable> {
public:
    Item* ShownItem(Kind kind) { return Shown(kind); }
    // A free locked hide point on the ground floor: in the study, behind the blue door.
    Transform* StudyPlace() { return FreeLockedPlace(); }
};

TEST_P(UnwinnableLayout, EndsAtOnceWithTheReason) {
    Start(417, true);
    GetParam().spoil(*this);
    PlayOut();
    const BotReport& r = bot->Report();
    EXPECT_EQ(r.outcome, BotReport::Outcome::Unreachable);
    EXPECT_NE(r.reason.find(GetParam().reason), std::string::npos) << r.reason;
    EXPECT_LT(r.seconds, 30);
}

INSTANTIATE_TEST_SUITE_P(
    Spoilt, UnwinnableLayout,
    ::testing::Values(
        Unwinnable{"CanNowhere", [](PlayerBotRun& run) { static_cast<UnwinnableLayout&>(run).ShownItem(Kind::FuelEmpty)->Hide(); },
                   "FuelEmpty: never placed"},
        Unwinnable{"BlueKeyLockedInWithTheCan",
                   [](PlayerBotRun& run) {
                       auto& u = static_cast<UnwinnableLayout&>(run);
                       Vector3 study = u.StudyPlace()->Position();
                       u.ShownItem(Kind::FuelEmpty)->PlaceOnPosition(study);
                       u.ShownItem(Kind::KeyBlue)->PlaceOnPosition(study + Vector3{0.3f, 0, 0});
                   },
                   "and KeyBlue is behind that same door"}),
    [](const ::testing::TestParamInfo<Unwinnable>& info) { return std::string(info.param.name); });

// A player that cannot move: the bot gives up as stuck within a minute of game time and says where.
TEST_F(PlayerBotRun, GivesUpAsStuckWithinAMinuteWhenThePlayerCannotMove) {
    Start(417, true);
    PlayOut([] { TouchControls::HideControl("Joystick"); });
    const BotReport& r = bot->Report();
    EXPECT_EQ(r.outcome, BotReport::Outcome::Stuck);
    EXPECT_LE(r.seconds, 60);
    EXPECT_NE(r.reason.find("stuck at"), std::string::npos) << r.reason;
    EXPECT_LT(Vector3::Distance(r.position, gm->Player->GetTransform().Position() - Vector3{0, 0.9f, 0}), 0.1f);
}

// With the spray in the pocket, Gruth's first blow is answered with the spray button.
TEST_F(PlayerBotRun, SpraysGruthWhenItCarriesTheSprayAndIsAttacked) {
    Difficulty::SetOverride(Difficulty::Level::Hard);  // the house holds a spray
    Start(417, false);
    bool gave = false;
    PlayOut([&] {
        if (!gave) {
            ItemManager::Instance()->TryTakeItem(Shown(Kind::Spray));
            // Gruth comes at once, two steps in front of the player: the bot cannot win first.
            Transform& me = gm->Player->GetTransform();
            Vector3 ahead = me.Forward();
            ahead.y = 0;
            gm->Gruth->GetTransform().SetPosition(me.Position() + ahead.Normalized() * 2 + Vector3{0, 0.05f, 0});
            gm->Gruth->EndGrace();
            gave = true;
        }
    });
    ASSERT_TRUE(gave);
    EXPECT_TRUE(Did("sprayed Gruth")) << bot->Report().reason;
}


// With Gruth hunting, a fixed layout per difficulty plays out as it did when this was written
// (a run repeats for a layout, a seed and a frame time): an Easy win without meeting Gruth, a
// Normal win in which it hears Gruth come, hides from it and shuts doors behind it on the way out,
// and a Hard run in which it hides and is caught all the same.
struct Hunted {
    Difficulty::Level level;
    int layout;
    BotReport::Outcome outcome;
    bool hid;
    const char* reason;  // how the report's reason starts
};
class HuntedLayout : public PlayerBotRun, public ::testing::WithParamInterface<Hunted> {};

TEST_P(HuntedLayout, PlaysOutAsRecorded) {
    Hunted c = GetParam();
    Difficulty::SetOverride(c.level);
    Start(c.layout, false);
    PlayOut();
    const BotReport& r = bot->Report();
    EXPECT_EQ(r.outcome, c.outcome) << r.reason;
    EXPECT_EQ(r.difficulty, Difficulty::LevelName(c.level));
    if (c.hid) {
        EXPECT_GE(r.hides, 1);
        EXPECT_TRUE(Did("hid from Gruth"));
    } else {
        EXPECT_EQ(r.hides, 0);
    }
    EXPECT_EQ(r.reason.rfind(c.reason, 0), 0u) << r.reason;
    if (c.outcome == BotReport::Outcome::Caught) {
        EXPECT_NE(r.reason.find("caught by Gruth at"), std::string::npos) << r.reason;
    }
}
INSTANTIATE_TEST_SUITE_P(Difficulties, HuntedLayout,
                         ::testing::Values(Hunted{Difficulty::Level::Easy, 6, BotReport::Outcome::Won, false, ""},
                                           Hunted{Difficulty::Level::Normal, 814, BotReport::Outcome::Won, true, ""},
                                           Hunted{Difficulty::Level::Hard, 0, BotReport::Outcome::Caught, true,
                                                  "caught by Gruth at (1.5, 0.0, 6.2)"}));

// Easy layout 49: Gruth runs after the bot at Easy's slow pace, and the bot knows it is chased
// from what Gruth's sight and hearing have caught, not from the pace: it lays the trap in
// Gruth's way while Gruth is running after it, and wins.
TEST_F(PlayerBotRun, LaysTheTrapWhileGruthRunsAfterItAtEasysPace) {
    Difficulty::SetOverride(Difficulty::Level::Easy);
    Start(49, false);
    int laid = 0;
    std::vector<Gruth::GruthState> whenLaid;
    PlayOut([&] {
        if (bot->Report().trapsLaid > laid) {
            laid = bot->Report().trapsLaid;
            whenLaid.push_back(gm->Gruth->CurrentState());
        }
    });
    const BotReport& r = bot->Report();
    ASSERT_GE(r.trapsLaid, 1);
    EXPECT_TRUE(Did("laid the trap"));
    EXPECT_LT(gm->Gruth->RunSpeed, 4.0f) << "a Gruth slower than the old pace-based guess";
    for (Gruth::GruthState s : whenLaid) EXPECT_EQ(s, Gruth::GruthState::Run) << "laid only while Gruth ran after it";
    EXPECT_EQ(r.outcome, BotReport::Outcome::Won) << r.reason;
}

// Hard layout 1: Gruth comes after the bot through a door; the bot shuts it behind itself with
// Gruth on the other side, so that Gruth does not hear it through the doorway, and wins.
TEST_F(PlayerBotRun, ShutsADoorBehindItWithGruthNearOnTheOtherSide) {
    Difficulty::SetOverride(Difficulty::Level::Hard);
    Start(1, false);
    std::vector<Door*> doors = All<Door>();
    // Each doorway's normal, from the leaf in its closed pose (every door is shut at the start).
    std::map<Door*, Vector3> normal;
    for (Door* d : doors) {
        Vector3 leaf = BotWorld::ColliderCentre(d->Owner()) - d->GetTransform().Position();
        normal[d] = Vector3::Cross(Vector3::Up(), Vector3{leaf.x, 0, leaf.z}.Normalized());
    }
    int shutSeen = 0;
    bool between = false;
    Door* shut = nullptr;
    PlayOut([&] {
        if (bot->Report().doorsShut > shutSeen) {
            shutSeen = bot->Report().doorsShut;
            for (Door* d : doors)
                if (d->Animating() && d->Opened()) shut = d;  // swinging shut
            ASSERT_NE(shut, nullptr) << "no door swings shut";
            Vector3 hinge = shut->GetTransform().Position();
            Vector3 across = normal[shut];
            float me = Vector3::Dot(gm->Player->GetTransform().Position() - hinge, across);
            float it = Vector3::Dot(gm->Gruth->GetTransform().Position() - hinge, across);
            between = between || me * it < 0;
        }
    });
    const BotReport& r = bot->Report();
    EXPECT_GE(r.doorsShut, 1);
    EXPECT_TRUE(Did("shut a door behind it"));
    EXPECT_TRUE(between) << "Gruth and the player on the two sides of the door it shut";
    EXPECT_EQ(r.outcome, BotReport::Outcome::Won) << r.reason;
}

// Easy layout 129: the bot picks up the spray it sees; when Gruth's blow falls it presses the
// spray button at once, gets away while Gruth stands stunned, and wins the run.
TEST_F(PlayerBotRun, SpraysTheMomentTheButtonIsOfferedThenGetsAwayAndWins) {
    Difficulty::SetOverride(Difficulty::Level::Easy);
    Start(129, false);
    int deadFrames = 0, longestDead = 0;
    float revivedAt = -1, apartAfterStun = 0;
    for (int i = 0; i < 30000 && !bot->Done(); ++i) {
        env.Frames(1);
        if (gm->Player->dead) {
            longestDead = std::max(longestDead, ++deadFrames);
            continue;
        }
        if (deadFrames > 0) revivedAt = Time::GameTime();
        deadFrames = 0;
        if (revivedAt >= 0 && apartAfterStun == 0 && Time::GameTime() - revivedAt >= GameplayPanel::SprayStun)
            apartAfterStun = Vector3::Distance(gm->Player->GetTransform().Position(), gm->Gruth->GetTransform().Position());
    }
    ASSERT_TRUE(bot->Done());
    const BotReport& r = bot->Report();
    EXPECT_TRUE(Did("took Spray"));
    EXPECT_EQ(r.blowsWithSpray, 1);
    EXPECT_EQ(r.sprays, 1) << "every blow with the spray at hand answered";
    EXPECT_TRUE(Did("sprayed Gruth"));
    EXPECT_LE(longestDead, 3) << "the button pressed within a few frames of the blow, long before the machete falls";
    EXPECT_GT(apartAfterStun, Gruth::HearingStanding) << "away from Gruth by the time its stun ends";
    EXPECT_EQ(r.outcome, BotReport::Outcome::Won) << r.reason;
}

}  // namespace
