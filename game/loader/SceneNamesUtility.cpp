#include "game/loader/SceneNamesUtility.h"

#include "engine/core/Reflection.h"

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

GRUTH_COMPONENT(SceneNamesUtility);

}  // namespace Studio::Loader
