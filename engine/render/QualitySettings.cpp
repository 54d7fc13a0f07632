#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "engine/core/Assets.h"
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
        table.loaded = true;
        std::string error;
        if (!QualitySettings::Load(QualitySettings::DefaultFile(), error)) {
            Log::Error("Quality levels: " + error + "; using one plain level");
            table.levels = {RenderQualityLevel{"Default"}};
            table.current = 0;
        }
    }
    return table;
}

bool ReadFilter(const std::string& name, TextureFilter& out) {
    static constexpr std::pair<const char*, TextureFilter> names[] = {
        {"nearest", TextureFilter::Nearest}, {"bilinear", TextureFilter::Bilinear}, {"trilinear", TextureFilter::Trilinear}};
    for (const auto& [n, f] : names)
        if (name == n) return out = f, true;
    return false;
}

bool ReadLevel(const nlohmann::json& j, RenderQualityLevel& q, std::string& error) {
    if (!j.is_object()) return error = "a level must be an object", false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const auto& v = it.value();
        bool ok = true;
        if (k == "name") ok = v.is_string() && (q.name = v.get<std::string>(), true);
        else if (k == "renderScale") ok = v.is_number() && (q.renderScale = v.get<float>(), q.renderScale >= 0.25f && q.renderScale <= 1);
        else if (k == "msaa") ok = v.is_number_integer() && (q.msaa = v.get<int>(), q.msaa == 0 || q.msaa == 2 || q.msaa == 4 || q.msaa == 8);
        else if (k == "maxLights") ok = v.is_number_integer() && (q.maxLights = v.get<int>(), q.maxLights >= 0 && q.maxLights <= 8);
        else if (k == "specularLights") ok = v.is_number_integer() && (q.specularLights = v.get<int>(), q.specularLights >= 0 && q.specularLights <= 8);
        else if (k == "shadows") ok = v.is_boolean() && (q.shadows = v.get<bool>(), true);
        else if (k == "shadowMapSize") ok = v.is_number_integer() && (q.shadowMapSize = v.get<int>(), q.shadowMapSize >= 0 && q.shadowMapSize <= 8192);
        else if (k == "shadowFilter") ok = v.is_boolean() && (q.shadowFilter = v.get<bool>(), true);
        else if (k == "textureFilter") ok = v.is_string() && ReadFilter(v.get<std::string>(), q.textureFilter);
        else if (k == "anisotropy") ok = v.is_number_integer() && (q.anisotropy = v.get<int>(), q.anisotropy >= 1 && q.anisotropy <= 16);
        else if (k == "vSync") ok = v.is_boolean() && (q.vSync = v.get<bool>(), true);
        else return error = "unknown key '" + k + "'", false;
        if (!ok) return error = "bad value for '" + k + "': " + v.dump(), false;
    }
    if (q.name.empty()) return error = "a level needs a name", false;
    if (q.shadows && q.shadowMapSize < 64) return error = "level '" + q.name + "' has shadows but no shadowMapSize", false;
    return true;
}

}  // namespace

std::string QualitySettings::DefaultFile() { return Assets::Root() + "/render/quality.json"; }

bool QualitySettings::Parse(const std::string& text, std::string& error) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return error = "not a JSON object", false;
    if (!doc.contains("levels") || !doc["levels"].is_array() || doc["levels"].empty())
        return error = "'levels' must be a non-empty list", false;
    std::vector<RenderQualityLevel> levels;
    for (size_t i = 0; i < doc["levels"].size(); ++i) {
        RenderQualityLevel q;
        if (!ReadLevel(doc["levels"][i], q, error)) return error = "level " + std::to_string(i) + ": " + error, false;
        levels.push_back(q);
    }
    int def = static_cast<int>(levels.size()) - 1;
    if (doc.contains("default")) {
        if (!doc["default"].is_number_integer() || doc["default"].get<int64_t>() < 0 ||
            doc["default"].get<int64_t>() >= static_cast<int64_t>(levels.size()))
            return error = "'default' must be the index of a level", false;
        def = doc["default"].get<int>();
    }
    table.loaded = true;
    table.levels = std::move(levels);
    table.current = def;
    error.clear();
    return true;
}

bool QualitySettings::Load(const std::string& file, std::string& error) {
    std::string text;
    if (!ReadTextFile(file, text)) return error = "cannot read " + file, false;
    if (!Parse(text, error)) return error = file + ": " + error, false;
    return true;
}

int QualitySettings::GetQualityLevel() { return TheTable().current; }

void QualitySettings::SetQualityLevel(int index, bool) {
    Table& t = TheTable();
    t.current = std::clamp(index, 0, static_cast<int>(t.levels.size()) - 1);
}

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
