/*
 * Start copies the stored values from the manager into the sliders, and the two change handlers
 * send slider values back the other way. Reflect registers both handlers by name.
 */
#include "game/settings/SettingsPanel.h"

#include "engine/ui/Slider.h"
#include "game/settings/SettingsManager.h"

using namespace engine;

void SettingsPanel::Reflect(TypeBuilder<SettingsPanel>& t) {
    t.Field("soundSlider", &SettingsPanel::soundSlider);
    t.Field("senseSlider", &SettingsPanel::senseSlider);
    t.Method("OnSoundChanged", &SettingsPanel::OnSoundChanged);
    t.Method("OnSenseChanged", &SettingsPanel::OnSenseChanged);
}

void SettingsPanel::Start() {
    // The handle must be set before the sliders are written: SetValue can call back into the
    // handlers below, which drop the value while it is empty.
    manager = SettingsManager::Instance();
    SettingsManager* m = manager.Get();
    if (!m) return;
    // Each slider reports the value when it differs from the one it had, which calls back into the manager.
    if (Slider* s = soundSlider.Get()) s->SetValue(m->GetSoundSettings());
    if (Slider* s = senseSlider.Get()) s->SetValue(m->GetSenseSettings());
}

void SettingsPanel::OnSoundChanged(float value) {
    if (SettingsManager* m = manager.Get()) m->SetSoundSettings(value);
}

void SettingsPanel::OnSenseChanged(float value) {
    if (SettingsManager* m = manager.Get()) m->SetSenseSettings(value);
}

GRUTH_COMPONENT(SettingsPanel);
