#pragma once
// What a later launch would find in the preferences file: read straight from
// the disk, without a second Preferences (which would take over the current one).
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Preferences.h"

// A JSON file as it stands on the disk; an empty value when it is missing or torn.
inline nlohmann::json ReadJsonFile(const std::string& path) {
    std::string text;
    if (!engine::ReadTextFile(path, text)) return {};
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    return j.is_discarded() ? nlohmann::json{} : j;
}

inline nlohmann::json StoredPreferences() {
    return engine::Preferences::Current() ? ReadJsonFile(engine::Preferences::Current()->FilePath()) : nlohmann::json{};
}
