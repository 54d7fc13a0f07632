#include "engine/render/QualitySettings.h"

#include <algorithm>

namespace engine {
namespace {
struct State {
    int level = 0;
    std::vector<std::string> names{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    Event<int, bool> changed;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

int QualitySettings::GetQualityLevel() { return S().level; }

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
    State& s = S();
    s.level = std::clamp(level, 0, std::max(0, LevelCount() - 1));
    s.changed.Invoke(s.level, applyExpensiveChanges);
}

int QualitySettings::LevelCount() { return static_cast<int>(S().names.size()); }
const std::vector<std::string>& QualitySettings::Names() { return S().names; }
void QualitySettings::SetNames(std::vector<std::string> names) { S().names = std::move(names); }
Event<int, bool>& QualitySettings::Changed() { return S().changed; }

}  // namespace engine
