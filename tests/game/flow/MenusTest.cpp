// The screens on top of the arena: panel semantics, the order of every menu
// operation, the spray button, the videos, the story zones and the end zone.
#include <functional>
#include <map>

#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "game/flow/EndGame.h"
#include "game/flow/GameplayPanel.h"
#include "game/flow/MainMenu.h"
#include "game/flow/PausePanel.h"
#include "game/flow/UiPanel.h"
#include "game/flow/VideoManager.h"
#include "game/items/Item.h"
#include "tests/support/Arena.h"

using namespace engine;
using game_testing::Arena;
using testing_support::FindObject;

namespace {

// Loads the menu screens over the arena and listens to the open and close events of seven panels.
// Each event becomes a line in `trace`, written while the operation is still going on, so a test
// can compare the whole order of an operation with a list of strings. Quiet separates the
// preparation from the operation under test, and End adds the final state as the last line.
class Menus : public Arena {
protected:
    void SetUp() override {
        Arena::SetUp();
        // Additive keeps the arena's own scene open beside the screens; the tests go on using its
        // manager, player and Gruth.
        ASSERT_NE(env.Load("MenuScreens", LoadSceneMode::Additive), nullptr);
        env.Frames(1);
        menu = MainMenu::Instance();
        videos = VideoManager::Instance();
        hud = GameplayPanel::Instance();
        // A failed assertion leaves SetUp here, before the pointers are used to collect the
        // panels.
        ASSERT_TRUE(menu && videos && hud);
        pause = FindObject(W(), "PauseMenu")->GetComponent<PausePanel>();
        // The keys are the names that appear in the trace. "buttons" and "pausebuttons" are
        // separate panels, so a row can tell which menu's buttons went away.
        panels = {{"main", menu->thisUiPanel.Get()}, {"buttons", menu->buttons.Get()},
                  {"settings", menu->settingsPanel.Get()}, {"shop", menu->shopPanel.Get()},
                  {"hud", menu->gameplayUI.Get()}, {"pause", pause->thisUiPanel.Get()},
                  {"pausebuttons", pause->buttons.Get()}};
        for (auto& [name, panel] : panels) {
            // The init capture gives each listener its own copy of the name; in C++17 a structured
            // binding cannot be captured by a plain [name].
            panel->openEvent.AddListener([this, n = name] { Note(n + "+"); });
            panel->closeEvent.AddListener([this, n = name] { Note(n + "-"); });
        }
    }

    // One line per panel event: which panel opened (+) or closed (-), with the camera pose, the
    // time scale and whether the menu click had already sounded.
    std::string State() {
        // Pose 3 with stopped time reads " p3 t0". The cast cuts off fractions, so a time scale of
        // 0.5 would also show as t0; the traces here only need 0 and 1.
        std::string s = " p" + std::to_string(manager->CurrentCameraPose()) + " t" +
                        std::to_string(static_cast<int>(Time::TimeScale()));
        // The " s" shows whether the click came before or after an event. In the expected traces
        // it appears only on end lines, so a click moved ahead of the panel changes would fail the
        // rows.
        return SharedSound() == "sounds/menu_select.wav" ? s + " s" : s;
    }
    // State is read inside the event, so the line holds the pose and time scale of that moment and
    // reveals whether the camera moved before or after the panel.
    void Note(const std::string& what) { trace.push_back(what + State()); }
    // The end of an operation: also which screens are up.
    std::string End() {
        // Looks at the objects' own active flags and not at panel events, so it also covers
        // screens that are switched without an event, such as MoreGames.
        auto up = [&](const char* name) { return FindObject(W(), name)->ActiveSelf() ? "1" : "0"; };
        return "end" + State() + " hud" + up("HUD") + " pause" + up("PauseMenu") + " main" + up("MainMenu") +
               " add" + up("MoreGames");
    }
    void Quiet() {
        // A click left over from the preparation would put " s" on the first lines of the
        // operation, so the source is stopped as well as the trace cleared.
        SoundManager::Instance()->defaultSource->Stop();
        trace.clear();
    }
    // The named object must be in the loaded scenes and carry an Item, since both results are
    // dereferenced directly.
    Item& Can(const char* name) { return *FindObject(W(), name)->GetComponent<Item>(); }
    void StartRun() {
        // Takes the player's way into a run, through the intro and its skip, so the video's
        // handler is set and removed as in play. The panel events this causes land in the trace
        // until Quiet clears it.
        menu->OnStartGame();
        videos->OnSkipIntro();
        ASSERT_TRUE(manager->GameRunning());
    }
    // Runs frames until the video player of that object stops (at most `limit`).
    int FramesUntilStopped(VideoPlayer& v, int limit = 1000) {
        return FramesUntil([&] { return !v.IsPlaying(); }, limit);
    }

