/*
 * Turns show requests into calls on the shared advertising plugin, and the plugin's events into
 * reloads and rewards. Awake reads the identifiers that Start and every later load pass on, so it
 * has to run first. A request shows an advert that is ready and otherwise only starts a load;
 * nothing here shows that advert once it arrives, so the caller has to ask again. The listeners
 * set in Start lead to the two handlers, which load the next advert and run the stored reward
 * callback.
 */
#include "game/ads/AdMobManager.h"

#include "engine/ads/Advertising.h"
#include "engine/core/Log.h"
#include "game/ads/ConfigStrings.h"

using namespace engine;
using engine::ads::AdEvent;

namespace {
constexpr const char* AdsConfigFile = "config/ads.json";
ads::IAdvertisingPlugin& Plugin() { return ads::Advertising::Plugin(); }
}  // namespace

AdMobManager::Ids AdMobManager::Ids::Load() {
    Ids loaded;
    std::string e = ReadConfigStrings(AdsConfigFile, {{"appID", &loaded.appID},
                                                   {"interstitialID", &loaded.interstitialID},
                                                   {"rewardedID", &loaded.rewardedID}});
    if (!e.empty()) Log::Error(std::string(AdsConfigFile) + ": " + e + "; no advert will load");
    return loaded;
}

void AdMobManager::Reflect(TypeBuilder<AdMobManager>& t) {
    t.Field("isOff", &AdMobManager::isOff);
    // ShowRewarded has two overloads, so the cast is needed to pick the one without arguments.
    t.Method("ShowRewarded", static_cast<void (AdMobManager::*)()>(&AdMobManager::ShowRewarded));
    t.Method("ShowInterstitial", &AdMobManager::ShowInterstitial);
    t.Method("OpenShop", &AdMobManager::OpenShop);
}

void AdMobManager::Awake() {
    RegisterInstance();
    ids = Ids::Load();
}

void AdMobManager::Start() {
    if (isOff) return;
    // The plugin outlives this scene; its listeners reach the manager only while it exists.
    Handle<AdMobManager> self(this);
    Plugin().Initialize(ids.appID);
    // Set before the load below, so that events of that load find a listener.
    Plugin().SetInterstitialListener([self](AdEvent event, const std::string& msg) {
        if (AdMobManager* m = self.Get()) m->InterstitialEventHandler(event, msg);
    });
    Plugin().LoadInterstitial(ids.interstitialID);
    Plugin().SetRewardedListener([self](AdEvent event, const std::string& msg) {
        if (AdMobManager* m = self.Get()) m->RewardEventHandler(event, msg);
    });
    Plugin().LoadRewardedVideo(ids.rewardedID);
}

bool AdMobManager::IsRewardedReady() const { return !isOff && Plugin().IsRewardedVideoReady(); }

void AdMobManager::ShowRewarded(std::function<void()> action) {
    if (isOff) return;
    // Stored even when no video is ready: the callback then waits through the load until a reward
    // is earned or another request replaces it.
    rewardedAction = std::move(action);
    RequestRewarded();
}

void AdMobManager::ShowRewarded() {
    // Drops a callback left by an earlier request, which this video's reward would otherwise run.
    rewardedAction = nullptr;
    RequestRewarded();
}

void AdMobManager::ShowInterstitial() {
    if (!isOff) RequestInterstitial();
}

void AdMobManager::OpenShop() {
    if (!IsRewardedReady()) Plugin().LoadRewardedVideo(ids.rewardedID);
}

void AdMobManager::RequestRewarded() {
    if (Plugin().IsRewardedVideoReady()) Plugin().ShowRewardedVideo();
    else Plugin().LoadRewardedVideo(ids.rewardedID);
}

void AdMobManager::RequestInterstitial() {
    if (Plugin().IsInterstitialReady()) Plugin().ShowInterstitial();
    else Plugin().LoadInterstitial(ids.interstitialID);
}

void AdMobManager::InterstitialEventHandler(AdEvent event, const std::string&) {
    if (event == AdEvent::Closed || event == AdEvent::VideoEnded) Plugin().LoadInterstitial(ids.interstitialID);
}

void AdMobManager::RewardEventHandler(AdEvent event, const std::string& msg) {
    Log::Info(std::string("handler onRewardedVideoEvent---") + ads::AdEventName(event) + "   " + msg);
    if (event == AdEvent::RewardEarned) {
        if (rewardedAction) {
            // Cleared before it runs, so a callback that asks for another advert keeps its new one.
            std::function<void()> action = std::move(rewardedAction);
            // A moved-from std::function may still hold something, so only this assignment makes
            // HasPendingReward false while the action runs.
            rewardedAction = nullptr;
            action();
        }
    } else if (event == AdEvent::Closed) {
        Plugin().LoadRewardedVideo(ids.rewardedID);
    }
}

GRUTH_COMPONENT(AdMobManager);
