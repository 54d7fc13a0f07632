#pragma once
// The connectivity check: probes the network with a plain web request every
// 5 s of real time (every 2 s while offline). Going offline shows the warning
// window and holds the game's time at 0; coming back hides it and lets go of
// the hold, so the time scale of the state the game is in by then applies (a
// menu opened meanwhile keeps the game stopped, a run started meanwhile runs).
// Only a change of state touches the window and the hold.
//
// The probe's address is configuration, config/connectivity.json under the
// assets folder: {"probeAddress": "http://..."}, unless the run's options
// name one (tests point it at a server of their own). An empty address switches the
// check off (a desktop game plays offline), with one log line saying so.
#include <memory>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace engine {
class HttpRequest;
}

class InternetManager : public engine::Component {
public:
    static constexpr float OnlineInterval = 5;   // real seconds between probes
    static constexpr float OfflineInterval = 2;

    engine::Handle<engine::GameObject> window;

    // Reads config/connectivity.json; "" (the check off) when absent or unreadable, with an error line.
    static std::string LoadProbeAddress();

    bool IsConnected() const { return isConnected; }
    float TimeCheck() const { return timeCheck; }
    bool CheckOn() const { return !address.empty(); }
    int ProbesStarted() const { return probesStarted; }
    int ProbesAnswered() const { return probesAnswered; }

    void Awake() override;
    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<InternetManager>& t);

private:
    void StartCheck();
    engine::Routine CheckInternetConnection(std::shared_ptr<engine::HttpRequest> request);
    void OnCheckResult(bool connected);

    std::string address;
    bool isConnected = true;
    float timeCheck = OnlineInterval;
    int probesStarted = 0;
    int probesAnswered = 0;
};
