#pragma once
// Every video of the game: the intro between the main menu's start and the
// run (skippable), and the ending videos, whose end takes the game back to
// the main menu with the run reset. Videos play on real time, so they run
// while the time scale is 0. B and N play endings 0 and 1 at any time.
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/SceneInstance.h"
#include "engine/video/VideoPlayer.h"
#include "game/flow/UiPanel.h"

class VideoManager : public engine::Component, public engine::SceneInstance<VideoManager> {
public:
    engine::Handle<engine::GameObject> videoPanel;
    std::vector<engine::Handle<engine::VideoPlayer>> video;
    engine::Handle<engine::VideoPlayer> VideoIntro;
    engine::Handle<engine::GameObject> buttonSkip;
    engine::Handle<UiPanel> MainMenuPanel;
    engine::Handle<UiPanel> GamePlayPanel;

    void PlayIntro();
    void OnSkipIntro();
    void Play(int index);

    // Whether the intro or an ending is on (its end handler is waiting).
    bool IntroPlaying() const { return introSubscription != 0; }
    bool EndingPlaying() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<VideoManager>& t);

private:
    void EndVideoIntro(engine::VideoPlayer& source);
    void EndVideo(engine::VideoPlayer& source);

    int introSubscription = 0;
    std::vector<int> endingSubscriptions;  // per entry of `video`; 0 while not subscribed
};
