/*
 * Copies named strings out of a guarded JSON file into the caller's variables, the read handing
 * its text to the parse and each step returning its failure as a reason.
 */
#include "game/ads/ConfigStrings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/GuardedFile.h"

using namespace engine;

std::string ParseConfigStrings(const std::string& text, const std::vector<std::pair<const char*, std::string*>>& fields) {
    if (!nlohmann::json::accept(text)) return "not a JSON object";
    nlohmann::json j;
    std::string error;
    if (!ParseGuardedJson(text, FileKind::Config, j, error)) return error;
    if (!j.is_object()) return "not a JSON object";
    for (const auto& [key, out] : fields) {
        if (!j.contains(key)) return std::string("'") + key + "' is missing";
        if (!j[key].is_string()) return std::string("'") + key + "' must be a string";
    }
    // Writes only after the loop above has checked every key: with appID present but rewardedID
    // missing, that loop returns before appID is touched.
    for (const auto& [key, out] : fields) *out = j[key].get<std::string>();
    return {};
}

std::string ReadConfigStrings(const char* file, const std::vector<std::pair<const char*, std::string*>>& fields) {
    std::string text;
    std::string error;
    if (!ReadGuarded(Assets::File(AssetPath{file}), FileKind::Config, text, error)) return "cannot be read (" + error + ")";
    return ParseConfigStrings(text, fields);
}
