#include "game/settings/SettingsManager.h"

#include "engine/core/Preferences.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "game/settings/SoundManager.h"

using namespace engine;

void SettingsManager::Reflect(TypeBuilder<SettingsManager>& t) {
    t.Field("touchpad", &SettingsManager::touchpad);
    t.Method("SetSoundSettings", &SettingsManager::SetSoundSettings);
    t.Method("SetSenseSettings", &SettingsManager::SetSenseSettings);
}

void SettingsManager::Awake() {
    RegisterInstance();
    if (Preferences* prefs = Preferences::Current()) {
        sound = prefs->GetFloat(SoundKey, DefaultSound, MinSound, MaxSound);
        sense = prefs->GetFloat(SenseKey, DefaultSense, MinSense, MaxSense);
    }
}

void SettingsManager::Start() {
    soundManager = SoundManager::Instance();
    if (SoundManager* s = soundManager.Get()) s->SetVolume(sound);
}

void SettingsManager::SetSoundSettings(float value) {
    if (value != sound) Changed();
    sound = value;
    if (SoundManager* s = soundManager.Get()) s->SetVolume(value);
}

void SettingsManager::SetSenseSettings(float value) {
    if (value != sense) Changed();
    sense = value;
    if (Touchpad* pad = touchpad.Get()) pad->Sensitivity = value + 1.0f;
}

// A slider reports every step of a drag; the save waits until it has settled. Real time, as the
// settings are changed while the game is paused.
void SettingsManager::Changed() {
    savePending = true;
    saveTimer = SaveDelay;
}

void SettingsManager::Update() {
    if (!savePending) return;
    saveTimer -= Time::UnscaledDeltaTime();
    if (saveTimer <= 0) Save();
}

void SettingsManager::Save() {
    savePending = false;
    Preferences* prefs = Preferences::Current();
    if (!prefs) return;
    prefs->SetFloat(SoundKey, sound);
    prefs->SetFloat(SenseKey, sense);
    prefs->Save();
}

void SettingsManager::OnDestroy() { Save(); }

GRUTH_COMPONENT(SettingsManager);
