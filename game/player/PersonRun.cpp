#include "game/player/PersonRun.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/flow/GameplayManager.h"
#include "game/player/Player.h"

using namespace engine;

namespace {
// A jump of more than this in one frame is the player being put back, not running.
constexpr float TeleportDistance = 2;
}  // namespace

void PersonRun::Reflect(TypeBuilder<PersonRun>& t) { t.Field("Source", &PersonRun::Source); }

float PersonRun::StepVolume(float volume, float speed) { return speed >= MovingSpeed ? volume : 0; }

float PersonRun::StepPace(float speed) { return std::clamp(speed / RunSpeed, MinPace, MaxPace); }

void PersonRun::Start() {
    PausableCue::Start();
    if (AudioSource* s = Source.Get()) s->Volume = 0;
}

void PersonRun::MeasureSpeed() {
    Vector3 pos = GetTransform().Position();
    float dt = Time::DeltaTime();
    if (measured && dt > 0) {
        Vector3 step = pos - lastPos;
        step.y = 0;
        float d = step.Magnitude();
        float now = d > TeleportDistance ? 0 : d / dt;
        speed += (now - speed) * std::min(1.0f, dt / SpeedSmoothing);
    }
    lastPos = pos;
    measured = true;
}

void PersonRun::Update() {
    GameplayManager* gm = GameplayManager::Instance();
    ::Player* player = gm ? gm->Player.Get() : nullptr;
    MeasureSpeed();
    if (!FollowPause(player && player->dead)) return;
    AudioSource* s = Source.Get();
    if (!s) return;
    // `level` (0 to 1) fades the steps in and out; the game's volume applies at once.
    float target = StepVolume(1, speed);
    float step = Time::DeltaTime() / FadeTime;
    level = target > level ? std::min(target, level + step) : std::max(target, level - step);
    s->Volume = GameVolume() * level;
    s->Pitch = StepPace(speed);
}

GRUTH_COMPONENT(PersonRun);
