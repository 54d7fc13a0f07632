#pragma once
// The heartbeat that grows louder as Gruth comes near: full loudness close by,
// fading to silence over the last stretch before HeartRange units (the
// source plays a volume above 1 at full loudness). Its object's position is
// the listening point.
#include "game/player/PausableCue.h"

class Gruth;

class HeartBeating : public PausableCue {
public:
    static constexpr float HeartRange = 15;

    engine::Handle<::Gruth> Gruth;

    // The volume asked of the source at distance d with the game's volume.
    static float VolumeAt(float volume, float d);

    void Update() override;
    static void Reflect(engine::TypeBuilder<HeartBeating>& t);
};
