#pragma once
// The game's scenes; each enumerator's name is its scene's name.
#include <string>

#include "engine/core/Component.h"

namespace Studio::Loader {

class SceneNamesUtility : public engine::Component {
public:
    enum class Scenes { FirstScene = 0, MainGameScene = 1, MainLocation = 2, TestGraphicScene = 3 };
    static std::string NameOf(Scenes scene);
};

}  // namespace Studio::Loader
