/*
 * Loads the two store addresses in steps: read the guarded text, parse it, then check each
 * address. A failure at any step is logged, and the caller gets a StorePages with both strings
 * empty.
 */
#include "game/flow/StorePages.h"

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/GuardedFile.h"
#include "engine/core/Log.h"
#include "engine/platform/Browser.h"

using namespace engine;

namespace {
constexpr const char* File = "config/store.json";

// Returns an empty string on success or the reason for the refusal; out is written only on
// success. The contains check has to come first, since indexing a const json with a missing key is
// undefined behaviour.
std::string ReadPage(const nlohmann::json& j, const char* key, std::string& out) {
    if (!j.contains(key)) return std::string("'") + key + "' is missing";
    const nlohmann::json& v = j[key];
    if (!v.is_string() || !Browser::IsOpenable(v.get<std::string>()))
        return std::string("'") + key + "' must be an http or https address";
    out = v.get<std::string>();
    return {};
}
}  // namespace

std::string StorePages::Parse(const std::string& text, StorePages& out) {
    if (!nlohmann::json::accept(text)) return "not a JSON object";
    nlohmann::json j;
    std::string error;
    if (!ParseGuardedJson(text, FileKind::Config, j, error)) return error;
    if (!j.is_object()) return "not a JSON object";
    StorePages pages;
    if (std::string e = ReadPage(j, "moreGames", pages.moreGames); !e.empty()) return e;
    if (std::string e = ReadPage(j, "rate", pages.rate); !e.empty()) return e;
    // Moved over only once both keys have passed, so one bad address leaves out untouched.
    out = std::move(pages);
    return {};
}

StorePages StorePages::Load() {
    StorePages pages;
    std::string text;
    std::string error;
    if (!ReadGuarded(Assets::File(AssetPath{File}), FileKind::Config, text, error)) {
        Log::Error(std::string(File) + ": cannot be read (" + error + "); the store pages stay closed");
        return pages;
    }
    if (std::string e = Parse(text, pages); !e.empty()) Log::Error(std::string(File) + ": " + e);
    return pages;
}
