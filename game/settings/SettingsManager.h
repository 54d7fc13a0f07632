#pragma once
// The user settings: the sound volume, the look sensitivity and the difficulty. Loaded
// from the preferences when created; the volume reaches the sound manager
// before the first frame; a sensitivity change sets the look touchpad's
// multiplier (sense + 1), which the mouse and the controller look go through
// too. Both are written when they change (once a slider has settled, so a
// drag is one save) and when the manager goes, through the preferences'
// atomic save, so a crash or a killed game keeps what was set.
#include "engine/core/Reflection.h"
#include "engine/core/SceneInstance.h"
#include "game/settings/Difficulty.h"

namespace engine {
class Touchpad;
}
class SoundManager;

class SettingsManager : public engine::Component, public engine::SceneInstance<SettingsManager> {
public:
    static constexpr const char* SoundKey = "SoundSettings";
    static constexpr const char* SenseKey = "SenseSettings";
    // The difficulty, stored as 0 (Easy), 1 (Normal) or 2 (Hard); absent on a first launch: Normal.
    static constexpr const char* DifficultyKey = "DifficultySettings";
    static constexpr float DefaultSound = 0.5f;
    static constexpr float DefaultSense = 0.0f;
    // The settings sliders' ranges (tools/services_ui.py gives the sliders the same): a stored value
    // outside them, say one edited by hand, is read as the nearest end.
    static constexpr float MinSound = 0.0f, MaxSound = 1.0f;
    static constexpr float MinSense = -0.5f, MaxSense = 1.5f;
    // Real seconds without a change before a change is written.
    static constexpr float SaveDelay = 0.5f;

    engine::Handle<engine::Touchpad> touchpad;

    float GetSoundSettings() const { return sound; }
    float GetSenseSettings() const { return sense; }
    void SetSoundSettings(float value);
    void SetSenseSettings(float value);
    Difficulty::Level GetDifficulty() const { return difficulty; }
    // 0 Easy, 1 Normal, 2 Hard (what the settings screen's buttons send); anything else is ignored.
    void SetDifficulty(int value);
    // Easy, Normal, Hard, Easy ... (the main menu's difficulty button).
    void NextDifficulty();
    // Writes both now (a settled change, or the manager going).
    void Save();
    bool SavePending() const { return savePending; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<SettingsManager>& t);

private:
    void Changed();

    engine::Handle<SoundManager> soundManager;
    float sound = DefaultSound;
    float sense = DefaultSense;
    Difficulty::Level difficulty = Difficulty::DefaultLevel;
    bool difficultyChosen = false;  // set in this launch by the player: saved with the others
    bool savePending = false;
    float saveTimer = 0;
};
