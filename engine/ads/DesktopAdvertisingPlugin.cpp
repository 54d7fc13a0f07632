/*
 * Plays house adverts on timers instead of fetching them. Calls from the game take the mutex,
 * change a slot or the advert and queue tasks with After; Loop picks the earliest due task and
 * runs it with the mutex still held. Tasks report through Emit, which posts to the
 * MainThreadDispatcher, so listeners run on the main thread. Loop runs on the plugin's own thread,
 * or on page timeouts in the browser build. A serial number ties each countdown and close to the
 * advert it was made for.
 */
#include "engine/ads/DesktopAdvertisingPlugin.h"

#include <algorithm>
#include <chrono>

#include "engine/core/MainThreadDispatcher.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/eventloop.h>

#include <set>
#endif

namespace engine::ads {
namespace {
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
#ifdef __EMSCRIPTEN__
// The browser build has no threads: the page's timeouts run the timers on the
// main thread instead, and one that fires after its plugin is gone does nothing.
std::set<const void*>& LivePlugins() {
    static std::set<const void*> live;
    return live;
}
#endif
}  // namespace

// Main thread only: set by the game, called by the posted deliveries.
struct DesktopAdvertisingPlugin::Listeners {
    AdListener interstitial;
    AdListener rewarded;
};

DesktopAdvertisingPlugin::DesktopAdvertisingPlugin(Options options_)
    : options(options_), listeners(std::make_shared<Listeners>()) {
#ifdef __EMSCRIPTEN__
    LivePlugins().insert(this);
#else
    // Started in the body, once the other members are initialised, since Loop uses the mutex, the
    // timers and the flags straight away.
    thread = std::thread([this] { Loop(); });
#endif
}

DesktopAdvertisingPlugin::~DesktopAdvertisingPlugin() {
    {
        std::lock_guard lock(mutex);
        // Set under the mutex so that the worker cannot test the flag, miss the notify and then
        // sleep for good.
        stopping = true;
    }
#ifdef __EMSCRIPTEN__
    LivePlugins().erase(this);
#else
    wake.notify_all();
    // Waits for a running task to finish; timers still queued are dropped, because Loop leaves as
    // soon as it sees the flag.
    thread.join();
#endif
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
    // A load already under way answers for this one too: one Loaded event, carrying the first
    // call's ad unit id.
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

// Runs from Loop with the mutex held, so it must not lock it again. With rewardedSeconds 5 and
// secondLength 1, the first four ticks leave 4, 3, 2 and 1 and queue the next; the fifth leaves 0
// and goes on to the reward.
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
    // The advert still counts as showing until Close runs, so Show is refused meanwhile; the flag
    // makes a second press do nothing.
    advert.closePressed = true;
    unsigned serial = advertSerial;
    After(0, [this, serial] { Close(serial); });
}

void DesktopAdvertisingPlugin::Close(unsigned serial) {
    if (serial != advertSerial || !advert.showing) return;
    bool isRewarded = advert.kind == HouseAdvert::Kind::Rewarded;
    // The kind is read first because this reset puts it back to Interstitial. It also clears
    // showing, which stops a late tick or close that has the same serial.
    advert = {};
    Emit(isRewarded, AdEvent::Closed, isRewarded ? rewarded.adUnit : interstitial.adUnit);
}

void DesktopAdvertisingPlugin::Emit(bool isRewarded, AdEvent event, std::string message) {
    // The posted task shares ownership of the listeners, so it can be delivered after the plugin
    // is gone. The listener is looked up at delivery, so one set in between gets the event.
    MainThreadDispatcher::Post([l = listeners, isRewarded, event, msg = std::move(message)] {
        const AdListener& fn = isRewarded ? l->rewarded : l->interstitial;
        if (fn) fn(event, msg);
    });
}

void DesktopAdvertisingPlugin::After(double seconds, Task task) {
    // The caller must hold the mutex. The order number keeps tasks with equal due times in the
    // order they were queued.
    timers.push_back({Now() + seconds, timerOrder++, std::move(task)});
#ifdef __EMSCRIPTEN__
    auto fire = [](void* plugin) {
        if (LivePlugins().count(plugin)) static_cast<DesktopAdvertisingPlugin*>(plugin)->Loop();
    };
    emscripten_set_timeout(fire, std::max(0.0, seconds * 1000), this);
#else
    wake.notify_all();
#endif
}

#ifdef __EMSCRIPTEN__
// Runs the timers that are due and returns; the timeout set for each timer comes back for it.
void DesktopAdvertisingPlugin::Loop() {
    std::unique_lock lock(mutex);
    while (!stopping && !timers.empty()) {
        auto first = std::min_element(timers.begin(), timers.end(), [](const Timed& a, const Timed& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (double wait = first->due - Now(); wait > 0) {
            // Woken a little early (the page's clock is not ours): come back when it is due.
            auto fire = [](void* plugin) {
                if (LivePlugins().count(plugin)) static_cast<DesktopAdvertisingPlugin*>(plugin)->Loop();
            };
            emscripten_set_timeout(fire, wait * 1000, this);
            return;
        }
        // Moved out and erased before it runs, because the task may call After, which can
        // reallocate the vector and invalidate the iterator.
        Task task = std::move(first->task);
        timers.erase(first);
        task();
    }
}
#else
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
            // Lets go of the mutex while waiting. A notify can end the wait early, and the
            // earliest timer is then chosen afresh: a close press due now must not wait behind a
            // tick due in a second.
            wake.wait_for(lock, std::chrono::duration<double>(wait));
            continue;
        }
        Task task = std::move(first->task);
        timers.erase(first);
        task();
    }
}

#endif

}  // namespace engine::ads
