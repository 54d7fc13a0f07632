#pragma once
// Puts the desktop advertising stand-in's house advert on screen: while the
// plugin shows an advert, a full-screen canvas above everything else with the
// advert, its countdown and a close control (the button "AdCloseButton",
// usable once the countdown allows it). Scene loads do not take it down; it
// goes when the plugin reports the advert closed.
#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
class Text;
class Button;
}  // namespace engine

namespace engine::ads {

class DesktopAdvertisingPlugin;

class HouseAdvertView final : public EngineSystem {
public:
    std::string Name() const override { return "house advert"; }
    void BeginFrame() override;
    void Shutdown() override;
    bool Showing() const { return static_cast<bool>(root); }

private:
    void Build(DesktopAdvertisingPlugin& plugin);
    Handle<GameObject> root;
    Handle<Text> countdown;
    Handle<Button> close;
};

}  // namespace engine::ads
