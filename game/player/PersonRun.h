#pragma once
// The running sound at the game's volume, silent while paused or while the
// player is dead (it starts again from the top when the player lives again).
// It is heard only while the player actually moves over the ground: its
// object rides the player, and the speed of that object sets the pace of the
// steps (the clip's two steps fit a run at RunSpeed; crouching plays them
// slower), and standing still, or walking into a wall, fades them out.
#include "game/player/PausableCue.h"

class PersonRun : public PausableCue {
public:
    // Metres a second: below MovingSpeed the player stands; the clip's own pace is a run at RunSpeed.
    static constexpr float MovingSpeed = 0.4f;
    static constexpr float RunSpeed = 5;
    // The pace never drops below MinPace (a crouch at half speed still sounds like steps).
    static constexpr float MinPace = 0.6f;
    static constexpr float MaxPace = 1.2f;
    // Seconds: how fast the measured speed follows the motion, and the steps fade in or out.
    static constexpr float SpeedSmoothing = 0.12f;
    static constexpr float FadeTime = 0.1f;

    // The volume asked of the source at `speed` with the game's volume, and the pitch (the pace).
    static float StepVolume(float volume, float speed);
    static float StepPace(float speed);

    float Speed() const { return speed; }

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<PersonRun>& t);

private:
    void MeasureSpeed();

    engine::Vector3 lastPos;
    bool measured = false;
    float speed = 0;
    float level = 0;
};
