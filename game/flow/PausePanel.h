#pragma once
// The pause menu: resume, the settings screen (which comes back to the pause
// pose) and the exit to the main menu, which resets the run.
#include "engine/core/Reflection.h"
#include "game/flow/UiPanel.h"

class PausePanel : public engine::Component {
public:
    engine::Handle<UiPanel> GameplayUI;
    engine::Handle<UiPanel> MainMenuPanel;
    engine::Handle<UiPanel> settingsPanel;
    engine::Handle<UiPanel> buttons;
    engine::Handle<UiPanel> thisUiPanel;

    void ResumeGame();
    void OpenSettings();
    void CloseSettings();
    void ExitToMenu();

    int CamPose() const { return camPose; }

    static void Reflect(engine::TypeBuilder<PausePanel>& t);

private:
    int camPose = 0;
};
