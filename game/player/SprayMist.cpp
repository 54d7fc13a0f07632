/*
 * Compares Gruth's state with last frame's and, on the frame it turns to Stun, sets the timer to
 * zero and plays the hiss. From then on the timer alone drives the image's alpha, so the cloud
 * finishes thinning even if the stun ends sooner.
 */
#include "game/player/SprayMist.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "game/enemy/Gruth.h"
#include "game/settings/SoundManager.h"

using namespace engine;

void SprayMist::Reflect(TypeBuilder<SprayMist>& t) {
    t.Field("Gruth", &SprayMist::Gruth);
    t.Field("image", &SprayMist::image);
    t.Field("hiss", &SprayMist::hiss);
    t.Field("MaxAlpha", &SprayMist::MaxAlpha).Range(0, 1);
}

float SprayMist::AlphaAt(float maxAlpha, float t) {
    if (t < 0 || t >= MistTime) return 0;
    float x = t / MistTime;
    // Falls with the square of the time left: with maxAlpha 0.7, halfway at 0.8 s gives 0.7 * 0.5
    // * 0.5 = 0.175.
    return maxAlpha * (1 - x) * (1 - x);
}

void SprayMist::Start() {
    if (Image* img = image.Get()) img->Color.a = 0;
}

void SprayMist::Update() {
    bool now = Gruth && Gruth->CurrentState() == Gruth::GruthState::Stun;
    // Only the change into Stun counts; a stun that lasts must not restart the cloud every frame.
    if (now && !stunned) {
        since = 0;
        if (AudioSource* s = hiss.Get()) {
            SoundManager* sm = SoundManager::Instance();
            s->Volume = sm ? sm->GetVolume() : SoundManager::DefaultVolume;
            s->Play();
        }
    } else {
        since += Time::DeltaTime();
    }
    stunned = now;
    if (Image* img = image.Get()) img->Color.a = AlphaAt(MaxAlpha, since);
}

GRUTH_COMPONENT(SprayMist);
