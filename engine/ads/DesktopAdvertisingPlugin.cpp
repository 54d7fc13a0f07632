#include "engine/ads/DesktopAdvertisingPlugin.h"

#include <algorithm>
#include <chrono>

#include "engine/core/MainThreadDispatcher.h"

namespace engine::ads {
namespace {
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// Main thread only: set by the game, called by the posted deliveries.
struct DesktopAdvertisingPlugin::Listeners {
    AdListener interstitial;
    AdListener rewarded;
};

DesktopAdvertisingPlugin::DesktopAdvertisingPlugin(Options options_)
    : options(options_), listeners(std::make_shared<Listeners>()) {
    thread = std::thread([this] { Loop(); });
}

DesktopAdvertisingPlugin::~DesktopAdvertisingPlugin() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void DesktopAdvertisingPlugin::Initialize(const std::string&, const AdProperties&) {
    std::lock_guard lock(mutex);
    initialized = true;
}

void DesktopAdvertisingPlugin::SetInterstitialListener(AdListener listener) { listeners->interstitial = std::move(listener); }
void DesktopAdvertisingPlugin::SetRewardedListener(AdListener listener) { listeners->rewarded = std::move(listener); }

void DesktopAdvertisingPlugin::LoadInterstitial(const std::string& adUnitId) { Load(interstitial, false, adUnitId); }
void DesktopAdvertisingPlugin::LoadRewardedVideo(const std::string& adUnitId) { Load(rewarded, true, adUnitId); }
void DesktopAdvertisingPlugin::ShowInterstitial() { Show(interstitial, false); }
void DesktopAdvertisingPlugin::ShowRewardedVideo() { Show(rewarded, true); }

bool DesktopAdvertisingPlugin::IsInterstitialReady() {
    std::lock_guard lock(mutex);
    return interstitial.ready;
}

bool DesktopAdvertisingPlugin::IsRewardedVideoReady() {
    std::lock_guard lock(mutex);
    return rewarded.ready;
}

HouseAdvert DesktopAdvertisingPlugin::CurrentAdvert() {
    std::lock_guard lock(mutex);
    return advert;
}

void DesktopAdvertisingPlugin::Load(Slot& slot, bool isRewarded, const std::string& adUnitId) {
    std::lock_guard lock(mutex);
    // Even a refusal is reported from the plugin's own thread, as the SDKs do.
    if (!initialized || adUnitId.empty()) {
        std::string why = initialized ? "no ad unit id given" : "the advertising SDK is not initialised";
        After(0, [this, isRewarded, why] { Emit(isRewarded, AdEvent::FailedToLoad, why); });
        return;
    }
    if (slot.ready) {
        After(0, [this, isRewarded, adUnitId] { Emit(isRewarded, AdEvent::Loaded, adUnitId); });
        return;
    }
    if (slot.loading) return;
    slot.loading = true;
    slot.adUnit = adUnitId;
    After(options.loadDelay, [this, &slot, isRewarded] {
        slot.loading = false;
        slot.ready = true;
        Emit(isRewarded, AdEvent::Loaded, slot.adUnit);
    });
}

void DesktopAdvertisingPlugin::Show(Slot& slot, bool isRewarded) {
    std::lock_guard lock(mutex);
    if (!slot.ready || advert.showing) return;
    slot.ready = false;
    advert = {true, isRewarded ? HouseAdvert::Kind::Rewarded : HouseAdvert::Kind::Interstitial,
              isRewarded ? options.rewardedSeconds : options.interstitialSeconds, !isRewarded, false};
    unsigned serial = ++advertSerial;
    After(0, [this, &slot, isRewarded] {
        Emit(isRewarded, AdEvent::Opened, slot.adUnit);
        if (isRewarded) Emit(true, AdEvent::VideoStarted, slot.adUnit);
    });
    After(options.secondLength, [this, serial] { Tick(serial); });
}

void DesktopAdvertisingPlugin::Tick(unsigned serial) {
    if (serial != advertSerial || !advert.showing) return;
    if (advert.secondsLeft > 0) --advert.secondsLeft;
    if (advert.secondsLeft > 0) {
        After(options.secondLength, [this, serial] { Tick(serial); });
        return;
    }
    if (advert.kind == HouseAdvert::Kind::Rewarded && !advert.canClose) {
        advert.canClose = true;
        Emit(true, AdEvent::VideoEnded, rewarded.adUnit);
        Emit(true, AdEvent::RewardEarned, "coins 1");
    }
    if (options.autoClose) Close(serial);
}

void DesktopAdvertisingPlugin::PressClose() {
    std::lock_guard lock(mutex);
    if (!advert.showing || !advert.canClose || advert.closePressed) return;
    advert.closePressed = true;
    unsigned serial = advertSerial;
    After(0, [this, serial] { Close(serial); });
}

void DesktopAdvertisingPlugin::Close(unsigned serial) {
    if (serial != advertSerial || !advert.showing) return;
    bool isRewarded = advert.kind == HouseAdvert::Kind::Rewarded;
    advert = {};
    Emit(isRewarded, AdEvent::Closed, isRewarded ? rewarded.adUnit : interstitial.adUnit);
}

void DesktopAdvertisingPlugin::Emit(bool isRewarded, AdEvent event, std::string message) {
    MainThreadDispatcher::Post([l = listeners, isRewarded, event, msg = std::move(message)] {
        const AdListener& fn = isRewarded ? l->rewarded : l->interstitial;
        if (fn) fn(event, msg);
    });
}

void DesktopAdvertisingPlugin::After(double seconds, Task task) {
    timers.push_back({Now() + seconds, timerOrder++, std::move(task)});
    wake.notify_all();
}

void DesktopAdvertisingPlugin::Loop() {
    std::unique_lock lock(mutex);
    while (!stopping) {
        if (timers.empty()) {
            wake.wait(lock);
            continue;
        }
        auto first = std::min_element(timers.begin(), timers.end(), [](const Timed& a, const Timed& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        double wait = first->due - Now();
        if (wait > 0) {
            wake.wait_for(lock, std::chrono::duration<double>(wait));
            continue;
        }
        Task task = std::move(first->task);
        timers.erase(first);
        task();
    }
}

}  // namespace engine::ads
