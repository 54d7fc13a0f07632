#pragma once
// One graphics preset, a data asset (assets/presets/*.json):
//   {"qualitySettingsLevel": 2, "viewDistance": 60, "targetFramerate": 30}
#include <memory>
#include <string>

#include "engine/core/Reflection.h"

class QualityLevel {
public:
    int qualitySettingsLevel = 0;
    float viewDistance = 35;
    int targetFramerate = 30;

    int GetLevel() const { return qualitySettingsLevel; }
    float GetViewDistance() const { return viewDistance; }
    int GetTargetFramerate() const { return targetFramerate; }

    // Reads a preset asset; null (and one error line naming the problem) when it cannot.
    static std::shared_ptr<QualityLevel> Load(const engine::AssetPath& path);
    static void Reflect(engine::TypeBuilder<QualityLevel>& t);
};
