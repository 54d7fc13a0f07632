#pragma once
// The settings screen: the volume and sensitivity sliders. The first time it
// shows, the sliders take the stored values (which is how a stored
// sensitivity first reaches the touchpad); every movement goes to the
// settings manager.
#include "engine/core/Reflection.h"

namespace engine {
class Slider;
}
class SettingsManager;

class SettingsPanel : public engine::Component {
public:
    engine::Handle<engine::Slider> soundSlider;
    engine::Handle<engine::Slider> senseSlider;

    void OnSoundChanged(float value);
    void OnSenseChanged(float value);

    void Start() override;
    static void Reflect(engine::TypeBuilder<SettingsPanel>& t);

private:
    engine::Handle<SettingsManager> manager;
};
