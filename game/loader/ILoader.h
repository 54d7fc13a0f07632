/*
 * Abstract interface for queueing scene loads and testing processes, so callers need not know the
 * concrete loader type.
 */
#pragma once
#include <string>

#include "engine/core/SceneManager.h"
#include "game/loader/ITestingProcess.h"

namespace Studio::Loader {

class ILoader {
public:
    virtual ~ILoader() = default;
    virtual void LoadScene(const std::string& scene, engine::LoadSceneMode mode) = 0;
    virtual void RegisterTesting(ITestingProcess* process) = 0;
};

}  // namespace Studio::Loader
