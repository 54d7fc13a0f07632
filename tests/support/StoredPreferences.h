#pragma once
// What a later launch would find in the preferences file: read straight from
// the disk, without a second Preferences (which would take over the current one).
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Preferences.h"

inline nlohmann::json StoredPreferences() {
    std::string text;
    if (!engine::Preferences::Current() || !engine::ReadTextFile(engine::Preferences::Current()->FilePath(), text)) return {};
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    return j.is_discarded() ? nlohmann::json{} : j;
}
