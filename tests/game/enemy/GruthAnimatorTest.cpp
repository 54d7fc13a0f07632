// The animator Gruth ships with: the stun has a pose of its own, shown while
// "CurrentState" stays 0, and it hands back to the idle when the stun ends.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/support/TestSupport.h"

using namespace engine;

TEST(GruthAnimator, TheStunIsAPoseOfItsOwnWhileCurrentStateStaysZero) {
    LogCapture logs;
    testing_support::TestEngine env("");
    Assets::SetRoot(GRUTH_ASSETS_DIR);
    GameObject* g = env.World().CreateGameObject("gruth");
    auto* anim = g->AddComponent<Animator>();
    anim->ControllerAsset = {"anim/gruth.json"};
    anim->Rebuild();
    const int state = Animator::StringToHash("CurrentState"), stunned = Animator::StringToHash("Stunned");
    ASSERT_TRUE(anim->HasParameter(stunned)) << "the stun is shown through the bool \"Stunned\"";
    struct Step {
        int currentState;
        bool stunned;
        const char* shown;
    };
    // Walking, stunned (CurrentState 0 as for the idle), then the stun over.
    for (const Step& s : {Step{1, false, "Walk"}, Step{0, true, "Stun"}, Step{0, false, "Idle"}, Step{2, false, "Run"}}) {
        anim->SetInteger(state, s.currentState);
        anim->SetBool(stunned, s.stunned);
        for (int i = 0; i < 40; ++i) anim->Advance(0.02f);
        EXPECT_EQ(anim->CurrentStateName(), s.shown) << "CurrentState " << s.currentState << (s.stunned ? ", stunned" : "");
    }
}
