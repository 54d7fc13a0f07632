/*
 * Works out each frame what should be heard and sets the sources to match. Update reads the run,
 * pause, video and player state, drives the menu theme, lets FollowChase fire the cues, and then
 * fades the room beds under the resulting duck. FollowChase has to come before the duck, because
 * it starts and stops the calm bed that the duck depends on. The fades are kept apart from the
 * sources and run on unscaled time, so they go on moving while the game is paused.
 */
#include "game/settings/Soundscape.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "game/enemy/EnemyRoster.h"
#include "game/enemy/Gruth.h"
#include "game/flow/GameplayManager.h"
#include "game/flow/VideoManager.h"
#include "game/player/PausableCue.h"
#include "game/player/Player.h"
#include "game/settings/SoundManager.h"

using namespace engine;

void Soundscape::Reflect(TypeBuilder<Soundscape>& t) {
    t.Field("Gruth", &Soundscape::Gruth);
    t.Field("menuMusic", &Soundscape::menuMusic);
    t.Field("rooms", &Soundscape::rooms);
    t.Field("outsideBed", &Soundscape::outsideBed);
    t.Field("chaseSting", &Soundscape::chaseSting);
    t.Field("calmBed", &Soundscape::calmBed);
    t.Field("MenuLevel", &Soundscape::MenuLevel).Range(0, 1);
    t.Field("BedLevel", &Soundscape::BedLevel).Range(0, 1);
    t.Field("StingLevel", &Soundscape::StingLevel).Range(0, 1);
    t.Field("CalmLevel", &Soundscape::CalmLevel).Range(0, 1);
}

int Soundscape::RoomAt(Vector3 point) const {
    for (size_t i = 0; i < rooms.size(); ++i) {
        const AudioSource* s = rooms[i].Get();
        if (!s) continue;
        const Transform& box = s->GetTransform();
        // Half the scale is the box's reach from its centre: a scale of 8 reaches 4 either way,
        // the edge included. The test is along the world axes and ignores the object's rotation.
        Vector3 half = box.LocalScale() * 0.5f;
        Vector3 d = point - box.Position();
        if (std::abs(d.x) <= half.x && std::abs(d.y) <= half.y && std::abs(d.z) <= half.z) return static_cast<int>(i);
    }
    return -1;
}

std::vector<AudioSource*> Soundscape::Beds() const {
    std::vector<AudioSource*> beds;
    // Empty handles stay in as nulls, so that index i means the same bed here, in rooms and in
    // bedFades; the outside bed comes last.
    for (const Handle<AudioSource>& r : rooms) beds.push_back(r.Get());
    beds.push_back(outsideBed.Get());
    return beds;
}

void Soundscape::Start() {
    for (AudioSource* s : Beds())
        if (s) s->Volume = 0;
    for (AudioSource* s : {menuMusic.Get(), chaseSting.Get(), calmBed.Get()})
        if (s) s->Volume = 0;
}

// Fades `fade` towards `target` at `rate` a second; a looping bed starts when it becomes audible
// and stops once it has faded out, so silent beds hold no voice.
void Soundscape::Drive(AudioSource* s, float& fade, float target, float rate, float gain) {
    float dt = Time::UnscaledDeltaTime();
    // Clamping to the target prevents overshoot. At a rate of 1 / 1.5 and a dt of 0.03 the step is
    // 0.02, so going from 0 to 1 takes 50 frames, or 1.5 seconds. The fade moves even when there
    // is no source.
    fade = target > fade ? std::min(target, fade + rate * dt) : std::max(target, fade - rate * dt);
    if (!s) return;
    if (fade > 0 && !s->IsPlaying()) s->Play();
    if (fade <= 0 && s->IsPlaying()) s->Stop();
    s->Volume = gain * fade;
}

