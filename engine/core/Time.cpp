/*
 * Holds the setters that refuse or clamp values the clock can't use, and the reset to a fresh
 * start.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::SetFixedDeltaTime(float seconds) {
    if (seconds > 0.0001f) fixedDeltaTime = seconds;
}

void Time::SetTimeScale(float scale) { requestedTimeScale = scale < 0 ? 0 : scale; }

void Time::SetMaximumDeltaTime(float seconds) {
    if (seconds > 0) maximumDeltaTime = seconds;
}

// These values repeat the header's initialisers, so change both together.
void Time::Reset() {
    deltaTime = unscaledDeltaTime = 0;
    gameTime = unscaledTime = realtimeSinceStartup = 0;
    fixedDeltaTime = 0.02f;
    requestedTimeScale = 1;
    holds = 0;
    maximumDeltaTime = 0.333f;
    frameCount = 0;
    inFixedStep = false;
}

}  // namespace engine
