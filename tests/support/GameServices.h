#pragma once
// For game tests: the services the game runs with, headless (input, UI,
// physics, navigation, animators, null audio, HTTP, adverts that close themselves).
#include <string>
#include <vector>

#include "app/Services.h"
#include "game/flow/RunOptions.h"
#include "tests/support/TestSupport.h"

namespace testing_support {

// The run's options as InstallServices put them in (a headless command line's); tests set the flags
// they need before the scene loads.
inline RunOptions& Options() { return *RunOptions::Current(); }

inline TestEngine& AddGameServices(TestEngine& env) {
    CommandLine headless;
    headless.headless = true;
    std::vector<std::string> errors;
    InstallServices(env.Get(), headless, errors, nullptr);
    return env;
}

}  // namespace testing_support
