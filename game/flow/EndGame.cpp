/*
 * Ends the run when the player enters holding the full fuel item: the enemies are stopped first,
 * then the video starts.
 */
#include "game/flow/EndGame.h"

#include "engine/physics/Collider.h"
#include "game/enemy/EnemyRoster.h"
#include "game/flow/VideoManager.h"
#include "game/items/ItemManager.h"

using namespace engine;

void EndGame::Reflect(TypeBuilder<EndGame>& t) { t.Field("videoIndex", &EndGame::videoIndex); }

void EndGame::OnTriggerEnter(Collider& other) {
    if (other.Owner().Name() != "Player") return;
    ItemManager* items = ItemManager::Instance();
    // Nothing is remembered on refusal, so a later entry is checked afresh.
    if (!items || !items->IsItem(ItemManager::ItemType::FuelFull)) return;
    EnemyRoster::ForEach([](Enemy& e) { e.StopGame(); });
    if (VideoManager* v = VideoManager::Instance()) v->Play(videoIndex);
}

GRUTH_COMPONENT(EndGame);
