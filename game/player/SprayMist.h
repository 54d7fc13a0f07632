#pragma once
// The spray going off in Gruth's face: when Gruth is stunned, a hiss and a
// pale cloud over the view that thins out over MistTime seconds of game time.
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"

class Gruth;

class SprayMist : public engine::Component {
public:
    static constexpr float MistTime = 1.6f;

    engine::Handle<::Gruth> Gruth;
    engine::Handle<engine::Image> image;
    engine::Handle<engine::AudioSource> hiss;
    float MaxAlpha = 0.7f;

    // The cloud's alpha `t` seconds after the spray: thick at once, then thinning out.
    static float AlphaAt(float maxAlpha, float t);

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<SprayMist>& t);

private:
    bool stunned = false;
    float since = 1e9f;
};