    MainMenu* menu = nullptr;
    VideoManager* videos = nullptr;
    GameplayPanel* hud = nullptr;
    PausePanel* pause = nullptr;
    std::map<std::string, UiPanel*> panels;
    std::vector<std::string> trace;
};

TEST_F(Menus, APanelRunsItsActionOncePerOpenAndFiresItsCloseEventEachTime) {
    UiPanel& p = *menu->settingsPanel;
    int first = 0, second = 0;
    EXPECT_FALSE(p.IsOpen());
    // Opening an open panel replaces the pending action, so `first` never runs. The open event
    // still fires for both calls.
    p.Open([&] { ++first; });
    p.Open([&] { ++second; });
    EXPECT_TRUE(p.IsOpen());
    EXPECT_TRUE(p.Owner().ActiveSelf());
    p.Close();
    // The second Close finds no action left, which keeps `second` at 1, yet it fires the close
    // event again. Listeners must therefore bear being called for a panel that is already closed.
    p.Close();
    EXPECT_EQ(first, 0) << "replaced before it ran";
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(p.IsOpen());
    EXPECT_FALSE(p.Owner().ActiveSelf());
    EXPECT_EQ(trace, (std::vector<std::string>{"settings+ p3 t0", "settings+ p3 t0", "settings- p3 t0", "settings- p3 t0"}));
}

TEST_F(Menus, EveryMenuOperationCallsInItsOrder) {
    // The screen an operation starts from. The same panel closes differently depending on who
    // opened it: settings opened from the menu bring back the menu's buttons and pose 3, settings
    // opened from the pause menu bring back the pause buttons and pose 1.
    enum Setup { InMenu, InSettingsFromMenu, InShopFromMenu, Running, InShopFromRun, Paused, InSettingsFromPause };
    struct Case {
        const char* name;
        Setup setup;
        std::function<void()> op;
        // The panel events in order, then the one line from End.
        std::vector<std::string> want;
    } cases[] = {
        {"StartGame", InMenu, [&] { menu->StartGame(); },
         {"hud+ p-1 t1", "main- p-1 t1", "settings- p-1 t1", "end p-1 t1 s hud1 pause0 main0 add1"}},
        {"OpenSettings", InMenu, [&] { menu->OpenSettings(); },
         {"settings+ p2 t0", "buttons- p2 t0", "end p2 t0 s hud0 pause0 main1 add0"}},
        {"settings closed from the menu", InSettingsFromMenu, [&] { menu->settingsPanel->Close(); },
         {"settings- p2 t0", "buttons+ p2 t0", "end p3 t0 s hud0 pause0 main1 add1"}},
        {"OpenShop", InMenu, [&] { menu->OpenShop(); },
         {"shop+ p3 t0", "buttons- p3 t0", "end p3 t0 s hud0 pause0 main1 add0"}},
        {"shop closed from the menu", InShopFromMenu, [&] { menu->shopPanel->Close(); },
         {"shop- p3 t0", "buttons+ p3 t0", "end p3 t0 s hud0 pause0 main1 add1"}},
        {"OpenShopGame", Running, [&] { menu->OpenShopGame(); }, {"shop+ p3 t0", "end p3 t0 s hud1 pause0 main0 add1"}},
        {"shop closed in the run", InShopFromRun, [&] { menu->shopPanel->Close(); },
         {"shop- p3 t0", "end p-1 t1 s hud1 pause0 main0 add1"}},
        {"MainMenu.Pause", Running, [&] { menu->Pause(); },
         {"hud- p1 t0", "main+ p1 t0", "end p1 t0 s hud0 pause0 main1 add1"}},
        {"ResumeGame", Paused, [&] { pause->ResumeGame(); },
         {"hud+ p-1 t1", "pause- p-1 t1", "end p-1 t1 s hud1 pause0 main0 add1"}},
        {"PausePanel.OpenSettings", Paused, [&] { pause->OpenSettings(); },
         {"settings+ p2 t0", "pausebuttons- p2 t0", "end p2 t0 s hud0 pause1 main0 add1"}},
        {"settings closed from the pause menu", InSettingsFromPause, [&] { pause->settingsPanel->Close(); },
         {"settings- p2 t0", "pausebuttons+ p2 t0", "end p1 t0 s hud0 pause1 main0 add1"}},
        {"ExitToMenu", Paused, [&] { pause->ExitToMenu(); },
         {"main+ p1 t0", "pause- p1 t0", "end p3 t0 s hud0 pause0 main1 add1"}},
        {"HUD Pause", Running, [&] { hud->Pause(); }, {"end p1 t0 hud0 pause1 main0 add1"}},
        {"HUD OnShop", Running, [&] { hud->OnShop(); }, {"shop+ p3 t0", "end p3 t0 s hud0 pause0 main0 add1"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case begins from the main menu, whatever the one before it left on screen.
        manager->Restart();
        menu->thisUiPanel->Open();
        // Closing can also run an action that the previous case left pending on the settings or
        // the shop, and that action may touch buttons, camera or time. This happens before Quiet,
        // so it never reaches the trace.
        for (const char* p : {"settings", "shop", "hud", "pause"}) panels[p]->Close();
        menu->buttons->Open();
        hud->Owner().SetActive(false);
        // Opening the settings or the shop from the menu hides this object, as add0 in those rows
        // shows, so it is put back by hand.
        FindObject(W(), "MoreGames")->SetActive(true);
        switch (c.setup) {
            case InMenu: break;
            case InSettingsFromMenu: menu->OpenSettings(); break;
            case InShopFromMenu: menu->OpenShop(); break;
            case Running: StartRun(); break;
            // The comma operator runs its parts from left to right, which matters here: the run
            // must exist before the shop is opened from it.
            case InShopFromRun: StartRun(), menu->OpenShopGame(); break;
            case Paused: StartRun(), hud->Pause(); break;
            case InSettingsFromPause: StartRun(), hud->Pause(), pause->OpenSettings(); break;
        }
        // Has to stand between the setup and the operation, because the setup fires the same
        // listeners and plays the same click.
        Quiet();
        c.op();
        trace.push_back(End());
        EXPECT_EQ(trace, c.want);
    }
}

TEST_F(Menus, TheSprayButtonRescuesWithOrWithoutASprayAndDeathHidesIt) {
    struct Case {
        const char* name;
        // `press` calls OnGas directly, so the row without a spray still rescues the player
        // although its button was never shown.
        bool spray, press;
        bool gasShown;  // by Gruth's blow
    } cases[] = {{"spray, pressed", true, true, true}, {"no spray, pressed", false, true, false},
                 {"spray, not pressed", true, false, true}};
    GameObject& gas = *hud->gasButton;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->Restart();
        StartRun();
        if (c.spray) GiveSpray();
        PlacePlayerAhead(1.0f);
        ASSERT_GT(FramesUntil([&] { return player->dead; }, 10), 0);
        EXPECT_EQ(gas.ActiveSelf(), c.gasShown);
        if (!c.press) {
            // With the button left alone the first death becomes the final one within 300 frames,
            // which is 6 s at 0.02 s a frame. The rescue checks below do not apply to this row.
            ASSERT_GT(FramesUntil([&] { return player->IsRealDead(); }, 300), 0);
            EXPECT_FALSE(gas.ActiveSelf()) << "the final death takes the button down";
            continue;
        }
        hud->OnGas();
        player->GetTransform().SetPosition({0, 0.01f, -25});  // out of reach once the stun is over
        EXPECT_FALSE(ItemManager::Instance()->IsItem(ItemManager::ItemType::Spray)) << "the spray is used up";
        EXPECT_FALSE(player->dead);
        EXPECT_TRUE(manager->gameplayUI->ActiveSelf());
        EXPECT_EQ(gruth->CurrentState(), Gruth::GruthState::Stun);
        EXPECT_FLOAT_EQ(gruth->StunTime(), 3);
        EXPECT_TRUE(gruth->GameRunning());
        EXPECT_EQ(gas.ActiveSelf(), c.gasShown) << "OnGas itself leaves the button to the scene";
        // 250 frames are 5 s, well past the 3 s stun, so the delayed death has had time to strike
        // if the rescue had not cancelled it.
        env.Frames(250);
        EXPECT_FALSE(player->IsRealDead()) << "the delayed death does nothing after the rescue";
        // OnGas leaves the button up, and the next row expects it hidden after the blow, so it is
        // taken down here.
        gas.SetActive(false);
    }
}

TEST_F(Menus, TheMainTextShowsForFiveSecondsOfGameTime) {
    StartRun();
    GameObject& text = *hud->mainText;
    EXPECT_TRUE(text.ActiveSelf());
    env.Frames(200);  // 4 s
    manager->PauseGame();
    env.Frames(200);
    EXPECT_TRUE(text.ActiveSelf()) << "waits while the time scale is 0";
    manager->UnpauseGame();
    // Five seconds less the 4 s already played leave 1 s, or 50 frames. The 200 frames spent in
    // the pause must not count.
    EXPECT_NEAR(FramesUntil([&] { return !text.ActiveSelf(); }), 50, 1);
}

TEST_F(Menus, SkippingTheIntroStartsTheRunOnceAndLeavesNoHandlerBehind) {
    VideoPlayer& intro = *videos->VideoIntro;
    // Captures from before the first start, because the count below covers both runs.
    LogCapture log;
    menu->OnStartGame();
    EXPECT_TRUE(intro.IsPlaying());
    EXPECT_TRUE(videos->buttonSkip->ActiveSelf());
    env.Frames(10);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0) << "the intro plays while time stands still";
    // Ten frames are 0.2 s; the bound of 0.15 leaves the player a little room to lag behind.
    EXPECT_GT(intro.Time(), 0.15);
    videos->OnSkipIntro();
    EXPECT_TRUE(manager->GameRunning());
    EXPECT_FALSE(intro.Owner().ActiveSelf());
    EXPECT_FALSE(videos->videoPanel->ActiveSelf());
    EXPECT_FALSE(videos->buttonSkip->ActiveSelf());
    // A handler left on the video after the skip would fire at the end of the second showing and
    // start the run once more.
    EXPECT_EQ(intro.LoopPointReached.Count(), 0u);

    pause->ExitToMenu();
    // The second showing is not skipped, so this run starts from the video's own end. With the
    // skipped one that makes two "Run started" lines; a leftover handler would add a third.
    menu->OnStartGame();
    ASSERT_GT(FramesUntilStopped(intro, 700), 0) << "the intro plays to its end";
    EXPECT_TRUE(manager->GameRunning());
    EXPECT_EQ(log.Count("Run started"), 2) << "one start per intro";
    EXPECT_EQ(intro.LoopPointReached.Count(), 0u);
}

TEST_F(Menus, BAndNInOneFrameStartBothEndingsThatEachEndInTheMenu) {
    StartRun();
    VideoPlayer& first = *videos->video[0];
    VideoPlayer& second = *videos->video[1];
    // Both keys go down before the same frame, so neither ending can start first and keep the
    // other from being asked for.
    Input::FeedKey(Key::B, true);
    Input::FeedKey(Key::N, true);
    env.Frames(1);
    EXPECT_TRUE(first.IsPlaying());
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_FALSE(Stick().Enabled());
    EXPECT_FALSE(menu->gameplayUI->Owner().ActiveSelf());
    // The keys are released before the long wait, so the frames that follow do not see them held.
    Input::FeedKey(Key::B, false);
    Input::FeedKey(Key::N, false);
    ASSERT_GT(FramesUntilStopped(first, 700), 0);
    EXPECT_FALSE(manager->GameRunning()) << "the end of the ending resets the run";
    EXPECT_EQ(manager->CurrentCameraPose(), 3);
    EXPECT_TRUE(menu->thisUiPanel->Owner().ActiveSelf());
    EXPECT_TRUE(Stick().Enabled());
    EXPECT_EQ(first.LoopPointReached.Count(), 0u);
}

TEST_F(Menus, TheEndZoneWinsOnlyWithTheFullCan) {
    struct Case {
        const char* name;
        // Null means that nothing is taken before the player enters the zone.
        const char* carried;
        bool wins;
    } cases[] = {{"nothing", nullptr, false}, {"the empty can", "EmptyCan", false}, {"the full can", "FullCan", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->Restart();
        StartRun();
        if (c.carried) ItemManager::Instance()->TryTakeItem(&Can(c.carried));
        player->GetTransform().SetPosition({-10, 0.01f, 0});
        env.Frames(3);
        // Winning shows in three places at once: the second ending plays, Gruth stops and the HUD
        // goes. A losing row must leave all three as they were in the run.
        EXPECT_EQ(videos->video[1]->IsPlaying(), c.wins);
        EXPECT_EQ(gruth->GameRunning(), !c.wins);
        EXPECT_EQ(menu->gameplayUI->Owner().ActiveSelf(), !c.wins);
        EXPECT_TRUE(manager->GameRunning()) << "the run stays on until the video ends";
        player->GetTransform().SetPosition({0, 0.01f, 0});
        env.Frames(2);
        if (c.wins) videos->video[1]->Stop();
    }
}

TEST_F(Menus, StoryZonesShowTheirNameForThreeSecondsToTheStoryLayerOnly) {
    Text& text = *FindObject(W(), "StoryText")->GetComponent<Text>();
    StartRun();
    EXPECT_FALSE(text.Enabled()) << "hidden before the first frame";
    Transform& story = FindObject(W(), "StoryProbe")->GetTransform();
    Transform& other = FindObject(W(), "OtherProbe")->GetTransform();

    // The probe on the other layer goes first, while the text has never been shown, so anything it
    // triggered would be visible.
    other.SetPosition({10, 1, 0});
    env.Frames(3);
    EXPECT_FALSE(text.Enabled()) << "a collider on another layer shows nothing";

    story.SetPosition({10, 1, 0});
    env.Frames(2);
    EXPECT_TRUE(text.Enabled());
    EXPECT_EQ(text.GetText(), "The first line");
    env.Frames(50);  // 1 s later the second zone, sharing the text
    story.SetPosition({10, 1, 4});
    env.Frames(2);
    EXPECT_EQ(text.GetText(), "The second line");
    int hidden = FramesUntil([&] { return !text.Enabled(); });
    // The text's 3 s are 150 frames, counted from the entry into the first zone. Since then 2 + 50
    // + 2 = 54 have passed, which leaves 96. A timer restarted by the second zone would have left
    // about 148, well outside the tolerance of 3.
    EXPECT_NEAR(hidden, 150 - 54, 3) << "the first zone's timer hides the later line early";
}

}  // namespace
