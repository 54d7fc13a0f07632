#include "game/flow/GameplayPanel.h"

#include "game/enemy/Gruth.h"
#include "game/flow/GameplayManager.h"
#include "game/flow/MainMenu.h"
#include "game/flow/PausePanel.h"
#include "game/items/ItemManager.h"
#include "game/player/Player.h"

using namespace engine;

void GameplayPanel::Reflect(TypeBuilder<GameplayPanel>& t) {
    t.Field("PausePanel", &GameplayPanel::PausePanel);
    t.Field("gasButton", &GameplayPanel::gasButton);
    t.Field("mainText", &GameplayPanel::mainText);
    t.Field("mainMenu", &GameplayPanel::mainMenu);
    t.Method("Pause", &GameplayPanel::Pause);
    t.Method("OnShop", &GameplayPanel::OnShop);
    t.Method("OnGas", &GameplayPanel::OnGas);
    t.Method("StartGas", &GameplayPanel::StartGas);
    t.Method("HideGas", &GameplayPanel::HideGas);
    t.Method("ShowMainText", &GameplayPanel::ShowMainText);
}

void GameplayPanel::Awake() { RegisterInstance(); }

void GameplayPanel::Pause() {
    if (GameplayManager* gm = GameplayManager::Instance()) gm->PauseGame();
    if (::PausePanel* p = PausePanel.Get()) p->Owner().SetActive(true);
    Owner().SetActive(false);
}

void GameplayPanel::OnShop() {
    Owner().SetActive(false);
    if (MainMenu* m = mainMenu.Get()) m->OpenShopGame();
}

void GameplayPanel::OnGas() {
    if (ItemManager* items = ItemManager::Instance())
        if (Item* spray = items->GetItem(ItemManager::ItemType::Spray)) items->DeleteItem(spray);
    GameplayManager* gm = GameplayManager::Instance();
    if (::Gruth* g = gm ? gm->Gruth.Get() : nullptr) {
        g->Stun(SprayStun);
        g->ReturnInGame();
    }
    if (::Player* p = gm ? gm->Player.Get() : nullptr) p->Reanimation();
}

void GameplayPanel::StartGas() {
    if (GameObject* b = gasButton.Get()) b->SetActive(true);
}

void GameplayPanel::HideGas() {
    if (GameObject* b = gasButton.Get()) b->SetActive(false);
}

void GameplayPanel::ShowMainText() {
    if (GameObject* t = mainText.Get()) t->SetActive(true);
    Invoke(&GameplayPanel::HideMainText, MainTextTime);
}

void GameplayPanel::HideMainText() {
    if (GameObject* t = mainText.Get()) t->SetActive(false);
}

GRUTH_COMPONENT(GameplayPanel);
