#pragma once
// The game scene's cast on a flat floor (player, camera, Gruth, controls,
// the gameplay manager and its panels, the sound manager), stepped headless.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "game/enemy/Gruth.h"
#include "game/flow/GameplayManager.h"
#include "game/items/ItemManager.h"
#include "game/items/PlainItems.h"
#include "game/player/Player.h"
#include "game/settings/SoundManager.h"
#include "tests/support/GameServices.h"

namespace game_testing {

class Arena : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::AddGameServices(env);
        engine::Time::SetTimeScale(1);
        ASSERT_NE(env.Load(SceneName()), nullptr);
        env.Frames(1);
        player = Player::Instance();
        manager = GameplayManager::Instance();
        gruth = manager->Gruth.Get();
        ASSERT_TRUE(player && manager && gruth);
    }
    // The arena's scene; a variant (more of the cast) overrides it.
    virtual const char* SceneName() const { return "Arena"; }
    // The player takes the scene's spray into the inventory.
    void GiveSpray() {
        auto* spray = testing_support::FindObject(W(), "Spray")->GetComponent<SprayItem>();
        ItemManager::Instance()->TryTakeItem(spray);
        ASSERT_TRUE(Player::CarriesSpray());
    }

    engine::World& W() { return env.World(); }
    engine::GameObject& Find(const char* name) { return *W().Find(name); }
    engine::Transform& Camera() { return manager->mainCamera->GetTransform(); }
    engine::Joystick& Stick() { return *player->Joystick; }
    // The clip the shared source plays now, or "".
    std::string SharedSound() {
        engine::AudioSource* s = SoundManager::Instance()->defaultSource.Get();
        return s && s->IsPlaying() && s->Clip ? s->Clip->Path().path : std::string();
    }
    // Runs frames until `done` holds; the number of frames it took, or -1.
    template <typename F>
    int FramesUntil(F done, int limit = 1000) {
        return env.FramesUntil(done, limit);
    }
    // Puts the player `distance` metres in front of Gruth (along Gruth's facing).
    void PlacePlayerAhead(float distance) {
        engine::Transform& g = gruth->GetTransform();
        player->GetTransform().SetPosition(g.Position() + g.Forward() * distance);
    }

    testing_support::TestEngine env{testing_support::FixturePath("game")};
    Player* player = nullptr;
    GameplayManager* manager = nullptr;
    Gruth* gruth = nullptr;
};

}  // namespace game_testing
