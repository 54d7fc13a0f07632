#include "game/settings/QualityLevel.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

using namespace engine;

void QualityLevel::Reflect(TypeBuilder<QualityLevel>& t) {
    t.Field("qualitySettingsLevel", &QualityLevel::qualitySettingsLevel);
    t.Field("viewDistance", &QualityLevel::viewDistance).Range(20, 200);
    t.Field("targetFramerate", &QualityLevel::targetFramerate).Range(20, 90);
}

std::shared_ptr<QualityLevel> QualityLevel::Load(const AssetPath& path) {
    std::string text;
    if (!Assets::ReadText(path, text)) {
        Log::Error("Quality preset '" + path.path + "' cannot be read");
        return nullptr;
    }
    Json doc = Json::parse(text, nullptr, false);
    auto level = std::make_shared<QualityLevel>();
    std::string err = doc.is_discarded() ? "not valid JSON" : FieldTraits<QualityLevel>::Read(*level, doc, NoReferences());
    if (!err.empty()) {
        Log::Error("Quality preset '" + path.path + "': " + err);
        return nullptr;
    }
    return level;
}
