// A launch whose loading is spread over frames (as a window on the real clock loads) builds
// the game's own scenes over many frames and ends in the very scenes a whole load makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/flow/GameplayManager.h"
#include "game/loader/SceneLoader.h"
#include "tests/support/GameServices.h"

using namespace engine;

namespace {

struct Launch {
    std::vector<std::string> objects;  // scene/object: active, components, position, in each scene's order
    unsigned long buildFrames = 0;
    int framesToMenu = 0;
};

// A later launch (a preset stored) to the main menu, loading spread over `budgetMs` a frame (0: whole).
Launch LaterLaunch(double budgetMs) {
    testing_support::TestEngine env(std::string(GRUTH_ASSETS_DIR) + "/scenes", 0.02);
    testing_support::AddGameServices(env);
    testing_support::Options().layout = 7;
    env.Get().Prefs().SetInt("LastQualityPresetKey", 2);
    env.Get().SetLoadBudget(budgetMs);
    LogCapture log;
    const unsigned long before = env.Get().Scenes().BuildFrames();
    env.Get().Scenes().LoadSceneAsync("FirstScene");
    Launch l;
    using Studio::Loader::SceneLoader;
    auto ready = [] {
        SceneLoader* loader = SceneLoader::Instance();
        return GameplayManager::Instance() && loader && loader->QueuedCount() == 0 && !loader->CurrentProcess() &&
               !SceneManager::Current()->HasPending();
    };
    // Frames run in microseconds headless, so the parse on its thread and the bake take many.
    for (; l.framesToMenu < 1000000 && !ready(); ++l.framesToMenu) env.Frames(1);
    EXPECT_TRUE(ready()) << "budget " << budgetMs;
    env.Frames(5);  // the navigation mesh and whatever the first frames after the load do
    l.buildFrames = env.Get().Scenes().BuildFrames() - before;
    for (Scene* s : env.World().OpenScenes())
        for (const auto& o : s->Objects()) {
            std::string line = s->Name() + "/" + o->Name() + (o->ActiveSelf() ? " on:" : " off:");
            for (const auto& c : o->Components())
                if (c->TypeInfo()) line += " " + c->TypeInfo()->name;
            const Vector3 p = o->GetTransform().Position();
            line += " @" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
            l.objects.push_back(std::move(line));
        }
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
    return l;
}

TEST(SpreadLoading, TheGameScenesBuiltOverManyFramesEndAsAWholeLoadLeavesThem) {
    const Launch whole = LaterLaunch(0);
    const Launch spread = LaterLaunch(0.05);
    EXPECT_EQ(whole.buildFrames, 3u) << "the first scene, the house and the game scene, one frame each";
    EXPECT_GT(spread.buildFrames, 10u) << "the game scene alone has hundreds of objects";
    ASSERT_GT(whole.objects.size(), 500u);
    ASSERT_EQ(spread.objects.size(), whole.objects.size());
    for (size_t i = 0; i < whole.objects.size(); ++i) ASSERT_EQ(spread.objects[i], whole.objects[i]) << "object " << i;
}

}  // namespace
