#pragma once
// For game tests: the services the game runs with, headless (input, UI,
// physics, navigation, animators, null audio, HTTP, adverts that close themselves).
#include <string>
#include <vector>

#include "app/Services.h"
#include "tests/support/TestSupport.h"

namespace testing_support {

inline TestEngine& AddGameServices(TestEngine& env) {
    CommandLine headless;
    headless.headless = true;
    std::vector<std::string> errors;
    InstallServices(env.Get(), headless, errors, nullptr);
    return env;
}

}  // namespace testing_support
