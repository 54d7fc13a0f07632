// The advert manager on a recording plugin: start-up, the interstitial at restart and pause,
// rewarded requests and their one-shot callback, reloads on close, and adverts switched off.
#include <gtest/gtest.h>

#include "engine/ads/IAdvertisingPlugin.h"
#include "game/ads/AdMobManager.h"
#include "game/ads/ConfigStrings.h"
#include "game/flow/GameplayManager.h"
#include "game/flow/GameplayPanel.h"
#include "tests/support/FakeAdvertising.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace engine::ads;
using testing_support::FixturePath;
using testing_support::TestEngine;

namespace {

// Runs the advert manager inside a loaded scene while a fake plugin records each call as a string,
// so most checks compare exact call lists, order included. The scene tests begin with Start, which
// fills the manager pointer and the expected load strings. They then set the fake's ready flags,
// make requests through the manager or the game's panels, and feed events back with Emit, whose
// first argument picks the rewarded side (true) or the interstitial (false). The last test needs
// no scene and checks the configuration parser alone.
class Adverts : public ::testing::Test {
protected:
    // ASSERT_NE returns from the function it stands in, so this helper has to return void.
    void Start(const char* scene = "Adverts") {
        ASSERT_NE(env.Load(scene), nullptr);
        env.Frames(1);
        ads = AdMobManager::Instance();
        ASSERT_NE(ads, nullptr);
        // Built from the manager's own ids, so the expectations follow the configuration instead
        // of repeating its values.
        interstitialLoad = "LoadInterstitial " + ads->AdIds().interstitialID;
        rewardedLoad = "LoadRewardedVideo " + ads->AdIds().rewardedID;
    }
    // Must stay above the plugin: members initialise in declaration order, and Install needs a
    // constructed engine.
    TestEngine env{FixturePath("ads")};
    FakeAdvertising& plugin = FakeAdvertising::Install(env);
    AdMobManager* ads = nullptr;
    std::string interstitialLoad, rewardedLoad;
};

TEST_F(Adverts, StartingInitialisesThePluginAndLoadsOneOfEachFromTheConfiguration) {
    Start();
    const AdMobManager::Ids& ids = ads->AdIds();
    EXPECT_FALSE(ids.appID.empty());
    EXPECT_FALSE(ids.interstitialID.empty());
    EXPECT_NE(ids.interstitialID, ids.rewardedID);
    EXPECT_EQ(plugin.calls, (std::vector<std::string>{"Initialize " + ids.appID, interstitialLoad, rewardedLoad}));
}

TEST_F(Adverts, RestartAndHudPauseShowAnInterstitialWhenOneIsLoadedElseOnlyLoad) {
    Start();
    plugin.calls.clear();
    GameplayManager::Instance()->Restart();
    GameplayPanel::Instance()->Pause();
    EXPECT_EQ(plugin.calls, (std::vector<std::string>{interstitialLoad, interstitialLoad})) << "nothing was loaded";
    // The flag stays set for both requests, so two shows and no load are expected; reloading waits
    // for the close event.
    plugin.interstitialReady = true;
    plugin.calls.clear();
    GameplayManager::Instance()->Restart();
    GameplayPanel::Instance()->Pause();
    EXPECT_EQ(plugin.calls, (std::vector<std::string>{"ShowInterstitial", "ShowInterstitial"}));
}

TEST_F(Adverts, AnInterstitialReloadsWhenItClosesOrItsVideoEnds) {
    Start();
    struct Case {
        AdEvent event;
        int loads;
    };
    for (Case c : {Case{AdEvent::Closed, 1}, Case{AdEvent::VideoEnded, 1}, Case{AdEvent::Opened, 0},
                   Case{AdEvent::FailedToLoad, 0}, Case{AdEvent::RewardEarned, 0}}) {
        plugin.calls.clear();
        plugin.Emit(false, c.event);
        EXPECT_EQ(plugin.Count(interstitialLoad), c.loads) << AdEventName(c.event);
        // With the count above, this rules out calls of any other kind.
        EXPECT_EQ(plugin.calls.size(), static_cast<size_t>(c.loads)) << AdEventName(c.event);
    }
}

TEST_F(Adverts, OnlyTheLastRewardedCallbackRunsAndOnlyOnce) {
    Start();
    int first = 0, second = 0;
    ads->ShowRewarded([&] { ++first; });
    plugin.rewardedReady = true;
    ads->ShowRewarded([&] { ++second; });
    // One load comes from start-up and one from the first request; the second finds a video ready
    // and shows it.
    EXPECT_EQ(plugin.Count(rewardedLoad), 2) << "the first request found nothing loaded";
    EXPECT_EQ(plugin.Count("ShowRewardedVideo"), 1);
    plugin.Emit(true, AdEvent::RewardEarned, "coins 1");
    plugin.Emit(true, AdEvent::RewardEarned, "coins 1");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(ads->HasPendingReward());

    plugin.calls.clear();
    plugin.Emit(true, AdEvent::Closed);
    EXPECT_EQ(plugin.calls, std::vector<std::string>{rewardedLoad}) << "the next one loads when it closes";

    ads->ShowRewarded([&] { ++first; });
    // A request without a callback still replaces the pending one, so the reward below must leave
    // `first` at 0.
    ads->ShowRewarded();  // the scene button's request carries no reward
    plugin.Emit(true, AdEvent::RewardEarned);
    EXPECT_EQ(first, 0);
}

TEST_F(Adverts, RewardedEventsAreLoggedWithTheirMessage) {
    Start();
    std::vector<std::string> lines;
    int id = Log::AddListener([&](const LogLine& l) { lines.push_back(l.text); });
    plugin.Emit(true, AdEvent::RewardEarned, "coins 1");  // nothing pending: it only logs
    plugin.Emit(false, AdEvent::Opened);                   // the interstitial's listener logs nothing
    // The listener holds a reference to the local `lines`, so it is removed before the test ends.
    Log::RemoveListener(id);
    EXPECT_EQ(lines, std::vector<std::string>{"handler onRewardedVideoEvent---onRewarded   coins 1"});
}

TEST_F(Adverts, SwitchedOffTheyNeverStartOrShowButTheShopStillLoadsOne) {
    Start("AdvertsOff");
    // Both are ready, so the silence below can only come from the switch.
    plugin.interstitialReady = plugin.rewardedReady = true;
    int rewarded = 0;
    GameplayManager::Instance()->Restart();
    GameplayPanel::Instance()->Pause();
    ads->ShowRewarded([&] { ++rewarded; });
    EXPECT_FALSE(ads->IsRewardedReady());
    // The message is evaluated only on failure, when the list has a front element.
    EXPECT_TRUE(plugin.calls.empty()) << plugin.calls.front();
    ads->OpenShop();
    EXPECT_EQ(plugin.calls, std::vector<std::string>{rewardedLoad});
    // The refused request must not have left its callback waiting for this reward.
    plugin.Emit(true, AdEvent::RewardEarned);
    EXPECT_EQ(rewarded, 0);
}

TEST_F(Adverts, OpeningTheShopLoadsARewardedVideoOnlyWhenNoneIsReady) {
    Start();
    plugin.calls.clear();
    ads->OpenShop();
    plugin.rewardedReady = true;
    ads->OpenShop();
    EXPECT_EQ(plugin.calls, std::vector<std::string>{rewardedLoad});
}

TEST(AdvertIds, TheConfigurationMustNameAllThreeAsStrings) {
    struct Case {
        const char* text;
        const char* problem;
    };
    for (Case c : {Case{R"({"appID": "a", "interstitialID": "i", "rewardedID": "r"})", ""},
                   Case{R"({"appID": "a", "interstitialID": "i"})", "'rewardedID' is missing"},
                   Case{R"({"appID": 3, "interstitialID": "i", "rewardedID": "r"})", "'appID' must be a string"},
                   Case{"[1, 2]", "not a JSON object"}, Case{"{", "not a JSON object"}}) {
        // The case without rewardedID has a valid appID, yet "kept" must survive: every key is
        // checked before any target is written.
        std::string app = "kept", inter, reward;
        EXPECT_EQ(ParseConfigStrings(c.text, {{"appID", &app}, {"interstitialID", &inter}, {"rewardedID", &reward}}),
                  c.problem)
            << c.text;
        // "a", "i" and "r" join to "air" only if each value reached its own target.
        if (*c.problem) EXPECT_EQ(app, "kept") << "nothing changes on a problem";
        else EXPECT_EQ(app + inter + reward, "air");
    }
}

}  // namespace
