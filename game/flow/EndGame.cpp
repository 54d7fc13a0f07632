#include "game/flow/EndGame.h"

#include "engine/physics/Collider.h"
#include "game/enemy/Gruth.h"
#include "game/flow/GameplayManager.h"
#include "game/flow/VideoManager.h"
#include "game/items/ItemManager.h"

using namespace engine;

void EndGame::Reflect(TypeBuilder<EndGame>& t) { t.Field("videoIndex", &EndGame::videoIndex); }

void EndGame::OnTriggerEnter(Collider& other) {
    if (other.Owner().Name() != "Player") return;
    ItemManager* items = ItemManager::Instance();
    if (!items || !items->IsItem(ItemManager::ItemType::FuelFull)) return;
    if (GameplayManager* gm = GameplayManager::Instance())
        if (::Gruth* g = gm->Gruth.Get()) g->StopGame();
    if (VideoManager* v = VideoManager::Instance()) v->Play(videoIndex);
}

GRUTH_COMPONENT(EndGame);
