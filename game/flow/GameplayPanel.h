#pragma once
// The in-game HUD on the in-game interface's object: pause and shop buttons,
// the spray button that saves the player from Gruth's blow, and the main text
// shown for the first seconds of a run. It follows the run flow: the spray
// button comes up when a blow lands on a player who carries the spray, and
// goes when the death becomes final.
#include "engine/core/Reflection.h"
#include "engine/core/SceneInstance.h"

class PausePanel;
class MainMenu;

class GameplayPanel : public engine::Component, public engine::SceneInstance<GameplayPanel> {
public:
    static constexpr float MainTextTime = 5;  // game seconds
    static constexpr float SprayStun = 3;     // seconds Gruth stands stunned

    engine::Handle<::PausePanel> PausePanel;
    engine::Handle<engine::GameObject> gasButton;
    engine::Handle<engine::GameObject> mainText;
    engine::Handle<MainMenu> mainMenu;

    void Pause();
    void OnShop();
    void OnGas();
    void StartGas();
    void HideGas();
    void ShowMainText();

    void Awake() override;
    void Start() override;
    static void Reflect(engine::TypeBuilder<GameplayPanel>& t);

private:
    void HideMainText();
    void FollowRun();

    engine::Handle<engine::Component> followed;  // the run flow whose states it follows
};
