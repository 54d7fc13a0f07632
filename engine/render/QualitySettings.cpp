/*
 * Parses the quality table from JSON and answers from one table shared by the whole process.
 * Accessors go through TheTable, which loads the default file on first use, while Load reads a
 * file and hands its text to Parse. Parse builds and checks a complete new list before it touches
 * the shared table, so a refused file changes nothing. The table handed out has at least one level
 * and an index inside it, which the accessors rely on.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/Assets.h"
#include "engine/core/GuardedFile.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct Table {
    std::vector<RenderQualityLevel> levels;
    int current = 0;
    bool loaded = false;
};

Table table;

// The table, read from the default file the first time it is asked for.
Table& TheTable() {
    if (!table.loaded) {
        // Set before the attempt, so a file that fails is reported once and not read again on
        // every call.
        table.loaded = true;
        std::string error;
        if (!QualitySettings::Load(QualitySettings::DefaultFile(), error)) {
            Log::Error("Quality levels: " + error + "; using one plain level");
            // One level of built-in defaults keeps index 0 valid for Current and the clamp in
            // SetQualityLevel.
            table.levels = {RenderQualityLevel{"Default"}};
            table.current = 0;
        }
    }
    return table;
}

bool ReadFilter(const std::string& name, TextureFilter& out) {
    static constexpr std::pair<const char*, TextureFilter> names[] = {
        {"nearest", TextureFilter::Nearest}, {"bilinear", TextureFilter::Bilinear}, {"trilinear", TextureFilter::Trilinear}};
    // The match is exact and case-sensitive; an unknown name leaves `out` as it was.
    for (const auto& [n, f] : names)
        if (name == n) return out = f, true;
    return false;
}

// Checked as the kind they are before they are narrowed: a huge number must not wrap into the range.
bool Int(const nlohmann::json& v, int lo, int hi, int& out) {
    if (!v.is_number_integer()) return false;
    // The upper bound is compared unsigned first, so the cast to int64_t sees only small values.
    // For example, 4294967298 narrowed to int would become 2 and pass as an msaa count; compared
    // at full width against 8 it is refused.
    bool inRange = v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(hi) && static_cast<int64_t>(v.get<uint64_t>()) >= lo
                                          : v.get<int64_t>() >= lo && v.get<int64_t>() <= hi;
    if (inRange) out = static_cast<int>(v.get<int64_t>());
    return inRange;
}

bool Float(const nlohmann::json& v, double lo, double hi, float& out) {
    // Written as a negated "inside the range" test so that a NaN, for which both comparisons are
    // false, is refused too.
    if (!v.is_number() || !(v.get<double>() >= lo && v.get<double>() <= hi)) return false;
    out = static_cast<float>(v.get<double>());
    return true;
}

// Fills `q` key by key, and keys left out keep the struct's defaults. On failure `q` may be half
// written (an msaa of 3 is stored before it is refused), so the caller must drop it, as Parse
// does.
bool ReadLevel(const nlohmann::json& j, RenderQualityLevel& q, std::string& error) {
    if (!j.is_object()) return error = "a level must be an object", false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const auto& v = it.value();
        bool ok = true;
        // The comma expression assigns and then yields true, so the value is stored only when its
        // type is right.
        if (k == "name") ok = v.is_string() && (q.name = v.get<std::string>(), true);
        else if (k == "renderScale") ok = Float(v, 0.25, 1, q.renderScale);
        else if (k == "msaa") ok = Int(v, 0, 8, q.msaa) && (q.msaa == 0 || q.msaa == 2 || q.msaa == 4 || q.msaa == 8);
        else if (k == "edgeSmoothing") ok = v.is_boolean() && (q.edgeSmoothing = v.get<bool>(), true);
        else if (k == "maxLights") ok = Int(v, 0, 8, q.maxLights);
        else if (k == "specularLights") ok = Int(v, 0, 8, q.specularLights);
        else if (k == "shadows") ok = v.is_boolean() && (q.shadows = v.get<bool>(), true);
        else if (k == "shadowMapSize") ok = Int(v, 0, 8192, q.shadowMapSize);
        else if (k == "shadowFilter") ok = v.is_boolean() && (q.shadowFilter = v.get<bool>(), true);
        else if (k == "textureFilter") ok = v.is_string() && ReadFilter(v.get<std::string>(), q.textureFilter);
        else if (k == "anisotropy") ok = Int(v, 1, 16, q.anisotropy);
        else if (k == "normalMaps") ok = v.is_boolean() && (q.normalMaps = v.get<bool>(), true);
        else if (k == "vSync") ok = v.is_boolean() && (q.vSync = v.get<bool>(), true);
        else return error = "unknown key '" + k + "'", false;
        if (!ok) return error = "bad value for '" + k + "': " + JsonExcerpt(v), false;
    }
    if (q.name.empty()) return error = "a level needs a name", false;
    // Checked after the loop because it ties two keys together, whichever comes first. The default
    // size is 0, so turning shadows on without giving a size of 64 or more is refused.
    if (q.shadows && q.shadowMapSize < 64) return error = "level '" + q.name + "' has shadows but no shadowMapSize", false;
    return true;
}

}  // namespace

std::string QualitySettings::DefaultFile() { return Assets::Root() + "/render/quality.json"; }

bool QualitySettings::Parse(const std::string& text, std::string& error) {
    if (!nlohmann::json::accept(text)) return error = "not a JSON object", false;
    nlohmann::json doc;
    if (!ParseGuardedJson(text, FileKind::Config, doc, error)) return false;
    if (!doc.is_object()) return error = "not a JSON object", false;
    if (!doc.contains("levels") || !doc["levels"].is_array() || doc["levels"].empty())
        return error = "'levels' must be a non-empty list", false;
    std::vector<RenderQualityLevel> levels;
    for (size_t i = 0; i < doc["levels"].size(); ++i) {
        RenderQualityLevel q;
        if (!ReadLevel(doc["levels"][i], q, error)) return error = "level " + std::to_string(i) + ": " + error, false;
        levels.push_back(q);
    }
    // Without a "default" key the last level is chosen: index 2 of three.
    int def = static_cast<int>(levels.size()) - 1;
    if (doc.contains("default")) {
        if (!doc["default"].is_number_integer() || doc["default"].get<int64_t>() < 0 ||
            doc["default"].get<int64_t>() >= static_cast<int64_t>(levels.size()))
            return error = "'default' must be the index of a level", false;
        def = doc["default"].get<int>();
    }
    // Marks the table as loaded even when Parse is called directly, so that the first accessor
    // does not replace it with the default file.
    table.loaded = true;
    table.levels = std::move(levels);
    table.current = def;
    error.clear();
    return true;
}

bool QualitySettings::Load(const std::string& file, std::string& error) {
    std::string text;
    if (!ReadGuarded(file, FileKind::Config, text, error)) return false;
    if (!Parse(text, error)) return error = file + ": " + error, false;
    return true;
}

int QualitySettings::GetQualityLevel() { return TheTable().current; }

void QualitySettings::SetQualityLevel(int index, bool) {
    // Fetching the table first matters: a load after the choice would overwrite it with the file's
    // default. With three levels, 5 becomes 2 and -1 becomes 0.
    Table& t = TheTable();
    t.current = std::clamp(index, 0, static_cast<int>(t.levels.size()) - 1);
}

// The reference points into the table's vector, so a later successful Load or Parse invalidates
// it; after SetQualityLevel it still names the old level.
const RenderQualityLevel& QualitySettings::Current() {
    Table& t = TheTable();
    return t.levels[static_cast<size_t>(t.current)];
}

std::vector<std::string> QualitySettings::Names() {
    std::vector<std::string> out;
    for (const RenderQualityLevel& q : TheTable().levels) out.push_back(q.name);
    return out;
}

int QualitySettings::Count() { return static_cast<int>(TheTable().levels.size()); }

}  // namespace engine
