/*
 * Gives the game one advertising plugin to call at any time. AdsSystem installs its own plugin in
 * a file-wide pointer and clears it at shutdown; while the pointer is null, Plugin() falls back to
 * a static plugin that has no adverts.
 */
#include "engine/ads/Advertising.h"

#include "engine/core/MainThreadDispatcher.h"

namespace engine::ads {
namespace {

// No advert network at all: loads fail, nothing is ever ready.
class NoAdverts final : public IAdvertisingPlugin {
public:
    void Initialize(const std::string&, const AdProperties&) override {}
    void SetInterstitialListener(AdListener l) override { interstitial = std::move(l); }
    void LoadInterstitial(const std::string&) override { Fail(interstitial); }
    bool IsInterstitialReady() override { return false; }
    void ShowInterstitial() override {}
    void SetRewardedListener(AdListener l) override { rewarded = std::move(l); }
    void LoadRewardedVideo(const std::string&) override { Fail(rewarded); }
    bool IsRewardedVideoReady() override { return false; }
    void ShowRewardedVideo() override {}

private:
    static void Fail(const AdListener& l) {
        // Posted rather than called, so the listener does not run inside the load call; the lambda
        // keeps its own copy, as the member may be replaced before delivery.
        if (l) MainThreadDispatcher::Post([l] { l(AdEvent::FailedToLoad, "no advert network"); });
    }
    AdListener interstitial, rewarded;
};

IAdvertisingPlugin* installed = nullptr;

}  // namespace

const char* AdEventName(AdEvent event) {
    switch (event) {
        case AdEvent::Loaded: return "onAdLoaded";
        case AdEvent::FailedToLoad: return "onAdFailedToLoad";
        case AdEvent::Opened: return "onAdOpened";
        case AdEvent::Closed: return "onAdClosed";
        case AdEvent::VideoStarted: return "onRewardedVideoStarted";
        case AdEvent::VideoEnded: return "onRewardedVideoCompleted";
        case AdEvent::RewardEarned: return "onRewarded";
    }
    return "onUnknownAdEvent";
}

IAdvertisingPlugin& Advertising::Plugin() {
    static NoAdverts none;
    return installed ? *installed : none;
}

// The pointer is taken from the member, since plugin_ is empty after the move.
AdsSystem::AdsSystem(std::unique_ptr<IAdvertisingPlugin> plugin_) : plugin(std::move(plugin_)) { installed = plugin.get(); }

AdsSystem::~AdsSystem() { Shutdown(); }

void AdsSystem::Shutdown() {
    // Leaves the pointer alone if a later AdsSystem has installed another plugin. A second call,
    // as from the destructor, changes nothing.
    if (installed == plugin.get()) installed = nullptr;
    plugin.reset();
}

}  // namespace engine::ads
