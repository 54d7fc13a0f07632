#pragma once
// The desktop stand-in for the mobile advertising SDK. It serves the game's
// own "house" adverts: a load succeeds after LoadDelay seconds; a shown advert
// covers the screen: the UI layer finds the plugin with
// dynamic_cast<DesktopAdvertisingPlugin*>(&Advertising::Plugin()), draws
// CurrentAdvert() and calls PressClose when its close control is used.
//
//   interstitial: Opened; closable at once; Closed when closed. With
//                 AutoClose it closes itself after InterstitialSeconds.
//   rewarded:     Opened, VideoStarted; counts RewardedSeconds down; then
//                 VideoEnded and RewardEarned (message "coins 1"); it can be
//                 closed only from then on; Closed when closed. With AutoClose
//                 it closes itself when the countdown ends.
//
// A load without Initialize, or with an empty ad-unit id, fails with
// FailedToLoad. Showing an advert that is not loaded, or while another is
// up, does nothing. Headless runs use AutoClose so they never wait for a
// click. All timing is on a thread of the plugin's own (real time).
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/ads/IAdvertisingPlugin.h"

namespace engine::ads {

// What the UI shows while an advert is up.
struct HouseAdvert {
    enum class Kind { Interstitial, Rewarded };
    bool showing = false;
    Kind kind = Kind::Interstitial;
    int secondsLeft = 0;      // of the rewarded countdown
    bool canClose = false;
    bool closePressed = false;
};

class DesktopAdvertisingPlugin final : public IAdvertisingPlugin {
public:
    struct Options {
        double loadDelay = 1.0;
        int interstitialSeconds = 5;
        int rewardedSeconds = 5;
        bool autoClose = false;
        double secondLength = 1.0;  // tests shorten the countdown's seconds
    };

    explicit DesktopAdvertisingPlugin(Options options);
    DesktopAdvertisingPlugin() : DesktopAdvertisingPlugin(Options{}) {}
    ~DesktopAdvertisingPlugin() override;

    void Initialize(const std::string& appId, const AdProperties& properties = {}) override;
    void SetInterstitialListener(AdListener listener) override;
    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady() override;
    void ShowInterstitial() override;
    void SetRewardedListener(AdListener listener) override;
    void LoadRewardedVideo(const std::string& adUnitId) override;
    bool IsRewardedVideoReady() override;
    void ShowRewardedVideo() override;

    HouseAdvert CurrentAdvert();
    // The close control; ignored while the advert cannot be closed yet.
    void PressClose();

private:
    struct Slot {
        bool loading = false;
        bool ready = false;
        std::string adUnit;
    };
    struct Listeners;
    using Task = std::function<void()>;

    void Load(Slot& slot, bool rewarded, const std::string& adUnitId);
    void Show(Slot& slot, bool rewarded);
    void Tick(unsigned serial);
    void Close(unsigned serial);
    // Worker side, under the lock.
    void Emit(bool rewarded, AdEvent event, std::string message);
    void After(double seconds, Task task);
    void Loop();

    Options options;
    std::shared_ptr<Listeners> listeners;
    std::mutex mutex;
    std::condition_variable wake;
    bool initialized = false;
    bool stopping = false;
    Slot interstitial, rewarded;
    HouseAdvert advert;
    unsigned advertSerial = 0;
    struct Timed {
        double due;
        unsigned order;
        Task task;
    };
    std::vector<Timed> timers;
    unsigned timerOrder = 0;
    std::thread thread;
};

}  // namespace engine::ads
