#pragma once
// The game's scenes; each enumerator's name is its scene's name.
#include <string>

namespace Studio::Loader {

// Only a holder of the enumeration: no scene carries it, so it is no component.
class SceneNamesUtility {
public:
    enum class Scenes { FirstScene = 0, MainGameScene = 1, MainLocation = 2, TestGraphicScene = 3 };
    static std::string NameOf(Scenes scene);
};

}  // namespace Studio::Loader
