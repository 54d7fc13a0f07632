#include "game/ads/ConfigStrings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"

using namespace engine;

std::string ParseConfigStrings(const std::string& text, const std::vector<std::pair<const char*, std::string*>>& fields) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return "not a JSON object";
    for (const auto& [key, out] : fields) {
        if (!j.contains(key)) return std::string("'") + key + "' is missing";
        if (!j[key].is_string()) return std::string("'") + key + "' must be a string";
    }
    for (const auto& [key, out] : fields) *out = j[key].get<std::string>();
    return {};
}

std::string ReadConfigStrings(const char* file, const std::vector<std::pair<const char*, std::string*>>& fields) {
    std::string text;
    if (!Assets::ReadText(AssetPath{file}, text)) return "cannot be read";
    return ParseConfigStrings(text, fields);
}
