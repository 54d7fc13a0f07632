#include "game/player/PersonRun.h"

#include "game/flow/GameplayManager.h"
#include "game/player/Player.h"

using namespace engine;

void PersonRun::Reflect(TypeBuilder<PersonRun>& t) { t.Field("Source", &PersonRun::Source); }

void PersonRun::Update() {
    GameplayManager* gm = GameplayManager::Instance();
    ::Player* player = gm ? gm->Player.Get() : nullptr;
    if (!FollowPause(player && player->dead)) return;
    if (AudioSource* s = Source.Get()) s->Volume = GameVolume();
}

GRUTH_COMPONENT(PersonRun);
