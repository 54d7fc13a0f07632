#pragma once
// The run controller of the game scene, and the run's timeline in one place:
//
//   Menu -> Intro -> Running -> AttackLanded | SprayWindow -> DyingFade -> DeadWindow
//                       ^                          |  (the spray)                |
//                       +--------------------------+                            |
//   Running -> Ending;  any state -> Restart -> Menu  <-------------------------+
//
// Each state asks for its time scale (0 in the menu and the intro, 1 from the
// run's start to its end), and only the run flow sets it; a pause and the
// device going offline hold time at 0 on top of it (TimeHolds.h), so when a
// hold goes, the scale of the state the game is in now applies. The manager
// also remembers where the player stands at the start, moves the one main
// camera between the player's eyes and the menu poses, and plays the death
// screen (damage overlay and a fade to black that opens the dead window).
// Enemies are reached through the roster (EnemyRoster); an enemy reports its
// landed blow there, and the manager takes the player's death from there.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneInstance.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"

class Player;
class Gruth;
class Enemy;

class GameplayManager : public engine::Component, public engine::SceneInstance<GameplayManager> {
public:
    // Indices into CameraPoses that the game uses; OnPlayer puts the camera at the player's eyes.
    static constexpr int OnPlayer = -1;
    static constexpr int PausePose = 1;
    static constexpr int SettingsPose = 2;
    static constexpr int MenuPose = 3;  // the main menu's backdrop, also the shop's

    enum class RunState : int32_t { Menu, Intro, Running, AttackLanded, SprayWindow, DyingFade, DeadWindow, Ending };
    // The time scale a state asks for.
    static float TimeScaleOf(RunState state);

    engine::Handle<engine::Camera> mainCamera;
    engine::Handle<engine::Transform> playerCameraPos;
    std::vector<engine::Handle<engine::Transform>> CameraPoses;
    engine::Handle<::Player> Player;
    engine::Handle<::Gruth> Gruth;
    engine::Handle<engine::GameObject> deadPanel;
    engine::Handle<engine::GameObject> gameplayUI;
    engine::Handle<engine::Image> damagePanel;
    engine::Handle<engine::Image> darkPanel;

    bool GameRunning() const { return gameRunning; }
    int CurrentCameraPose() const { return currentCameraPose; }
    RunState State() const { return state; }
    bool Paused() const;
    // Raised on every change of state, after the state's own steps (the HUD follows it).
    engine::Event<RunState> StateChanged;

    void StartGame();
    void Restart();
    void PauseGame();
    void UnpauseGame();
    void SetToCameraPose(int pose);
    void ShowDamagePanel();
    // The intro plays (the run starts when it ends).
    void IntroStarted();
    // The spray has saved the player: the run goes on.
    void Revived();
    // The end zone's ending plays.
    void EndingStarted();

    void Awake() override;
    void Start() override;
    static void Reflect(engine::TypeBuilder<GameplayManager>& t);

private:
    void ResetCamera();
    void PutCameraUnder(engine::Transform* mount);
    engine::Routine HideDamagePanel();
    void Enter(RunState next);
    void OnAttackLanded(Enemy& enemy);

    engine::Vector3 playerStartPos;
    engine::Quaternion playerStartRot;
    int currentCameraPose = OnPlayer;
    RunState state = RunState::Menu;
    bool gameRunning = false;
};
