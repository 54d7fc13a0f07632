/*
 * Turns a scene enumerator into its name string; a value outside the four, such as a cast integer,
 * yields the first scene's name.
 */
#include "game/loader/SceneNamesUtility.h"

namespace Studio::Loader {

std::string SceneNamesUtility::NameOf(Scenes scene) {
    switch (scene) {
        case Scenes::FirstScene: return "FirstScene";
        case Scenes::MainGameScene: return "MainGameScene";
        case Scenes::MainLocation: return "MainLocation";
        case Scenes::TestGraphicScene: return "TestGraphicScene";
    }
    return "FirstScene";
}

}  // namespace Studio::Loader