void Soundscape::Update() {
    SoundManager* sm = SoundManager::Instance();
    float volume = sm ? sm->GetVolume() : SoundManager::DefaultVolume;
    GameplayManager* gm = GameplayManager::Instance();
    VideoManager* videos = VideoManager::Instance();
    bool inRun = gm && gm->GameRunning();
    bool paused = Time::TimeScale() < PausableCue::PauseThreshold;
    bool video = videos && (videos->IntroPlaying() || videos->EndingPlaying());
    ::Player* player = gm ? gm->Player.Get() : nullptr;
    Vector3 at = player ? player->GetTransform().Position() : Vector3{};
    // Gates the cues: no sting, laugh or "he is near" outside a run, during a pause or once the
    // player is dead.
    bool live = inRun && !paused && player && !player->dead;

    // With no gameplay manager inRun is false, so the theme plays then too unless a video is on.
    Drive(menuMusic.Get(), menuFade, !inRun && !video ? 1.0f : 0.0f, 1 / BedFade, volume * MenuLevel);

    bool chasing = FollowChase(live, at, Time::UnscaledDeltaTime());
    AudioSource* calm = calmBed.Get();
    bool calming = calm && calm->IsPlaying();
    float duckTarget = chasing || calming ? ChaseDuck : 1.0f;
    float dt = Time::UnscaledDeltaTime();
    // The same stepping as in Drive, but for a bare factor: ducking from 1 to 0.35 takes 0.65 *
    // 1.5, just under a second.
    duckFade = duckTarget > duckFade ? std::min(duckTarget, duckFade + dt / BedFade)
                                     : std::max(duckTarget, duckFade - dt / BedFade);

    std::vector<AudioSource*> beds = Beds();
    // Fades already under way keep their values; new slots start silent.
    bedFades.resize(beds.size(), 0);
    int room = RoomAt(at);
    // Outside every room the last slot is heard: with 3 rooms there are 4 beds, and -1 becomes
    // index 3.
    size_t heard = room < 0 ? beds.size() - 1 : static_cast<size_t>(room);
    for (size_t i = 0; i < beds.size(); ++i) {
        float target = inRun && !paused && i == heard ? 1.0f : 0.0f;
        // Going into a pause fades at 5 a second, coming back at about 0.67.
        float rate = paused ? 1 / PauseFade : 1 / BedFade;
        Drive(beds[i], bedFades[i], target, rate, volume * BedLevel * duckFade);
    }
    // The one-shots keep their place while paused, unheard.
    float shots = paused || !inRun ? 0.0f : 1.0f;
    if (AudioSource* s = chaseSting.Get()) s->Volume = volume * StingLevel * shots;
    if (calm) calm->Volume = volume * CalmLevel * shots;
}

std::vector<Enemy*> Soundscape::Heard() const {
    std::vector<Enemy*> heard;
    // One not yet in the level makes no sound.
    EnemyRoster::ForEach([&heard](Enemy& e) {
        if (e.InLevel()) heard.push_back(&e);
    });
    if (EnemyRoster::Count() == 0 && Gruth && Gruth->InLevel()) heard.push_back(Gruth.Get());
    return heard;
}

bool Soundscape::FollowChase(bool live, Vector3 player, float dt) {
    using State = Gruth::GruthState;
    std::vector<Enemy*> heard = Heard();
    // The wait between cues runs down only in live play, so a pause does not use it up.
    nearTimer = std::max(0.0f, nearTimer - (live ? dt : 0));
    SoundManager* sm = SoundManager::Instance();
    bool chasing = false;
    bool stung = false;
    std::vector<Followed> now;
    for (Enemy* e : heard) {
        auto* g = dynamic_cast<::Gruth*>(e);
        if (!g) continue;
        State state = g->CurrentState();
        // A Gruth not followed last frame counts as idle, so one that first appears already
        // running still sets off the sting.
        State last = State::Idle;
        for (const Followed& f : followed)
            if (f.gruth.Get() == g) last = static_cast<State>(f.state);
        // Recorded even when not live, so a chase that began during a pause is not announced late
        // when play resumes.
        now.push_back({g, static_cast<int>(state)});
        chasing = chasing || state == State::Run || state == State::Attack;
        if (!live) continue;
        // One sting however many start together; each that gives up laughs where it stands.
        if (last != State::Run && state == State::Run && !stung) {
            stung = true;
            if (AudioSource* s = chaseSting.Get()) s->Play();
            if (AudioSource* s = calmBed.Get()) s->Stop();
        }
        // Run to Attack is still the chase and brings no laugh.
        if (last == State::Run && (state == State::Walk || state == State::Idle)) {
            if (sm) sm->PlaySoundAtPoint(g->GetTransform().Position(), SoundManager::SoundType::Laugh);
            if (AudioSource* s = calmBed.Get()) s->Play();
        }
    }
    // Replacing the list forgets any Gruth no longer heard.
    followed = std::move(now);
    if (!live) return chasing;
    // "He is near" follows the nearest enemy, whichever it is.
    float d = std::numeric_limits<float>::infinity();
    // With no enemy the distance stays infinite, which re-arms the cue below.
    for (Enemy* e : heard) d = std::min(d, (e->GetTransform().Position() - player).Magnitude());
    // Said at 5.9 m, the cue re-arms beyond 10 m. An enemy back at 5 m after 12 seconds still has
    // to wait out the other 8, and is announced then if it is still within 6 m.
    if (d > NearDistance + NearRearm) nearSaid = false;
    if (!nearSaid && d < NearDistance && nearTimer <= 0) {
        nearSaid = true;
        nearTimer = NearPeriod;
        if (sm) sm->PlaySound(SoundManager::SoundType::HeIsNear);
    }
    return chasing;
}

GRUTH_COMPONENT(Soundscape);
