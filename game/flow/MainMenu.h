#pragma once
// The main menu: start (through the intro), the settings and shop screens
// opened from the menu and from the run, pause, the two store pages and exit.
// The settings and shop screens come back to the camera pose that was current
// when they were opened.
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/SceneInstance.h"
#include "game/flow/StorePages.h"
#include "game/flow/UiPanel.h"

class MainMenu : public engine::Component, public engine::SceneInstance<MainMenu> {
public:
    engine::Handle<UiPanel> gameplayUI;
    engine::Handle<UiPanel> settingsPanel;
    engine::Handle<UiPanel> shopPanel;
    engine::Handle<UiPanel> buttons;
    engine::Handle<UiPanel> thisUiPanel;
    std::vector<engine::Handle<engine::GameObject>> addMenuButtons;

    void OnStartGame();
    void StartGame();
    void OpenSettings();
    void CloseSettings();
    void OpenShop();
    void CloseShop();
    void OpenShopGame();
    void CloseShopGame();
    void Pause();
    void Exit();
    void OnMoreGames();
    void OnRateAs();

    int CamPose() const { return camPose; }

    void Awake() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<MainMenu>& t);

private:
    void ShowAddMenuButtons(bool isShow);
    void OpenMenuScreen(engine::Handle<UiPanel>& screen, int pose, void (MainMenu::*onClose)());
    void BackFromMenuScreen();
    void AutoStartStep();

    int camPose = 0;
    StorePages pages;
};
