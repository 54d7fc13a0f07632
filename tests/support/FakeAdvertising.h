#pragma once
// An advertising plugin for the game's tests: it records what it is asked,
// answers readiness as the test sets it, and raises events only when the test
// calls Emit (on the test's thread, which is the main thread).
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/Advertising.h"
#include "engine/ads/IAdvertisingPlugin.h"
#include "tests/support/TestSupport.h"

class FakeAdvertising final : public engine::ads::IAdvertisingPlugin {
public:
    std::vector<std::string> calls;  // "Initialize <id>", "LoadInterstitial <id>", "ShowRewardedVideo", ...
    bool interstitialReady = false;
    bool rewardedReady = false;

    // Installs a fake as the engine's advertising plugin and returns it.
    static FakeAdvertising& Install(testing_support::TestEngine& env) {
        auto owned = std::make_unique<FakeAdvertising>();
        FakeAdvertising& fake = *owned;
        env.Get().AddSystem<engine::ads::AdsSystem>(std::move(owned));
        return fake;
    }

    void Emit(bool rewardedChannel, engine::ads::AdEvent event, const std::string& msg = "") {
        engine::ads::AdListener& l = rewardedChannel ? rewarded : interstitial;
        if (l) l(event, msg);
    }
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }

    void Initialize(const std::string& appId, const engine::ads::AdProperties&) override { calls.push_back("Initialize " + appId); }
    void SetInterstitialListener(engine::ads::AdListener l) override { interstitial = std::move(l); }
    void LoadInterstitial(const std::string& id) override { calls.push_back("LoadInterstitial " + id); }
    bool IsInterstitialReady() override { return interstitialReady; }
    void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
    void SetRewardedListener(engine::ads::AdListener l) override { rewarded = std::move(l); }
    void LoadRewardedVideo(const std::string& id) override { calls.push_back("LoadRewardedVideo " + id); }
    bool IsRewardedVideoReady() override { return rewardedReady; }
    void ShowRewardedVideo() override { calls.push_back("ShowRewardedVideo"); }

private:
    engine::ads::AdListener interstitial, rewarded;
};
