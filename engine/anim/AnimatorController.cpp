/*
 * Reads controller data from a JSON file and finds the names in it that lead nowhere. The two
 * steps are separate: Load does not call Check, so a file can load and still name unknown states,
 * which the Animator then logs and works around.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/GuardedFile.h"

namespace engine {
bool AnimatorController::Load(const std::string& path, AnimatorController& out, std::string& error) {
    Json doc;
    if (!ReadGuardedJson(path, FileKind::Animator, doc, error)) return false;
    // Filled apart from out, so a failed read leaves the caller's controller as it was.
    AnimatorController c;
    std::string err = FieldTraits<AnimatorController>::Read(c, doc, NoReferences());
    if (!err.empty()) {
        error = path + ": " + err;
        return false;
    }
    out = std::move(c);
    return true;
}

// "Any" is accepted only as a From; as a To it needs a state of that name. An empty DefaultState
// is no problem, since it means the first state.
std::vector<std::string> AnimatorController::Check() const {
    std::vector<std::string> problems;
    auto hasState = [&](const std::string& n) {
        for (const AnimatorState& s : States)
            if (s.Name == n) return true;
        return false;
    };
    auto hasParam = [&](const std::string& n) {
        for (const AnimatorParameter& p : Parameters)
            if (p.Name == n) return true;
        return false;
    };
    if (!DefaultState.empty() && !hasState(DefaultState)) problems.push_back("no state '" + DefaultState + "'");
    for (const AnimatorTransition& t : Transitions) {
        if (t.From != "Any" && !hasState(t.From)) problems.push_back("transition from unknown state '" + t.From + "'");
        if (!hasState(t.To)) problems.push_back("transition to unknown state '" + t.To + "'");
        for (const AnimatorCondition& c : t.Conditions)
            if (!hasParam(c.Parameter)) problems.push_back("condition on unknown parameter '" + c.Parameter + "'");
    }
    return problems;
}

}  // namespace engine
