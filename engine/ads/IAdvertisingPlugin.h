#pragma once
// What the game asks of an advertising SDK. The plugin reports what happens
// to its adverts through two listeners, one for interstitials and one for
// rewarded videos, each given an event name (AdEvent below) and a message.
// Like the mobile SDKs, plugins raise events on a thread of their own; they
// hand them to MainThreadDispatcher, so listeners always run on the main
// thread, in the order the events happened, and never after the game quit.
#include <functional>
#include <string>

namespace engine::ads {

namespace AdEvent {
inline constexpr const char* Loaded = "onAdLoaded";
inline constexpr const char* FailedToLoad = "onAdFailedToLoad";
inline constexpr const char* Opened = "onAdOpened";
inline constexpr const char* Closed = "onAdClosed";
inline constexpr const char* VideoStarted = "onRewardedVideoStarted";
inline constexpr const char* VideoEnded = "onRewardedVideoCompleted";
inline constexpr const char* RewardEarned = "onRewarded";
}  // namespace AdEvent

using AdListener = std::function<void(const std::string& eventName, const std::string& message)>;

// Advert settings passed at start; the defaults are what the game uses.
struct AdProperties {
    bool childDirected = false;
    bool nonPersonalized = false;
    bool testMode = false;
};

class IAdvertisingPlugin {
public:
    virtual ~IAdvertisingPlugin() = default;
    virtual void Initialize(const std::string& appId, const AdProperties& properties = {}) = 0;
    virtual void SetInterstitialListener(AdListener listener) = 0;
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void SetRewardedListener(AdListener listener) = 0;
    virtual void LoadRewardedVideo(const std::string& adUnitId) = 0;
    virtual bool IsRewardedVideoReady() = 0;
    virtual void ShowRewardedVideo() = 0;
};

}  // namespace engine::ads
