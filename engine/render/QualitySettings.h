#pragma once
// The engine's graphics quality level: an index into the table of levels.
// The renderer listens for changes and applies what a level costs.
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class QualitySettings {
public:
    static int GetQualityLevel();
    // Out-of-range levels are clamped to the table. `applyExpensiveChanges`:
    // rebuild what costs time to change (shadow maps, multisampling) now.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static int LevelCount();
    static const std::vector<std::string>& Names();
    static void SetNames(std::vector<std::string> names);
    // Raised after the level changed: (new level, apply expensive changes now).
    static Event<int, bool>& Changed();
};

}  // namespace engine
