#pragma once
// Plays an AnimatorController on its object's transforms. Parameters are
// addressed by StringToHash(name), worked out once by the caller. The
// animator advances on game time after Update (paused with the time scale):
// it takes the first transition whose conditions hold, cross-fades over the
// transition's duration and writes the local poses of the transforms its
// curves name. Transforms a playing state does not animate are left alone.
//
// A parameter that does not exist, or a setter of the wrong kind, is logged
// once per animator and ignored.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"

namespace engine {

class Transform;

class Animator : public Component {
public:
    AnimatorController Controller;  // set in the scene...
    AssetPath ControllerAsset;      // ...or read from this file, which wins when set
    float Speed = 1;

    static void Reflect(TypeBuilder<Animator>& t) {
        t.Field("Controller", &Animator::Controller);
        t.Field("ControllerAsset", &Animator::ControllerAsset);
        t.Field("Speed", &Animator::Speed).Range(0, 100);
    }

    static int StringToHash(std::string_view name);

    void SetFloat(int id, float value);
    void SetInteger(int id, int value);
    void SetBool(int id, bool value);
    void SetTrigger(int id);
    void ResetTrigger(int id);
    float GetFloat(int id);
    int GetInteger(int id);
    bool GetBool(int id);
    bool HasParameter(int id);

    // The playing state (the one faded from during a transition).
    const std::string& CurrentStateName();
    bool IsInState(std::string_view name) { return CurrentStateName() == name; }
    bool IsInTransition() const { return next >= 0; }
    // Time in the playing state, in clip lengths.
    float NormalizedTime() const;
    // Re-reads the controller and starts again from its default state.
    void Rebuild();
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Param {
        int hash;
        AnimatorParameterType type;
        float value;
    };
    struct Condition {
        int param;  // index, -1: never holds
        AnimatorConditionMode mode;
        float threshold;
    };
    struct Transition {
        int from;  // -1: any state
        int to;
        float duration;
        bool hasExitTime;
        float exitTime;
        bool toSelf;
        std::vector<Condition> conditions;
    };
    struct Binding {
        Handle<Transform> target;
        bool position, rotation, scale;
        Vector3 startPos, startScale;
        Quaternion startRot;
    };
    struct Track {
        int binding;
        const AnimatorCurve* curve;
    };
    struct State {
        std::string name;
        float length;
        float speed;
        bool loop;
        std::vector<Track> tracks;
    };

    void EnsureBuilt();
    Param* Find(int id, AnimatorParameterType wanted, bool setting);
    void Warn(int id, const char* what);
    bool Holds(const Transition& t) const;
    void Enter(int state);
    void Begin(const Transition& t);
    void Apply();

    const AnimatorController* source = nullptr;
    AnimatorController loaded;
    bool built = false;
    std::vector<Param> params;
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::vector<Binding> bindings;
    std::vector<int> warned;
    int current = -1, next = -1;
    float time = 0, nextTime = 0, blend = 0, blendDuration = 0;
};

}  // namespace engine
