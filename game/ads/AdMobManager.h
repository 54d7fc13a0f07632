#pragma once
// The game's one gateway to full-screen adverts. It starts the advertising
// plugin, keeps an interstitial and a rewarded video loading, shows an
// interstitial when a run restarts or the HUD pauses, and a rewarded video
// when the shop asks for one, whose reward runs the shop's callback once.
// `isOff` switches adverts off for the scene.
//
// The identifiers are configuration, config/ads.json under the assets folder:
//   {"appID": "...", "interstitialID": "...", "rewardedID": "..."}
// The plugin raises its events on a thread of its own and hands them to the
// main thread, so the handlers and the reward callback run in the frame.
#include <functional>
#include <string>

#include "engine/ads/IAdvertisingPlugin.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneInstance.h"

class AdMobManager : public engine::Component, public engine::SceneInstance<AdMobManager> {
public:
    struct Ids {
        std::string appID;
        std::string interstitialID;
        std::string rewardedID;
        // Reads config/ads.json; on a problem, one error line and empty ids (nothing ever loads).
        static Ids Load();
    };

    bool isOff = false;

    bool IsRewardedReady() const;
    // Shows a rewarded video (or starts loading one); `action` runs when its reward is earned.
    void ShowRewarded(std::function<void()> action);
    // For a scene button: a rewarded video with no reward.
    void ShowRewarded();
    void ShowInterstitial();
    // The shop opened: make sure a rewarded video is on its way for the coin top-up.
    void OpenShop();

    void InterstitialEventHandler(engine::ads::AdEvent event, const std::string& msg);
    void RewardEventHandler(engine::ads::AdEvent event, const std::string& msg);

    const Ids& AdIds() const { return ids; }
    bool HasPendingReward() const { return static_cast<bool>(rewardedAction); }

    void Awake() override;
    void Start() override;
    static void Reflect(engine::TypeBuilder<AdMobManager>& t);

private:
    void RequestRewarded();
    void RequestInterstitial();

    std::function<void()> rewardedAction;
    Ids ids;
};
