#include "game/loader/FirstSceneLoader.h"

#include "engine/core/Log.h"
#include "game/loader/SceneNamesUtility.h"
#include "game/settings/QualityManager.h"

using namespace engine;

namespace Studio::Loader {

void FirstSceneLoader::Reflect(TypeBuilder<FirstSceneLoader>& t) { t.Field("sceneLoader", &FirstSceneLoader::sceneLoader); }

void FirstSceneLoader::Start() {
    SceneLoader* loader = sceneLoader.Get();
    if (!loader) {
        Log::Error("FirstSceneLoader has no scene loader");
        return;
    }
    using S = SceneNamesUtility::Scenes;
    loader->LoadScene(SceneNamesUtility::NameOf(S::MainLocation), LoadSceneMode::Single);
    if (QualityManager::HaveDefaultPreset()) {
        loader->LoadScene(SceneNamesUtility::NameOf(S::MainGameScene), LoadSceneMode::Additive);
        return;
    }
    loader->LoadScene(SceneNamesUtility::NameOf(S::TestGraphicScene), LoadSceneMode::Additive);
    loader->MakePause(1);
}

GRUTH_COMPONENT(FirstSceneLoader);

}  // namespace Studio::Loader
