#pragma once
// The graphics presets, cheapest first, and applying one: the engine's
// quality level, the game camera's view distance and the target frame rate.
// At start the preset stored by the first launch's benchmark is applied.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/SceneInstance.h"
#include "game/settings/QualityLevel.h"

class MainCamera;

class QualityManager : public engine::Component, public engine::SceneInstance<QualityManager> {
public:
    static constexpr const char* DefaultQualityPresetKey = "LastQualityPresetKey";

    std::vector<engine::AssetPath> qualityPresets;

    static void SetQualityLevel(const std::shared_ptr<const QualityLevel>& level);
    void SetQualityPreset(int preset);
    int GetPresetsNumber() const { return static_cast<int>(presets.size()); }
    static float GetViewDistance();
    static bool HasCurrentLevel() { return currentQualityLevel != nullptr; }
    static void SaveQualityPresetAsDefault(int preset);
    static bool HaveDefaultPreset();
    static void SetMainCamera(MainCamera* camera);

    void Awake() override;
    static void Reflect(engine::TypeBuilder<QualityManager>& t);

private:
    static inline std::shared_ptr<const QualityLevel> currentQualityLevel;
    static MainCamera* CurrentMainCamera();
    std::vector<std::shared_ptr<const QualityLevel>> presets;
};
