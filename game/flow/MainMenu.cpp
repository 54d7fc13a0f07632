#include "game/flow/MainMenu.h"

#include "engine/core/Engine.h"
#include "engine/platform/Browser.h"
#include "game/ads/AdMobManager.h"
#include "game/flow/GameplayManager.h"
#include "game/flow/GameplayPanel.h"
#include "game/flow/MenuSound.h"
#include "game/flow/RunOptions.h"
#include "game/flow/VideoManager.h"

using namespace engine;

namespace {
void CameraTo(int pose) {
    if (GameplayManager* gm = GameplayManager::Instance()) gm->SetToCameraPose(pose);
}
int CurrentPose() {
    GameplayManager* gm = GameplayManager::Instance();
    return gm ? gm->CurrentCameraPose() : GameplayManager::MenuPose;
}
void OpenPanel(Handle<UiPanel>& p, std::function<void()> action = nullptr) {
    if (UiPanel* panel = p.Get()) panel->Open(std::move(action));
}
void ClosePanel(Handle<UiPanel>& p) {
    if (UiPanel* panel = p.Get()) panel->Close();
}
// The shop's coin top-up needs a rewarded advert on its way.
void PrepareShopAdvert() {
    if (AdMobManager* ads = AdMobManager::Instance()) ads->OpenShop();
}
}  // namespace

void MainMenu::Reflect(TypeBuilder<MainMenu>& t) {
    t.Field("gameplayUI", &MainMenu::gameplayUI);
    t.Field("settingsPanel", &MainMenu::settingsPanel);
    t.Field("shopPanel", &MainMenu::shopPanel);
    t.Field("buttons", &MainMenu::buttons);
    t.Field("thisUiPanel", &MainMenu::thisUiPanel);
    t.Field("addMenuButtons", &MainMenu::addMenuButtons);
    t.Method("OnStartGame", &MainMenu::OnStartGame);
    t.Method("StartGame", &MainMenu::StartGame);
    t.Method("OpenSettings", &MainMenu::OpenSettings);
    t.Method("CloseSettings", &MainMenu::CloseSettings);
    t.Method("OpenShop", &MainMenu::OpenShop);
    t.Method("CloseShop", &MainMenu::CloseShop);
    t.Method("OpenShopGame", &MainMenu::OpenShopGame);
    t.Method("CloseShopGame", &MainMenu::CloseShopGame);
    t.Method("Pause", &MainMenu::Pause);
    t.Method("Exit", &MainMenu::Exit);
    t.Method("OnMoreGames", &MainMenu::OnMoreGames);
    t.Method("OnRateAs", &MainMenu::OnRateAs);
}

void MainMenu::Awake() {
    RegisterInstance();
    pages = StorePages::Load();
}

void MainMenu::OnStartGame() {
    if (VideoManager* v = VideoManager::Instance()) v->PlayIntro();
    else StartGame();  // a scene without videos starts at once
}

void MainMenu::StartGame() {
    if (GameplayManager* gm = GameplayManager::Instance()) gm->StartGame();
    OpenPanel(gameplayUI);
    ClosePanel(thisUiPanel);
    ClosePanel(settingsPanel);
    PlayMenuSelect();
    if (GameplayPanel* hud = GameplayPanel::Instance()) hud->ShowMainText();
}

void MainMenu::OpenSettings() {
    OpenMenuScreen(settingsPanel, GameplayManager::SettingsPose, &MainMenu::CloseSettings);
}

void MainMenu::CloseSettings() { BackFromMenuScreen(); }

void MainMenu::OpenShop() {
    OpenMenuScreen(shopPanel, GameplayManager::MenuPose, &MainMenu::CloseShop);
    PrepareShopAdvert();
}

void MainMenu::CloseShop() { BackFromMenuScreen(); }

// The settings and shop screens opened from the main menu: the menu's buttons make way, and the
// screen's own close brings them and the camera pose back.
void MainMenu::OpenMenuScreen(Handle<UiPanel>& screen, int pose, void (MainMenu::*onClose)()) {
    camPose = CurrentPose();
    CameraTo(pose);
    OpenPanel(screen, [self = Handle<MainMenu>(this), onClose] {
        if (MainMenu* m = self.Get()) (m->*onClose)();
    });
    ClosePanel(buttons);
    ShowAddMenuButtons(false);
    PlayMenuSelect();
}

void MainMenu::BackFromMenuScreen() {
    OpenPanel(buttons);
    ShowAddMenuButtons(true);
    CameraTo(camPose);
    PlayMenuSelect();
}

void MainMenu::OpenShopGame() {
    if (GameplayManager* gm = GameplayManager::Instance()) gm->PauseGame();
    CameraTo(GameplayManager::MenuPose);
    OpenPanel(shopPanel, [self = Handle<MainMenu>(this)] {
        if (MainMenu* m = self.Get()) m->CloseShopGame();
    });
    PlayMenuSelect();
    PrepareShopAdvert();
}

void MainMenu::CloseShopGame() {
    if (GameplayManager* gm = GameplayManager::Instance()) gm->UnpauseGame();
    if (GameplayPanel* hud = GameplayPanel::Instance()) hud->Owner().SetActive(true);
    PlayMenuSelect();
}

void MainMenu::Pause() {
    if (GameplayManager* gm = GameplayManager::Instance()) gm->PauseGame();
    ClosePanel(gameplayUI);
    OpenPanel(thisUiPanel);
    PlayMenuSelect();
}

void MainMenu::Exit() { Application::Quit(); }

void MainMenu::OnMoreGames() {
    if (!pages.moreGames.empty()) Browser::OpenUrl(pages.moreGames);
}

void MainMenu::OnRateAs() {
    if (!pages.rate.empty()) Browser::OpenUrl(pages.rate);
}

void MainMenu::ShowAddMenuButtons(bool isShow) {
    for (Handle<GameObject>& b : addMenuButtons)
        if (GameObject* o = b.Get()) o->SetActive(isShow);
}

// ---------------------------------------------------------------- playing by itself

// With the run's autostart on (tests and the headless demo) it plays as a player would: start from
// the main menu, then skip the intro, each time the menu is up.
void MainMenu::Update() {
    if (run_options::AutoStart()) AutoStartStep();
}

// One step a frame, as a player's taps would come: start in the main menu, then skip the intro.
void MainMenu::AutoStartStep() {
    GameplayManager* gm = GameplayManager::Instance();
    if (!gm || gm->GameRunning()) return;
    VideoManager* v = VideoManager::Instance();
    if (v && v->IntroPlaying()) {
        v->OnSkipIntro();
        return;
    }
    UiPanel* menu = thisUiPanel.Get();
    bool menuUp = !menu || menu->Owner().ActiveInHierarchy();
    bool busy = v && v->EndingPlaying();
    if (menuUp && !busy) OnStartGame();
}

GRUTH_COMPONENT(MainMenu);
