/*
 * Runs the desktop advert plugin through the interface the game uses, with delays cut to
 * hundredths of a second, and compares the events its listeners hear with exact lists. Events
 * raised away from the main thread wait in MainThreadDispatcher until a frame delivers them, so
 * the tests keep running frames while they wait. The usual order of calls is initialise, load,
 * wait until loaded, show, and then close. The other cases break that order, let adverts close
 * themselves, shut the engine down during an advert, or install no plugin.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/ads/Advertising.h"
#include "engine/ads/DesktopAdvertisingPlugin.h"
#include "engine/core/MainThreadDispatcher.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace engine::ads;
using testing_support::TestEngine;

namespace {

// One event as a listener received it. The defaulted comparison covers every field, so an event
// delivered on the wrong thread makes the comparison with an expected list fail, as a wrong
// message does.
struct Heard {
    std::string channel;
    AdEvent name;
    std::string message;
    bool onMainThread;
    bool operator==(const Heard&) const = default;
};

// An engine with the plugin installed and a log of everything its listeners hear. The engine's
// AdsSystem owns the plugin; `plugin` is a borrowed pointer for calls outside the common
// interface, such as PressClose, and is valid only while that system lives. The thread that builds
// this object counts as the main thread.
struct AdWorld {
    TestEngine test;
    DesktopAdvertisingPlugin* plugin;
    std::vector<Heard> heard;
    std::thread::id mainThread = std::this_thread::get_id();

    explicit AdWorld(DesktopAdvertisingPlugin::Options o = Quick()) {
        auto owned = std::make_unique<DesktopAdvertisingPlugin>(o);
        // The pointer has to be taken before the move, which leaves `owned` empty.
        plugin = owned.get();
        test.Get().AddSystem<AdsSystem>(std::move(owned));
        // Without an installed plugin Advertising::Plugin() still answers, but its loads fail, as
        // the last test shows. That is why the system is added before the listeners.
        Advertising::Plugin().SetInterstitialListener(Listener("interstitial"));
        Advertising::Plugin().SetRewardedListener(Listener("rewarded"));
    }
    // An advert's seconds are shortened through secondLength: a rewarded video of 3 seconds lasts
    // about 3 x 0.02 = 0.06 s. The load delay stays above zero so that a test can still see an
    // advert that is not ready yet.
    static DesktopAdvertisingPlugin::Options Quick() {
        DesktopAdvertisingPlugin::Options o;
        o.loadDelay = 0.03;
        o.rewardedSeconds = 3;
        o.interstitialSeconds = 2;
        o.secondLength = 0.02;
        return o;
    }
    AdListener Listener(std::string channel) {
        // Events do not say which kind of advert they belong to, so each listener carries its own
        // copy of the channel name. It also holds `this`, so an AdWorld must stay where it was
        // built for as long as events can arrive.
        return [this, channel](AdEvent name, const std::string& message) {
            heard.push_back({channel, name, message, std::this_thread::get_id() == mainThread});
        };
    }
    // Frames about 2 ms apart in real time until `done` holds, for at most 5 s.
    bool FramesUntil(const std::function<bool()>& done) {
        // The sleep gives the plugin real time to work, and the frame then delivers what it
        // raised. A condition that already holds runs no frame at all. The final call decides the
        // result, so a success in the very last frame still counts.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            test.Frames(1);
        }
        return done();
    }
    // Searches the whole log on both channels, so an event heard earlier satisfies it at once.
    // Tests that expect the same event a second time wait for something else.
    bool Await(AdEvent name) {
        return FramesUntil([&] {
            for (auto& h : heard)
                if (h.name == name) return true;
            return false;
        });
    }
};

}  // namespace

TEST(DesktopAdverts, ARewardedVideoReportsItsEventsInOrderOnTheMainThread) {
    AdWorld w;
    IAdvertisingPlugin& ads = Advertising::Plugin();
    ads.Initialize("app-id");
    ads.LoadRewardedVideo("rewarded-unit");
    EXPECT_FALSE(ads.IsRewardedVideoReady()) << "loading takes a moment";
    ASSERT_TRUE(w.Await(AdEvent::Loaded));
    EXPECT_TRUE(ads.IsRewardedVideoReady());
    ads.ShowRewardedVideo();
    EXPECT_FALSE(ads.IsRewardedVideoReady()) << "a shown advert is used up";
    HouseAdvert shown = w.plugin->CurrentAdvert();
    EXPECT_TRUE(shown.showing);
    EXPECT_EQ(shown.kind, HouseAdvert::Kind::Rewarded);
    EXPECT_FALSE(shown.canClose);
    w.plugin->PressClose();  // too early: ignored
    ASSERT_TRUE(w.Await(AdEvent::RewardEarned));
    EXPECT_TRUE(w.plugin->CurrentAdvert().canClose);
    EXPECT_EQ(w.plugin->CurrentAdvert().secondsLeft, 0);
    w.plugin->PressClose();
    ASSERT_TRUE(w.Await(AdEvent::Closed));
    EXPECT_FALSE(w.plugin->CurrentAdvert().showing);
    // The single Closed at the end shows that the early press of the close control had no effect.
    // The message is the ad unit's id, except for the reward, which carries its kind and amount.
    const std::vector<Heard> expected = {
        {"rewarded", AdEvent::Loaded, "rewarded-unit", true},
        {"rewarded", AdEvent::Opened, "rewarded-unit", true},
        {"rewarded", AdEvent::VideoStarted, "rewarded-unit", true},
        {"rewarded", AdEvent::VideoEnded, "rewarded-unit", true},
        {"rewarded", AdEvent::RewardEarned, "coins 1", true},
        {"rewarded", AdEvent::Closed, "rewarded-unit", true},
    };
    EXPECT_EQ(w.heard, expected);
}

TEST(DesktopAdverts, InterstitialsShowOnlyWhenLoadedAndCloseWithTheirControl) {
    AdWorld w;
    IAdvertisingPlugin& ads = Advertising::Plugin();
    ads.Initialize("app-id");
    ads.ShowInterstitial();  // nothing loaded: nothing happens
    ads.LoadInterstitial("inter-unit");
    ads.LoadInterstitial("inter-unit");  // already loading: no second event
    ASSERT_TRUE(w.Await(AdEvent::Loaded));
    ads.ShowInterstitial();
    ASSERT_TRUE(w.Await(AdEvent::Opened));
    EXPECT_TRUE(w.plugin->CurrentAdvert().canClose);
    ads.ShowInterstitial();  // one advert at a time
    w.plugin->PressClose();
    ASSERT_TRUE(w.Await(AdEvent::Closed));
    // Two loads gave one Loaded, and three calls to show gave one Opened: the call before loading
    // and the one during the advert leave no trace.
    EXPECT_EQ(w.heard, (std::vector<Heard>{{"interstitial", AdEvent::Loaded, "inter-unit", true},
                                           {"interstitial", AdEvent::Opened, "inter-unit", true},
                                           {"interstitial", AdEvent::Closed, "inter-unit", true}}));
}

TEST(DesktopAdverts, LoadsFailWithoutInitialisingOrAnAdUnit) {
    AdWorld w;
    IAdvertisingPlugin& ads = Advertising::Plugin();
    ads.LoadInterstitial("inter-unit");
    ASSERT_TRUE(w.Await(AdEvent::FailedToLoad));
    ads.Initialize("app-id");
    ads.LoadRewardedVideo("");
    // Waiting for FailedToLoad would return at once, since the first failure is already in the
    // log. The count of two waits for the second.
    ASSERT_TRUE(w.FramesUntil([&] { return w.heard.size() == 2; }));
    EXPECT_EQ(w.heard, (std::vector<Heard>{
                           {"interstitial", AdEvent::FailedToLoad, "the advertising SDK is not initialised", true},
                           {"rewarded", AdEvent::FailedToLoad, "no ad unit id given", true}}));
    EXPECT_FALSE(ads.IsInterstitialReady());
}

TEST(DesktopAdverts, HeadlessAdvertsCloseThemselves) {
    auto o = AdWorld::Quick();
    o.autoClose = true;
    AdWorld w(o);
    IAdvertisingPlugin& ads = Advertising::Plugin();
    ads.Initialize("app-id");
    ads.LoadInterstitial("inter-unit");
    ASSERT_TRUE(w.Await(AdEvent::Loaded));
    ads.ShowInterstitial();
    ASSERT_TRUE(w.Await(AdEvent::Closed));
    ads.LoadRewardedVideo("rewarded-unit");
    // A Loaded event from the interstitial is already in the log, so readiness is what tells that
    // the video has loaded.
    ASSERT_TRUE(w.FramesUntil([&] { return ads.IsRewardedVideoReady(); }));
    ads.ShowRewardedVideo();
    // The interstitial's Closed is also in the log, so the newest entry must be a Closed from the
    // rewarded channel.
    ASSERT_TRUE(w.FramesUntil([&] { return w.heard.back().name == AdEvent::Closed && w.heard.back().channel == "rewarded"; }));
    // A video that closes itself still grants its reward, and does so directly before Closed.
    EXPECT_EQ(w.heard[w.heard.size() - 2].name, AdEvent::RewardEarned);
}

TEST(DesktopAdverts, NoEventReachesTheGameAfterItQuit) {
    size_t heardAtQuit = 0;
    std::vector<Heard> heard;
    {
        auto o = AdWorld::Quick();
        // 1000 seconds of 0.01 s make about 10 s, so the video is still playing when the engine
        // shuts down.
        o.secondLength = 0.01;
        o.rewardedSeconds = 1000;  // ticking on its thread the whole time
        AdWorld w(o);
        IAdvertisingPlugin& ads = Advertising::Plugin();
        ads.Initialize("app-id");
        ads.LoadRewardedVideo("rewarded-unit");
        ASSERT_TRUE(w.Await(AdEvent::Loaded));
        ads.ShowRewardedVideo();
        ASSERT_TRUE(w.Await(AdEvent::VideoStarted));
        ads.LoadInterstitial("inter-unit");
        // Its Loaded event is raised but no frame has taken it yet when the game quits.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // No frame runs in this loop, unlike in FramesUntil. A frame would deliver the event, and
        // nothing would be pending at shutdown.
        while (MainThreadDispatcher::PendingCount() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_GT(MainThreadDispatcher::PendingCount(), 0u);
        w.test.Get().Shutdown();
        heardAtQuit = w.heard.size();
        // Long enough for about six more ticks of the video. An event that still got through would
        // make the log longer than it was at the quit.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        heard = w.heard;
    }
    EXPECT_EQ(heard.size(), heardAtQuit);
}

TEST(DesktopAdverts, WithoutAPluginNothingEverLoads) {
    TestEngine test;
    std::vector<std::string> heard;
    IAdvertisingPlugin& ads = Advertising::Plugin();
    ads.SetRewardedListener([&](AdEvent event, const std::string& msg) { heard.push_back(AdEventName(event) + (" " + msg)); });
    ads.LoadRewardedVideo("unit");
    test.Frames(1);
    EXPECT_FALSE(ads.IsRewardedVideoReady());
    // Even with no network the listener gets an answer, so a game waiting for the load is not left
    // hanging.
    EXPECT_EQ(heard, (std::vector<std::string>{"onAdFailedToLoad no advert network"}));
    // The listener refers to the local `heard`, so it is removed before that vector goes out of
    // scope.
    ads.SetRewardedListener(nullptr);
}
