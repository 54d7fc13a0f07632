/*
 * Keeps the player's settings in memory and in step with the preferences. Awake loads them, Start
 * passes the volume on, and each setter stores its value and, on a change, restarts a countdown
 * through Changed. Update saves when the countdown runs out, and OnDestroy saves whatever is left.
 */
#include "game/settings/SettingsManager.h"

#include <climits>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "game/settings/SoundManager.h"

using namespace engine;

void SettingsManager::Reflect(TypeBuilder<SettingsManager>& t) {
    t.Field("touchpad", &SettingsManager::touchpad);
    t.Method("SetSoundSettings", &SettingsManager::SetSoundSettings);
    t.Method("SetSenseSettings", &SettingsManager::SetSenseSettings);
    t.Method("SetDifficulty", &SettingsManager::SetDifficulty);
    t.Method("NextDifficulty", &SettingsManager::NextDifficulty);
}

void SettingsManager::Awake() {
    RegisterInstance();
    if (Preferences* prefs = Preferences::Current()) {
        sound = prefs->GetFloat(SoundKey, DefaultSound, MinSound, MaxSound);
        sense = prefs->GetFloat(SenseKey, DefaultSense, MinSense, MaxSense);
        if (prefs->HasKey(DifficultyKey)) {
            int stored = prefs->GetInt(DifficultyKey, INT_MIN);  // INT_MIN: stored, but not a whole number
            if (std::optional<Difficulty::Level> level = Difficulty::FromNumber(stored)) {
                difficulty = *level;
            } else {
                std::string what = stored == INT_MIN ? "a value that is not 0, 1 or 2" : std::to_string(stored);
                Log::Warning(std::string("Stored difficulty is ") + what + "; playing Normal");
            }
        }
    }
    // --difficulty plays this launch at its level; the stored choice stays unless the player picks one.
    if (std::optional<Difficulty::Level> level = Difficulty::Override()) difficulty = *level;
}

void SettingsManager::Start() {
    soundManager = SoundManager::Instance();
    if (SoundManager* s = soundManager.Get()) s->SetVolume(sound);
}

void SettingsManager::SetSoundSettings(float value) {
    // A repeated value starts no save, but it is still passed to the sound manager.
    if (value != sound) Changed();
    sound = value;
    if (SoundManager* s = soundManager.Get()) s->SetVolume(value);
}

void SettingsManager::SetSenseSettings(float value) {
    if (value != sense) Changed();
    sense = value;
    // The default sense of 0 gives a multiplier of 1, and the range -0.5 to 1.5 gives 0.5 to 2.5.
    if (Touchpad* pad = touchpad.Get()) pad->Sensitivity = value + 1.0f;
}

void SettingsManager::SetDifficulty(int value) {
    std::optional<Difficulty::Level> level = Difficulty::FromNumber(value);
    if (!level) return;
    // The first pick needs a save even if the level stays the same: with --difficulty at Hard, a
    // player who picks Hard has changed nothing here, but the stored choice may differ.
    if (*level != difficulty || !difficultyChosen) Changed();
    difficulty = *level;
    difficultyChosen = true;
}

// The remainder wraps Hard back to Easy: (2 + 1) % 3 = 0.
void SettingsManager::NextDifficulty() { SetDifficulty((static_cast<int>(difficulty) + 1) % Difficulty::LevelCount); }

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
    // Cleared before the preferences are checked, so without them Update does not try again every
    // frame.
    savePending = false;
    Preferences* prefs = Preferences::Current();
    if (!prefs) return;
    prefs->SetFloat(SoundKey, sound);
    prefs->SetFloat(SenseKey, sense);
    // A level that came only from --difficulty or the default is not written, so the stored choice
    // is left alone.
    if (difficultyChosen) prefs->SetInt(DifficultyKey, static_cast<int>(difficulty));
    prefs->Save();
}

// Saves without looking at savePending, so a change made less than SaveDelay ago is not lost.
void SettingsManager::OnDestroy() { Save(); }

GRUTH_COMPONENT(SettingsManager);
