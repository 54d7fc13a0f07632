#pragma once
// The boot: before its first frame it queues the game's scenes on the loader,
// and on the first launch (no graphics preset stored yet) the benchmark scene
// and a one-second pause.
#include "engine/core/Reflection.h"
#include "game/loader/SceneLoader.h"

namespace Studio::Loader {

class FirstSceneLoader : public engine::Component {
public:
    engine::Handle<SceneLoader> sceneLoader;
    void Start() override;
    static void Reflect(engine::TypeBuilder<FirstSceneLoader>& t);
};

}  // namespace Studio::Loader
