#pragma once
// The heartbeat that grows louder as the nearest enemy comes near (the roster's;
// the scene's `Gruth` while the roster holds none): the volume asked of the
// source is the game's volume times Gain times (Range - distance), silent at
// Range units and beyond (the source plays a volume above 1 at full loudness).
// The defaults (Range 15, Gain 1) reach full loudness almost anywhere within
// Range; the game scene sets numbers that make the beat grow over the whole
// approach (see tools/services_ui.py). Its object's position is the listening
// point.
#include "game/player/PausableCue.h"

class Gruth;

class HeartBeating : public PausableCue {
public:
    static constexpr float HeartRange = 15;

    engine::Handle<::Gruth> Gruth;
    float Range = HeartRange;
    float Gain = 1;

    // The volume asked of the source at distance d with the game's volume.
    static float VolumeAt(float volume, float d, float range = HeartRange, float gain = 1);
    // How near Gruth is on this heart's scale: 0 silent, 1 at the game's full volume (and beyond, closer).
    float Closeness() const { return closeness; }

    void Update() override;
    static void Reflect(engine::TypeBuilder<HeartBeating>& t);

private:
    float closeness = 0;
};
