#pragma once
// The data of an animator: parameters, states that pose child transforms
// with keyframed clips, and transitions on parameter conditions. Scene files
// set it on the Animator itself or point at a JSON file of the same shape:
//
//   {"Parameters": [{"Name": "Opened", "Type": "Bool"}, {"Name": "Reset", "Type": "Trigger"}],
//    "DefaultState": "Closed",
//    "States": [{"Name": "Closed", "Curves": [{"Path": "Lid", "Keys": [{"Rotation": [0, 0, 0]}]}]},
//               {"Name": "Open", "Curves": [{"Path": "Lid", "Keys": [{"Time": 0, "Rotation": [0, 0, 0]},
//                                                                    {"Time": 1, "Rotation": [-100, 0, 0]}]}]}],
//    "Transitions": [{"From": "Closed", "To": "Open", "Duration": 0,
//                     "Conditions": [{"Parameter": "Opened", "Mode": "If"}]},
//                    {"From": "Any", "To": "Closed", "Duration": 0,
//                     "Conditions": [{"Parameter": "Reset", "Mode": "If"}]}]}
//
// A curve's Path names a transform below the animator ("" is its own);
// a single key is a pose. "Any" as From is the any-state: those transitions
// are tried first, and never into the state already playing unless
// CanTransitionToSelf. A trigger stays set until a transition uses it.
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Reflection.h"
#include "engine/core/Vector3.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
template <>
struct EnumNames<AnimatorParameterType> {
    static constexpr const char* names[] = {"Float", "Int", "Bool", "Trigger"};
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
template <>
struct EnumNames<AnimatorConditionMode> {
    static constexpr const char* names[] = {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
};

struct AnimatorParameter {
    std::string Name;
    AnimatorParameterType Type = AnimatorParameterType::Float;
    float Default = 0;  // a bool is true when not 0; an int is rounded
    static void Reflect(TypeBuilder<AnimatorParameter>& t) {
        t.Field("Name", &AnimatorParameter::Name);
        t.Field("Type", &AnimatorParameter::Type);
        t.Field("Default", &AnimatorParameter::Default);
    }
};

struct AnimatorKey {
    float Time = 0;
    Vector3 Position;
    Quaternion Rotation;
    Vector3 Scale{1, 1, 1};
    static void Reflect(TypeBuilder<AnimatorKey>& t) {
        t.Field("Time", &AnimatorKey::Time);
        t.Field("Position", &AnimatorKey::Position);
        t.Field("Rotation", &AnimatorKey::Rotation);
        t.Field("Scale", &AnimatorKey::Scale);
    }
};

// Local position, rotation and/or scale of one transform over time.
struct AnimatorCurve {
    std::string Path;
    bool AnimatePosition = false;
    bool AnimateRotation = true;
    bool AnimateScale = false;
    std::vector<AnimatorKey> Keys;
    static void Reflect(TypeBuilder<AnimatorCurve>& t) {
        t.Field("Path", &AnimatorCurve::Path);
        t.Field("AnimatePosition", &AnimatorCurve::AnimatePosition);
        t.Field("AnimateRotation", &AnimatorCurve::AnimateRotation);
        t.Field("AnimateScale", &AnimatorCurve::AnimateScale);
        t.Field("Keys", &AnimatorCurve::Keys);
    }
};

struct AnimatorState {
    std::string Name;
    bool Loop = false;
    float Speed = 1;
    std::vector<AnimatorCurve> Curves;
    static void Reflect(TypeBuilder<AnimatorState>& t) {
        t.Field("Name", &AnimatorState::Name);
        t.Field("Loop", &AnimatorState::Loop);
        t.Field("Speed", &AnimatorState::Speed);
        t.Field("Curves", &AnimatorState::Curves);
    }
};

struct AnimatorCondition {
    std::string Parameter;
    AnimatorConditionMode Mode = AnimatorConditionMode::If;
    float Threshold = 0;
    static void Reflect(TypeBuilder<AnimatorCondition>& t) {
        t.Field("Parameter", &AnimatorCondition::Parameter);
        t.Field("Mode", &AnimatorCondition::Mode);
        t.Field("Threshold", &AnimatorCondition::Threshold);
    }
};

struct AnimatorTransition {
    std::string From = "Any";
    std::string To;
    std::vector<AnimatorCondition> Conditions;
    float Duration = 0.25f;  // seconds of cross-fade
    bool HasExitTime = false;
    float ExitTime = 1;  // in clip lengths of the From state
    bool CanTransitionToSelf = false;
    static void Reflect(TypeBuilder<AnimatorTransition>& t) {
        t.Field("From", &AnimatorTransition::From);
        t.Field("To", &AnimatorTransition::To);
        t.Field("Conditions", &AnimatorTransition::Conditions);
        t.Field("Duration", &AnimatorTransition::Duration).Range(0, 1000);
        t.Field("HasExitTime", &AnimatorTransition::HasExitTime);
        t.Field("ExitTime", &AnimatorTransition::ExitTime);
        t.Field("CanTransitionToSelf", &AnimatorTransition::CanTransitionToSelf);
    }
};

struct AnimatorController {
    std::vector<AnimatorParameter> Parameters;
    std::vector<AnimatorState> States;
    std::vector<AnimatorTransition> Transitions;
    std::string DefaultState;  // empty: the first state
    static void Reflect(TypeBuilder<AnimatorController>& t) {
        t.Field("Parameters", &AnimatorController::Parameters);
        t.Field("States", &AnimatorController::States);
        t.Field("Transitions", &AnimatorController::Transitions);
        t.Field("DefaultState", &AnimatorController::DefaultState);
    }

    // Reads a controller file; false with the reason in `error`.
    static bool Load(const std::string& path, AnimatorController& out, std::string& error);
    // Names that do not resolve (states, parameters), one line each; empty when sound.
    std::vector<std::string> Check() const;
};

}  // namespace engine
