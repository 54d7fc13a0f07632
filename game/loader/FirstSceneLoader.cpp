#include "game/loader/FirstSceneLoader.h"

#include "engine/core/Log.h"
#include "engine/render/QualitySettings.h"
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
    // No preset yet: until the benchmark applies its first one the loading screen would draw at the
    // engine's default level, which on a slow machine is the most expensive thing on screen. The
    // cheapest level keeps the gear turning; the benchmark chooses the real one, and until it has,
    // no level is worth drawing every program of once.
    QualitySettings::SetQualityLevel(0, true);
    QualitySettings::SetTrying(true);  // until the benchmark keeps one
    loader->LoadScene(SceneNamesUtility::NameOf(S::TestGraphicScene), LoadSceneMode::Additive);
    loader->MakePause(1);
}

GRUTH_COMPONENT(FirstSceneLoader);

}  // namespace Studio::Loader
