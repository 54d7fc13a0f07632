#pragma once
// The one advertising plugin the game talks to, owned by the AdsSystem.
// With no AdsSystem running, Plugin() is an SDK that has no adverts: nothing
// ever loads (each load reports FailedToLoad).
#include <memory>

#include "engine/ads/IAdvertisingPlugin.h"
#include "engine/core/EngineSystem.h"

namespace engine::ads {

class Advertising {
public:
    static IAdvertisingPlugin& Plugin();
};

class AdsSystem final : public EngineSystem {
public:
    explicit AdsSystem(std::unique_ptr<IAdvertisingPlugin> plugin);
    ~AdsSystem() override;
    std::string Name() const override { return "ads"; }
    IAdvertisingPlugin& Plugin() { return *plugin; }
    // Stops the plugin's thread; its undelivered events are dropped.
    void Shutdown() override;

private:
    std::unique_ptr<IAdvertisingPlugin> plugin;
};

}  // namespace engine::ads
