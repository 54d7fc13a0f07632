/*
 * Loads the preset assets and applies one of them. SetQualityPreset checks the index and passes
 * the preset to SetQualityLevel, which sets the engine's quality level, the camera's view distance
 * and the target frame rate. The current level and the camera are static, so they do not depend on
 * one manager's lifetime, and a camera that starts later can still read the distance.
 */
#include "game/settings/QualityManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/QualitySettings.h"
#include "game/settings/MainCamera.h"

using namespace engine;

namespace {
Handle<MainCamera>& StoredCamera() {
    static Handle<MainCamera> camera;
    return camera;
}
}  // namespace

void QualityManager::Reflect(TypeBuilder<QualityManager>& t) { t.Field("qualityPresets", &QualityManager::qualityPresets); }

void QualityManager::Awake() {
    RegisterInstance();
    presets.clear();
    // A preset that fails to load stays in the list as null, so the indexes keep matching
    // qualityPresets; SetQualityLevel refuses it if it is chosen.
    for (const AssetPath& p : qualityPresets) presets.push_back(QualityLevel::Load(p));
    int stored = Preferences::Current()->GetInt(DefaultQualityPresetKey, -1);
    // A stored 9 is read as 4, which is applied if there are five presets; with three it fails the
    // range check and nothing is applied.
    stored = std::min(stored, 4);
    if (stored >= 0 && stored < GetPresetsNumber()) SetQualityPreset(stored);
}

void QualityManager::SetQualityLevel(const std::shared_ptr<const QualityLevel>& level) {
    if (!level) {
        Log::Error("Try set null QualityLevel!");
        return;
    }
    currentQualityLevel = level;
    Log::Info("SetQualityLevel " + std::to_string(level->GetLevel()));
    QualitySettings::SetQualityLevel(level->GetLevel(), true);
    // There may be no camera yet; MainCamera::Start then fetches the distance from the level
    // stored above.
    if (MainCamera* camera = CurrentMainCamera()) camera->SetViewDistance(level->GetViewDistance());
    Application::SetTargetFrameRate(level->GetTargetFramerate());
}

void QualityManager::SetQualityPreset(int preset) {
    if (preset < 0 || preset >= GetPresetsNumber()) {
        // A negative index is as unknown as one past the end.
        Log::Error("Try set unknown preset!");
        return;
    }
    SetQualityLevel(presets[static_cast<size_t>(preset)]);
}

// Gives 0 until a level has been set, so callers ask HasCurrentLevel first.
float QualityManager::GetViewDistance() { return currentQualityLevel ? currentQualityLevel->GetViewDistance() : 0; }

void QualityManager::SaveQualityPresetAsDefault(int preset) {
    Preferences::Current()->SetInt(DefaultQualityPresetKey, preset);
    Preferences::Current()->Save();
}

// A stored value that names no preset (negative, text, a fraction) counts as absent, so
// the benchmark runs and stores a good one instead of the game starting with none.
bool QualityManager::HaveDefaultPreset() { return Preferences::Current()->GetInt(DefaultQualityPresetKey, -1) >= 0; }

void QualityManager::SetMainCamera(MainCamera* camera) { StoredCamera() = camera; }
MainCamera* QualityManager::CurrentMainCamera() { return StoredCamera().Get(); }

GRUTH_COMPONENT(QualityManager);
