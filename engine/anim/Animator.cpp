/*
 * Turns a controller's named data into indexed tables and plays them as local poses on the
 * transforms its curves name. EnsureBuilt makes the tables on first use; after that the setters
 * change parameter values, and Advance tests them through Holds, starts a transition with Begin
 * and moves the clocks on. Apply then samples the playing state and, during a fade, the one coming
 * in. The tracks point into the controller they were built from, so changing its states or curves
 * calls for a Rebuild before the next Advance. The indexes current and next say what plays, with
 * -1 for none.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

GRUTH_COMPONENT(Animator);

int Animator::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (char c : name) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would give one name different ids on different platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::OnEnable() {
    if (AnimatorSystem* sys = AnimatorSystem::Current()) sys->Register(*this);
}

void Animator::OnDisable() {
    if (AnimatorSystem* sys = AnimatorSystem::Current()) sys->Unregister(*this);
}

// Parameters go back to their defaults too. The list of ids already warned about is kept, so old
// warnings are not repeated.
void Animator::Rebuild() {
    built = false;
    EnsureBuilt();
}

void Animator::EnsureBuilt() {
    if (built) return;
    // Set before the work, so a controller that fails to load is reported once and not again on
    // every later call.
    built = true;
    params.clear();
    states.clear();
    transitions.clear();
    bindings.clear();
    current = next = -1;
    source = &Controller;
    if (!ControllerAsset.Empty()) {
        std::string error;
        // When this fails, source stays on the scene's own Controller and that is played instead.
        if (AnimatorController::Load(Assets::File(ControllerAsset), loaded, error)) {
            source = &loaded;
        } else {
            Log::Error("Animator on '" + Owner().Name() + "': " + error);
        }
    }
    const AnimatorController& c = *source;
    // Problems are only logged. The build goes on, and names that do not resolve are dropped or
    // made harmless below.
    for (const std::string& p : c.Check()) Log::Error("Animator on '" + Owner().Name() + "': " + p);

    for (const AnimatorParameter& p : c.Parameters) {
        // All four types share one float: an Int default of 2.6 starts as 3, a Bool default of 0.5
        // as 1, and a Trigger starts unset whatever its default.
        float v = p.Type == AnimatorParameterType::Int ? std::round(p.Default)
                  : p.Type == AnimatorParameterType::Float ? p.Default
                  : p.Type == AnimatorParameterType::Trigger ? 0.0f
                                                             : (p.Default != 0 ? 1.0f : 0.0f);
        params.push_back({StringToHash(p.Name), p.Type, v});
    }
    auto stateIndex = [&](const std::string& name) {
        for (size_t i = 0; i < c.States.size(); ++i)
            if (c.States[i].Name == name) return static_cast<int>(i);
        return -1;
    };
    for (const AnimatorState& s : c.States) {
        State st{s.Name, 0, s.Speed, s.Loop, {}};
        for (const AnimatorCurve& curve : s.Curves) {
            if (curve.Keys.empty()) continue;
            Transform* target = curve.Path.empty() ? &GetTransform() : GetTransform().Find(curve.Path);
            if (!target) {
                Log::Error("Animator on '" + Owner().Name() + "': no child '" + curve.Path + "'");
                continue;
            }
            // Each transform gets one binding, shared by all states, so Apply can pair the curves
            // of two states by index.
            auto it = std::find_if(bindings.begin(), bindings.end(), [&](const Binding& b) { return b.target == target; });
            if (it == bindings.end()) {
                bindings.push_back({target, false, false, false, {}, {1, 1, 1}, {}});
                // push_back may have moved the storage, so the iterator is taken anew.
                it = bindings.end() - 1;
            }
            it->position |= curve.AnimatePosition;
            it->rotation |= curve.AnimateRotation;
            it->scale |= curve.AnimateScale;
            st.tracks.push_back({static_cast<int>(it - bindings.begin()), &curve});
            // A state lasts as long as its longest curve: last keys at 1 and 2.5 give a length of
            // 2.5.
            st.length = std::max(st.length, curve.Keys.back().Time);
        }
        states.push_back(std::move(st));
    }
    for (const AnimatorTransition& t : c.Transitions) {
        int from = t.From == "Any" ? -1 : stateIndex(t.From);
        int to = stateIndex(t.To);
        // -1 means both "any state" and "not found", so the text is checked again; otherwise a
        // misspelt From would become an any-state transition.
        if (to < 0 || (from < 0 && t.From != "Any")) continue;
        Transition tr{from, to, std::max(t.Duration, 0.0f), t.HasExitTime, t.ExitTime, t.CanTransitionToSelf, {}};
        for (const AnimatorCondition& cond : t.Conditions) {
            int h = StringToHash(cond.Parameter);
            int index = -1;
            for (size_t i = 0; i < params.size(); ++i)
                if (params[i].hash == h) index = static_cast<int>(i);
            // An unknown parameter stays in the list as -1, which makes Holds refuse the
            // transition. Dropping the condition would let it fire more easily.
            tr.conditions.push_back({index, cond.Mode, cond.Threshold});
        }
        transitions.push_back(std::move(tr));
    }
    // An unknown default state gives -1, raised here to 0, the first state.
    int first = c.DefaultState.empty() ? 0 : std::max(0, stateIndex(c.DefaultState));
    // Enter writes the starting pose at once. Without states, current stays -1, and Advance and
    // Apply do nothing.
    if (!states.empty()) Enter(first);
}

void Animator::Warn(int id, const char* what) {
    if (std::find(warned.begin(), warned.end(), id) != warned.end()) return;
    warned.push_back(id);
    Log::Warning("Animator on '" + Owner().Name() + "': parameter " + std::to_string(id) + " " + what);
}

// Returns null after a warning when the id is unknown or the type does not fit; setters then do
// nothing and getters answer zero or false. Reading is looser than writing: GetFloat works on an
// Int, but SetFloat on it is refused.
Animator::Param* Animator::Find(int id, AnimatorParameterType wanted, bool setting) {
    EnsureBuilt();
    for (Param& p : params) {
        if (p.hash != id) continue;
        // Ints and floats read and write each other; bools and triggers keep to themselves.
        bool numeric = wanted == AnimatorParameterType::Float || wanted == AnimatorParameterType::Int;
        bool isNumeric = p.type == AnimatorParameterType::Float || p.type == AnimatorParameterType::Int;
        if (p.type == wanted || (numeric && isNumeric && !setting)) return &p;
        Warn(id, "is of another type");
        return nullptr;
    }
    Warn(id, "does not exist");
    return nullptr;
}

void Animator::SetFloat(int id, float value) {
    // An infinite or NaN value leaves the old one in place, without a log line.
    if (Param* p = Find(id, AnimatorParameterType::Float, true); p && std::isfinite(value)) p->value = value;
}
void Animator::SetInteger(int id, int value) {
    if (Param* p = Find(id, AnimatorParameterType::Int, true)) p->value = static_cast<float>(value);
}
void Animator::SetBool(int id, bool value) {
    if (Param* p = Find(id, AnimatorParameterType::Bool, true)) p->value = value ? 1.0f : 0.0f;
}
void Animator::SetTrigger(int id) {
    if (Param* p = Find(id, AnimatorParameterType::Trigger, true)) p->value = 1;
}
void Animator::ResetTrigger(int id) {
    if (Param* p = Find(id, AnimatorParameterType::Trigger, true)) p->value = 0;
}
float Animator::GetFloat(int id) {
    Param* p = Find(id, AnimatorParameterType::Float, false);
    return p ? p->value : 0.0f;
}
int Animator::GetInteger(int id) {
    Param* p = Find(id, AnimatorParameterType::Int, false);
    // The cast cuts toward zero, so a Float of 2.9 reads as 2.
    return p ? static_cast<int>(p->value) : 0;
}
bool Animator::GetBool(int id) {
    Param* p = Find(id, AnimatorParameterType::Bool, false);
    return p && p->value != 0;
}
bool Animator::HasParameter(int id) {
    EnsureBuilt();
    return std::any_of(params.begin(), params.end(), [id](const Param& p) { return p.hash == id; });
}

// The reference points into the state table, which a Rebuild clears; copy the name to keep it
// longer.
const std::string& Animator::CurrentStateName() {
    static const std::string none;
    EnsureBuilt();
    return current >= 0 ? states[static_cast<size_t>(current)].name : none;
}

// Not wrapped for looping states: 5 seconds into a 2 second clip gives 2.5, so an exit time of 2
// means after the second round. A state of length 0, such as a single key at time 0, counts as
// finished and gives 1.
float Animator::NormalizedTime() const {
    if (current < 0) return 0;
    float len = states[static_cast<size_t>(current)].length;
    return len > 0 ? time / len : 1.0f;
}

// True when the transition may start from the playing state now: source, exit time and every
// condition must all agree.
bool Animator::Holds(const Transition& t) const {
    if (t.from >= 0 && t.from != current) return false;
    if (t.from < 0 && t.to == current && !t.toSelf) return false;
    if (t.hasExitTime && NormalizedTime() < t.exitTime) return false;
    if (t.conditions.empty() && !t.hasExitTime) return false;  // would fire every frame
    for (const Condition& c : t.conditions) {
        if (c.param < 0) return false;
        float v = params[static_cast<size_t>(c.param)].value;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v != 0; break;
            case AnimatorConditionMode::IfNot: ok = v == 0; break;
            case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
            case AnimatorConditionMode::Less: ok = v < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = v == c.threshold; break;
            case AnimatorConditionMode::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::Enter(int state) {
    current = state;
    next = -1;
    time = 0;
    Apply();
}

// Call it only after Holds said yes: the parameter indexes are used unchecked here, and Holds has
// refused any -1.
void Animator::Begin(const Transition& t) {
    for (const Condition& c : t.conditions)
        if (params[static_cast<size_t>(c.param)].type == AnimatorParameterType::Trigger) params[static_cast<size_t>(c.param)].value = 0;
    if (t.duration <= 0) {
        Enter(t.to);
        return;
    }
    // Remembers where each transform stands now. Apply fades from there when the playing state has
    // no curve for it.
    for (Binding& b : bindings)
        if (Transform* tr = b.target.Get()) {
            b.startPos = tr->LocalPosition();
            b.startRot = tr->LocalRotation();
            b.startScale = tr->LocalScale();
        }
    next = t.to;
    nextTime = 0;
    blend = 0;
    blendDuration = t.duration;
}

void Animator::Advance(float dt) {
    EnsureBuilt();
    if (current < 0) return;
    // No transition is tested during a fade, so a trigger set meanwhile waits until the fade has
    // ended.
    if (next < 0) {
        // Any-state transitions first, then the playing state's own, in file order.
        for (int pass = 0; pass < 2 && next < 0; ++pass) {
            for (const Transition& t : transitions) {
                if ((pass == 0) != (t.from < 0) || !Holds(t)) continue;
                Begin(t);
                break;
            }
        }
    }
    float step = dt * Speed;
    // The outgoing state keeps playing while it fades out.
    time += step * states[static_cast<size_t>(current)].speed;
    if (next >= 0) {
        nextTime += step * states[static_cast<size_t>(next)].speed;
        // The fade runs on dt without Speed: at Speed 2 a Duration of 0.25 still takes 0.25
        // seconds, while the clips move on by 0.5 times their own speed.
        blend += dt;
        if (blend >= blendDuration) {
            current = next;
            // The new state goes on from the time it reached during the fade; starting at 0 would
            // make the pose jump.
            time = nextTime;
            next = -1;
        }
    }
    Apply();
}

namespace {

struct Sample {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
};

// Needs at least one key, which EnsureBuilt ensures by skipping empty curves, and keys in rising
// time order. Times before the first key or after the last give that key's pose.
Sample SampleCurve(const AnimatorCurve& c, float t, float length, bool loop) {
    const auto& k = c.Keys;
    // Wraps by the state's length, not the curve's, so a shorter curve holds its last pose until
    // the whole state starts over. With length 2, time 5 becomes 1.
    if (loop && length > 0) t = std::fmod(t, length);
    if (t <= k.front().Time || k.size() == 1) return {k.front().Position, k.front().Rotation, k.front().Scale};
    for (size_t i = 1; i < k.size(); ++i) {
        if (t > k[i].Time) continue;
        float span = k[i].Time - k[i - 1].Time;
        // With keys at 1 and 3, time 1.5 gives 0.25.
        float u = span > 0 ? (t - k[i - 1].Time) / span : 1.0f;
        return {Vector3::Lerp(k[i - 1].Position, k[i].Position, u), Quaternion::Slerp(k[i - 1].Rotation, k[i].Rotation, u),
                Vector3::Lerp(k[i - 1].Scale, k[i].Scale, u)};
    }
    return {k.back().Position, k.back().Rotation, k.back().Scale};
}

}  // namespace

void Animator::Apply() {
    if (current < 0) return;
    const State& a = states[static_cast<size_t>(current)];
    const State* b = next >= 0 ? &states[static_cast<size_t>(next)] : nullptr;
    // Weight of the incoming state: 0.1 seconds into a 0.25 second fade gives 0.4.
    float w = b && blendDuration > 0 ? std::clamp(blend / blendDuration, 0.0f, 1.0f) : 0.0f;
    for (size_t bi = 0; bi < bindings.size(); ++bi) {
        Binding& bind = bindings[bi];
        Transform* tr = bind.target.Get();
        // The transform may be gone since the build; its binding is then passed over.
        if (!tr) continue;
        const AnimatorCurve* ca = nullptr;
        const AnimatorCurve* cb = nullptr;
        for (const Track& t : a.tracks)
            if (t.binding == static_cast<int>(bi)) ca = t.curve;
        if (b)
            for (const Track& t : b->tracks)
                if (t.binding == static_cast<int>(bi)) cb = t.curve;
        if (!ca && !cb) continue;
        Sample from = ca ? SampleCurve(*ca, time, a.length, a.loop) : Sample{bind.startPos, bind.startRot, bind.startScale};
        Sample pose = from;
        if (b) {
            // If the incoming state has no curve here, the transform follows the outgoing one
            // through the fade and is then left where it stands.
            Sample to = cb ? SampleCurve(*cb, nextTime, b->length, b->loop) : from;
            pose = {Vector3::Lerp(from.position, to.position, w), Quaternion::Slerp(from.rotation, to.rotation, w),
                    Vector3::Lerp(from.scale, to.scale, w)};
        }
        const AnimatorCurve* any = ca ? ca : cb;
        // A channel is written when either curve animates it; the others stay free for other code
        // to set.
        if (any->AnimatePosition || (cb && cb->AnimatePosition)) tr->SetLocalPosition(pose.position);
        if (any->AnimateRotation || (cb && cb->AnimateRotation)) tr->SetLocalRotation(pose.rotation);
        if (any->AnimateScale || (cb && cb->AnimateScale)) tr->SetLocalScale(pose.scale);
    }
}

}  // namespace engine
