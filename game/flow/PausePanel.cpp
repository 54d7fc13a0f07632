/*
 * Drives the pause menu by swapping UI panels and passing the matching request to the gameplay
 * manager. Resuming releases the pause, leaving restarts the run, and the settings screen is a
 * detour that keeps time held throughout.
 */
#include "game/flow/PausePanel.h"

#include "game/flow/GameplayManager.h"
#include "game/flow/MenuSound.h"

using namespace engine;

void PausePanel::Reflect(TypeBuilder<PausePanel>& t) {
    t.Field("GameplayUI", &PausePanel::GameplayUI);
    t.Field("MainMenuPanel", &PausePanel::MainMenuPanel);
    t.Field("settingsPanel", &PausePanel::settingsPanel);
    t.Field("buttons", &PausePanel::buttons);
    t.Field("thisUiPanel", &PausePanel::thisUiPanel);
    t.Method("ResumeGame", &PausePanel::ResumeGame);
    t.Method("OpenSettings", &PausePanel::OpenSettings);
    t.Method("CloseSettings", &PausePanel::CloseSettings);
    t.Method("ExitToMenu", &PausePanel::ExitToMenu);
}

void PausePanel::ResumeGame() {
    if (GameplayManager* gm = GameplayManager::Instance()) gm->UnpauseGame();
    if (UiPanel* p = GameplayUI.Get()) p->Open();
    if (UiPanel* p = thisUiPanel.Get()) p->Close();
    PlayMenuSelect();
}

void PausePanel::OpenSettings() {
    GameplayManager* gm = GameplayManager::Instance();
    // Saved before the camera moves, since SetToCameraPose overwrites the current pose and
    // CloseSettings needs the old one.
    camPose = gm ? gm->CurrentCameraPose() : GameplayManager::PausePose;
    if (gm) gm->SetToCameraPose(GameplayManager::SettingsPose);
    // The close action holds a handle, not a raw pointer, so it does nothing if this component is
    // gone by then.
    if (UiPanel* p = settingsPanel.Get()) p->Open([self = Handle<PausePanel>(this)] {
            if (PausePanel* pause = self.Get()) pause->CloseSettings();
        });
    if (UiPanel* p = buttons.Get()) p->Close();
    PlayMenuSelect();
}

void PausePanel::CloseSettings() {
    if (UiPanel* p = buttons.Get()) p->Open();
    if (GameplayManager* gm = GameplayManager::Instance()) gm->SetToCameraPose(camPose);
    PlayMenuSelect();
}

void PausePanel::ExitToMenu() {
    if (UiPanel* p = MainMenuPanel.Get()) p->Open();
    if (UiPanel* p = thisUiPanel.Get()) p->Close();
    // Restart also releases the pause hold and puts the camera at the menu pose.
    if (GameplayManager* gm = GameplayManager::Instance()) gm->Restart();
    PlayMenuSelect();
}

GRUTH_COMPONENT(PausePanel);
