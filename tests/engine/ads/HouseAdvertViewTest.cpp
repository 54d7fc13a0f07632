// The desktop stand-in's house advert on screen: up while shown, closable once allowed, gone when closed.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/ads/Advertising.h"
#include "engine/ads/DesktopAdvertisingPlugin.h"
#include "engine/ads/HouseAdvertView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace engine::ads;

namespace {

// The plugin and the view are separate engine systems, and the test touches them at both ends: it
// calls the plugin to load and show, then looks at the view and its button to see the result.
TEST(HouseAdvertView, ARewardedAdvertIsShownWithItsCountdownAndClosesOnlyAfterIt) {
    testing_support::TestEngine env;
    DesktopAdvertisingPlugin::Options quick;
    quick.loadDelay = 0.02;
    quick.rewardedSeconds = 2;
    quick.secondLength = 0.05;
    auto owned = std::make_unique<DesktopAdvertisingPlugin>(quick);
    // The raw pointer has to be taken here, because the move into AddSystem on the next line
    // leaves owned empty.
    DesktopAdvertisingPlugin* plugin = owned.get();
    env.Get().AddSystem<AdsSystem>(std::move(owned));
    auto* view = &env.Get().AddSystem<HouseAdvertView>();
    std::vector<AdEvent> events;
    plugin->Initialize("app");
    plugin->SetRewardedListener([&](AdEvent event, const std::string&) { events.push_back(event); });
    // Runs frames until the condition holds or five real seconds have passed, sleeping 2 ms before
    // each one so that wall time moves too. The condition is asked once more at the end, so a
    // timeout returns false and fails the ASSERT around the call.
    auto framesUntil = [&](auto done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            env.Frames(1);
        }
        return done();
    };
    plugin->LoadRewardedVideo("unit");
    ASSERT_TRUE(framesUntil([&] { return plugin->IsRewardedVideoReady(); }));
    EXPECT_FALSE(view->Showing());
    plugin->ShowRewardedVideo();
    ASSERT_TRUE(framesUntil([&] { return view->Showing(); }));
    Button* close = Button::Find("AdCloseButton");
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->IsInteractable()) << "not before the countdown allows it";
    EXPECT_FALSE(Button::PressByName("AdCloseButton"));
    Text* countdown = testing_support::FindObject(env.World(), "Countdown")->GetComponent<Text>();
    EXPECT_NE(countdown->GetText().find(" s"), std::string::npos) << countdown->GetText();

    ASSERT_TRUE(framesUntil([&] { return close->IsInteractable(); }));
    EXPECT_TRUE(Button::PressByName("AdCloseButton"));
    // The empty check must come before back(), which is undefined on an empty vector.
    ASSERT_TRUE(framesUntil([&] { return !view->Showing() && !events.empty() && events.back() == AdEvent::Closed; }));
    env.Frames(1);
    EXPECT_EQ(testing_support::FindObject(env.World(), "HouseAdvert"), nullptr);
}

}  // namespace
