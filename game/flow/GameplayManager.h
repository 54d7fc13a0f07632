#pragma once
// The run controller of the game scene: remembers where the player and Gruth
// start, starts, pauses, resumes and restarts a run through the time scale,
// moves the one main camera between the player's eyes and the menu poses, and
// plays the death screen (damage overlay and a fade to black that opens the
// dead window).
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/SceneInstance.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"

class Player;
class Gruth;

class GameplayManager : public engine::Component, public engine::SceneInstance<GameplayManager> {
public:
    // Indices into CameraPoses that the game uses; OnPlayer puts the camera at the player's eyes.
    static constexpr int OnPlayer = -1;
    static constexpr int PausePose = 1;
    static constexpr int SettingsPose = 2;
    static constexpr int MenuPose = 3;  // the main menu's backdrop, also the shop's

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

    void StartGame();
    void Restart();
    void PauseGame();
    void UnpauseGame();
    void SetToCameraPose(int pose);
    void ShowDamagePanel();

    void Awake() override;
    void Start() override;
    static void Reflect(engine::TypeBuilder<GameplayManager>& t);

private:
    void ResetCamera();
    void PutCameraUnder(engine::Transform* mount);
    engine::Routine HideDamagePanel();

    engine::Vector3 playerStartPos;
    engine::Quaternion playerStartRot;
    engine::Vector3 gruthStartPos;
    int currentCameraPose = OnPlayer;
    bool gameRunning = false;
};
