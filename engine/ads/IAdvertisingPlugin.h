#pragma once
// What the game asks of an advertising SDK: the part a phone build swaps for the real one (the
// desktop's is DesktopAdvertisingPlugin; with none installed, Advertising::Plugin() has no adverts).
//
// Threads. Every call below is made on the main thread: by the game's advert manager from its
// Start, from a button press (input step) or from a listener, never from two threads at once.
// The plugin may work on a thread of its own, like the mobile SDKs, but it hands each event to
// MainThreadDispatcher::Post, so listeners always run on the main thread, in the frame's input
// step, in the order the events happened, and never after the game quit (the dispatcher drops
// what is still pending then). No listener runs inside the call that caused its event: even an
// answer known at once (a refused load) arrives in a later frame's input step.
//
// Failures. No call throws or blocks on the network. A load that cannot succeed says so only
// through FailedToLoad; a show with nothing loaded, or while another advert is up, does nothing
// and raises no event. So the caller learns of trouble only by asking Is...Ready() again.
#include <functional>
#include <string>

namespace engine::ads {

// What a plugin reports about an advert.
enum class AdEvent {
    Loaded,        // a load finished: the advert is ready until it is shown
    FailedToLoad,  // a load was refused or failed; message: why. The advert stays not ready.
    Opened,        // a shown advert covers the screen
    Closed,        // the player closed it (or, headless, it closed itself)
    VideoStarted,  // rewarded only: the video began
    VideoEnded,    // rewarded only: the video played to its end
    RewardEarned,  // rewarded only, after VideoEnded: the reward is due; message: what it is
};

// The SDK's own name for an event ("onAdLoaded", "onRewarded", ...): what the game's log lines
// quote, so they read as the SDK's documentation does.
const char* AdEventName(AdEvent event);

// message: the ad-unit id the event is about, or the reason or reward the event names.
using AdListener = std::function<void(AdEvent event, const std::string& message)>;

// Advert settings passed at start; the defaults are what the game uses.
struct AdProperties {
    bool childDirected = false;
    bool nonPersonalized = false;
    bool testMode = false;
};

class IAdvertisingPlugin {
public:
    // Main thread, when the advertising service is removed (the game quit); listeners are not
    // called from here on. A plugin with a thread of its own stops and joins it.
    virtual ~IAdvertisingPlugin() = default;

    // Called by the advert manager as it starts (before its first frame; again when a game scene
    // is loaded anew), unless adverts are off. Loads made before it fail with FailedToLoad. It
    // cannot fail itself: a network that is not there shows as failed loads later.
    virtual void Initialize(const std::string& appId, const AdProperties& properties = {}) = 0;

    // Called at the advert manager's start, right after Initialize and before the first load of
    // that kind; a later call replaces the listener, an empty one silences the kind. Events
    // delivered while no listener is set are lost.
    virtual void SetInterstitialListener(AdListener listener) = 0;
    virtual void SetRewardedListener(AdListener listener) = 0;

    // Called at start, whenever an advert of that kind closed (an interstitial also when its
    // video ended), when a show request finds none ready and, for rewarded videos, when the shop
    // opens without one. Ends in Loaded or FailedToLoad (an empty id, no Initialize, no network).
    // A load while one of the kind is already loading raises nothing more; a load while one is
    // ready raises Loaded again.
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual void LoadRewardedVideo(const std::string& adUnitId) = 0;

    // Called before every show and by the shop to decide whether to offer a rewarded video.
    // True from Loaded until the advert is shown; cheap, never blocks.
    virtual bool IsInterstitialReady() = 0;
    virtual bool IsRewardedVideoReady() = 0;

    // Called only after Is...Ready() answered true: on a run's restart and the HUD's pause
    // (interstitial), on the shop's coin top-up (rewarded). Raises Opened (rewarded: then
    // VideoStarted, VideoEnded, RewardEarned) and Closed; the advert is used up. With nothing
    // ready, or another advert up, it does nothing.
    virtual void ShowInterstitial() = 0;
    virtual void ShowRewardedVideo() = 0;
};

}  // namespace engine::ads
