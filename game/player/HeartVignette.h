#pragma once
// A dark rim over the view that closes in with the heartbeat: its alpha is
// MaxAlpha times how near Gruth is on the heart's scale, and it swells a
// little on each beat. Hidden outside a run and while the game is paused.
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"

class HeartBeating;

class HeartVignette : public engine::Component {
public:
    // The clip's two beats ("lub" at its start, "dub" DubAt seconds in) and how long each swell lasts.
    static constexpr float DubAt = 0.22f;
    static constexpr float SwellTime = 0.12f;

    engine::Handle<HeartBeating> heart;
    engine::Handle<engine::Image> image;
    float MaxAlpha = 0.6f;

    // The rim's alpha at `closeness` (HeartBeating::Closeness) `beat` seconds into the heartbeat's clip.
    static float AlphaAt(float maxAlpha, float closeness, float beat);

    void Update() override;
    static void Reflect(engine::TypeBuilder<HeartVignette>& t);
};
