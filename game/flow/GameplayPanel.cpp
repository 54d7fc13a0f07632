/*
 * Joins the in-game buttons to the run flow. It subscribes to the gameplay manager's state
 * changes, which show and hide the spray button, while presses go the other way: pausing, opening
 * the shop or reviving the player through the manager. Panels and managers are looked up at each
 * use, and a missing one just skips its step.
 */
#include "game/flow/GameplayPanel.h"

#include "game/ads/AdMobManager.h"
#include "game/enemy/EnemyRoster.h"
#include "game/flow/GameplayManager.h"
#include "game/flow/MainMenu.h"
#include "game/flow/PausePanel.h"
#include "game/items/ItemManager.h"
#include "game/player/Player.h"

using RunState = GameplayManager::RunState;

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

void GameplayPanel::Awake() {
    RegisterInstance();
    FollowRun();
}

// The HUD may wake before the run flow in a load; by its first frame both are there.
void GameplayPanel::Start() { FollowRun(); }

void GameplayPanel::FollowRun() {
    GameplayManager* gm = GameplayManager::Instance();
    // Awake and Start both come here; remembering the manager already followed keeps a second
    // handler from being added, which would run each reaction twice.
    if (!gm || followed.Get() == gm) return;
    followed = gm;
    gm->StateChanged.Add(this, [this](RunState s) {
        if (s == RunState::SprayWindow) StartGas();
        if (s == RunState::DyingFade) HideGas();
    });
}

void GameplayPanel::Pause() {
    if (GameplayManager* gm = GameplayManager::Instance()) gm->PauseGame();
    if (::PausePanel* p = PausePanel.Get()) p->Owner().SetActive(true);
    Owner().SetActive(false);
    if (AdMobManager* ads = AdMobManager::Instance()) ads->ShowInterstitial();
}

// Only the HUD is hidden here: OpenShopGame does the pausing, and MainMenu::CloseShopGame switches
// this object back on.
void GameplayPanel::OnShop() {
    Owner().SetActive(false);
    if (MainMenu* m = mainMenu.Get()) m->OpenShopGame();
}

void GameplayPanel::OnGas() {
    if (ItemManager* items = ItemManager::Instance())
        if (Item* spray = items->GetItem(ItemManager::ItemType::Spray)) items->DeleteItem(spray);
    // The enemy whose blow landed; pressed without one, every enemy there is.
    auto spray = [](Enemy& e) {
        e.Stun(SprayStun);
        e.ReturnInGame();
    };
    if (Enemy* attacker = EnemyRoster::Attacker()) spray(*attacker);
    else
        EnemyRoster::ForEach([&spray](Enemy& e) {
            // The roster can hold enemies that are not in the level, and this fallback leaves
            // those alone.
            if (e.InLevel()) spray(e);
        });
    GameplayManager* gm = GameplayManager::Instance();
    if (::Player* p = gm ? gm->Player.Get() : nullptr) p->Reanimation();
    // Comes after Reanimation because Revived enters Running and raises StateChanged, so its
    // listeners run once the player has been brought back.
    if (gm) gm->Revived();
}

void GameplayPanel::StartGas() {
    if (GameObject* b = gasButton.Get()) b->SetActive(true);
}

void GameplayPanel::HideGas() {
    if (GameObject* b = gasButton.Get()) b->SetActive(false);
}

void GameplayPanel::ShowMainText() {
    if (GameObject* t = mainText.Get()) t->SetActive(true);
    // The delay is in game time, so a pause also holds the countdown.
    Invoke(&GameplayPanel::HideMainText, MainTextTime);
}

void GameplayPanel::HideMainText() {
    if (GameObject* t = mainText.Get()) t->SetActive(false);
}

GRUTH_COMPONENT(GameplayPanel);
