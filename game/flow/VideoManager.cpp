/*
 * Plays the intro and the endings in one shared panel and hands the game on when a video ends.
 * Starting a video subscribes to its LoopPointReached and keeps the id; a nonzero id means that
 * video is on, until its end handler unsubscribes and clears it. The intro leads to
 * MainMenu::StartGame, an ending to the main menu panel and GameplayManager::Restart. Awake sizes
 * the id list to the video list, so it must run before Play, and the video list must keep its
 * length afterwards.
 */
#include "game/flow/VideoManager.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/TouchControls.h"
#include "game/flow/GameplayManager.h"
#include "game/flow/MainMenu.h"
#include "game/player/Player.h"

using namespace engine;

namespace {
void SetShown(Handle<GameObject>& o, bool shown) {
    if (GameObject* g = o.Get()) g->SetActive(shown);
}
// Null when any link is missing: the gameplay manager, the player or the joystick, so callers need
// a single check.
Joystick* PlayerJoystick() {
    GameplayManager* gm = GameplayManager::Instance();
    Player* p = gm ? gm->Player.Get() : nullptr;
    return p ? p->Joystick.Get() : nullptr;
}
}  // namespace

void VideoManager::Reflect(TypeBuilder<VideoManager>& t) {
    t.Field("videoPanel", &VideoManager::videoPanel);
    t.Field("video", &VideoManager::video);
    t.Field("VideoIntro", &VideoManager::VideoIntro);
    t.Field("buttonSkip", &VideoManager::buttonSkip);
    t.Field("MainMenuPanel", &VideoManager::MainMenuPanel);
    t.Field("GamePlayPanel", &VideoManager::GamePlayPanel);
    t.Method("PlayIntro", &VideoManager::PlayIntro);
    t.Method("OnSkipIntro", &VideoManager::OnSkipIntro);
    t.Method("Play", &VideoManager::Play);
}

void VideoManager::Awake() {
    RegisterInstance();
    endingSubscriptions.assign(video.size(), 0);
}

// The handlers capture this, so a video player that outlives the manager must not keep one.
void VideoManager::OnDestroy() {
    if (VideoPlayer* v = VideoIntro.Get(); v && introSubscription) v->LoopPointReached.Remove(introSubscription);
    for (size_t i = 0; i < video.size(); ++i)
        if (VideoPlayer* v = video[i].Get(); v && endingSubscriptions[i]) v->LoopPointReached.Remove(endingSubscriptions[i]);
}

bool VideoManager::EndingPlaying() const {
    for (int id : endingSubscriptions)
        if (id) return true;
    return false;
}

// ---------------------------------------------------------------- the intro

void VideoManager::PlayIntro() {
    VideoPlayer* intro = VideoIntro.Get();
    if (!intro) {
        Log::Error("VideoManager: no intro video; the run starts at once");
        if (MainMenu* m = MainMenu::Instance()) m->StartGame();
        return;
    }
    // A second press while it plays would start the run twice at its end.
    if (introSubscription) return;
    if (GameplayManager* gm = GameplayManager::Instance()) gm->IntroStarted();
    SetShown(videoPanel, true);
    SetShown(buttonSkip, true);
    intro->Owner().SetActive(true);
    intro->Play();
    introSubscription = intro->LoopPointReached.Add(this, [this](VideoPlayer& source) { EndVideoIntro(source); });
}

// Goes through the same handler as the natural end, so a skip also unsubscribes and the run can't
// be started a second time by the video. A press while no intro is on is ignored.
void VideoManager::OnSkipIntro() {
    if (VideoPlayer* intro = VideoIntro.Get(); intro && introSubscription) EndVideoIntro(*intro);
}

void VideoManager::EndVideoIntro(VideoPlayer& source) {
    SetShown(videoPanel, false);
    SetShown(buttonSkip, false);
    source.Owner().SetActive(false);
    // Unsubscribed and cleared before StartGame, so IntroPlaying is already false when the run
    // starts and a later PlayIntro isn't turned away.
    source.LoopPointReached.Remove(introSubscription);
    introSubscription = 0;
    if (MainMenu* m = MainMenu::Instance()) m->StartGame();
}

// ---------------------------------------------------------------- the endings

void VideoManager::Play(int index) {
    // The range is tested before the element is read. With two videos, -1 and 2 are both refused
    // here, and so is an entry whose handle is empty.
    if (index < 0 || static_cast<size_t>(index) >= video.size() || !video[static_cast<size_t>(index)]) {
        Log::Error("VideoManager: no ending video " + std::to_string(index));
        return;
    }
    TouchControls::ResetAllAxes();
    if (Joystick* j = PlayerJoystick()) {
        j->Reset();
        if (j->Enabled()) j->SetEnabled(false);
    }
    if (UiPanel* p = GamePlayPanel.Get()) p->Close();
    if (GameplayManager* gm = GameplayManager::Instance()) gm->EndingStarted();
    SetShown(videoPanel, true);
    size_t i = static_cast<size_t>(index);
    VideoPlayer& v = *video[i];
    v.Owner().SetActive(true);
    v.Play();
    // Asked again while it plays: it goes on, and its end is handled once.
    if (!endingSubscriptions[i]) endingSubscriptions[i] = v.LoopPointReached.Add(this, [this](VideoPlayer& source) { EndVideo(source); });
}

void VideoManager::EndVideo(VideoPlayer& source) {
    SetShown(videoPanel, false);
    source.Owner().SetActive(false);
    // Finds the id that belongs to the ended video. It is cleared before Restart, so this ending
    // no longer counts in EndingPlaying during the reset.
    for (size_t i = 0; i < video.size(); ++i)
        if (video[i].Get() == &source && endingSubscriptions[i]) {
            source.LoopPointReached.Remove(endingSubscriptions[i]);
            endingSubscriptions[i] = 0;
        }
    if (UiPanel* p = MainMenuPanel.Get()) p->Open();
    if (GameplayManager* gm = GameplayManager::Instance()) gm->Restart();
    // Counterpart of the disabling in Play; without it the stick would stay off in the next run.
    if (Joystick* j = PlayerJoystick(); j && !j->Enabled()) j->SetEnabled(true);
}

// ---------------------------------------------------------------- shortcuts

void VideoManager::Update() {
    if (Input::GetKeyDown(Key::B)) Play(0);
    if (Input::GetKeyDown(Key::N)) Play(1);
}

GRUTH_COMPONENT(VideoManager);
