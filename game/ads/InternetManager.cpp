#include "game/ads/InternetManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/HttpRequest.h"
#include "game/ads/ConfigStrings.h"
#include "game/flow/RunOptions.h"
#include "game/flow/TimeHolds.h"

using namespace engine;

namespace {
constexpr const char* ConnectivityConfigFile = "config/connectivity.json";
}

std::string InternetManager::LoadProbeAddress() {
    std::string probe;
    std::string e = ReadConfigStrings(ConnectivityConfigFile, {{"probeAddress", &probe}});
    if (!e.empty()) Log::Error(std::string(ConnectivityConfigFile) + ": " + e);
    return probe;
}

void InternetManager::Reflect(TypeBuilder<InternetManager>& t) { t.Field("window", &InternetManager::window); }

void InternetManager::Awake() {
    address = run_options::ProbeAddress();
    if (address.empty()) address = LoadProbeAddress();
    if (address.empty()) Log::Info("Connectivity check off: no probe address configured");
}

void InternetManager::Start() {
    if (CheckOn()) StartCheck();
}

void InternetManager::Update() {
    if (!CheckOn() || timeCheck <= 0) return;  // a probe is out and its answer sets the next interval
    timeCheck -= Time::UnscaledDeltaTime();
    if (timeCheck <= 0) StartCheck();
}

void InternetManager::StartCheck() {
    ++probesStarted;
    StartRoutine(CheckInternetConnection(HttpRequest::Get(address)));
}

Routine InternetManager::CheckInternetConnection(std::shared_ptr<HttpRequest> request) {
    while (!request->IsDone()) co_await NextFrame();
    OnCheckResult(request->Succeeded());
}

void InternetManager::OnCheckResult(bool connected) {
    ++probesAnswered;
    if (connected != isConnected) {
        isConnected = connected;
        if (GameObject* w = window.Get()) w->SetActive(!connected);
        // A hold on top of the run's own time scale: back online, the scale of whatever state the
        // game is in now applies (a run started meanwhile runs, a menu opened meanwhile stays stopped).
        Time::SetHold(time_holds::Offline, !connected);
        Log::Info(connected ? "Back online" : "Offline: the game waits for the connection");
    }
    timeCheck = connected ? OnlineInterval : OfflineInterval;
}

GRUTH_COMPONENT(InternetManager);
