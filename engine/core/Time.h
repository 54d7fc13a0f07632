#pragma once
// Scaled and unscaled time as the frame loop keeps it. Inside a fixed step,
// DeltaTime() is the fixed step length.
//
// The time scale is the one the game asks for (SetTimeScale), unless a hold
// is on: a hold (a reason bit of the caller's, such as a pause or the device
// being offline) keeps the scale at 0 while it lasts, and when the last hold
// goes the scale asked for meanwhile applies. So a hold never has to remember
// a scale, and nobody's release brings back one that is out of date.
namespace engine {

class Time {
public:
    static float DeltaTime() { return inFixedStep ? fixedDeltaTime : deltaTime; }
    static float UnscaledDeltaTime() { return unscaledDeltaTime; }
    static float GameTime() { return static_cast<float>(gameTime); }
    static float UnscaledTime() { return static_cast<float>(unscaledTime); }
    static float RealtimeSinceStartup() { return static_cast<float>(realtimeSinceStartup); }
    static float FixedDeltaTime() { return fixedDeltaTime; }
    static void SetFixedDeltaTime(float seconds);
    static float TimeScale() { return holds ? 0.0f : requestedTimeScale; }
    static void SetTimeScale(float scale);
    // The scale asked for, whatever holds it at 0 now.
    static float RequestedTimeScale() { return requestedTimeScale; }
    static void SetHold(unsigned reason, bool held) { holds = held ? (holds | reason) : (holds & ~reason); }
    static bool Held(unsigned reason) { return (holds & reason) != 0; }
    static float MaximumDeltaTime() { return maximumDeltaTime; }
    static void SetMaximumDeltaTime(float seconds);
    static unsigned long FrameCount() { return frameCount; }
    static bool InFixedStep() { return inFixedStep; }

    // Precise clocks for the loop's own book-keeping.
    static double GameTimeD() { return gameTime; }
    static double UnscaledTimeD() { return unscaledTime; }
    static double RealtimeD() { return realtimeSinceStartup; }

private:
    friend class Engine;
    static void Reset();

    static inline float deltaTime = 0;
    static inline float unscaledDeltaTime = 0;
    static inline double gameTime = 0;
    static inline double unscaledTime = 0;
    static inline double realtimeSinceStartup = 0;
    static inline float fixedDeltaTime = 0.02f;
    static inline float requestedTimeScale = 1;
    static inline unsigned holds = 0;
    static inline float maximumDeltaTime = 0.333f;
    static inline unsigned long frameCount = 0;
    static inline bool inFixedStep = false;
};

}  // namespace engine
