/*
 * Turns a preset's asset path into a QualityLevel: the path is resolved to a file, the file is
 * read as JSON and reflection fills the fields. A failure at any of these steps logs an error and
 * gives null.
 */
#include "game/settings/QualityLevel.h"

#include "engine/core/Assets.h"
#include "engine/core/GuardedFile.h"
#include "engine/core/Log.h"

using namespace engine;

void QualityLevel::Reflect(TypeBuilder<QualityLevel>& t) {
    t.Field("qualitySettingsLevel", &QualityLevel::qualitySettingsLevel);
    t.Field("viewDistance", &QualityLevel::viewDistance).Range(20, 200);
    t.Field("targetFramerate", &QualityLevel::targetFramerate).Range(20, 90);
}

std::shared_ptr<QualityLevel> QualityLevel::Load(const AssetPath& path) {
    std::string file = Assets::File(path), err;
    Json doc;
    // An empty file name skips the read and leaves err empty, so the message then ends without a
    // reason.
    if (file.empty() || !ReadGuardedJson(file, FileKind::Preset, doc, err)) {
        Log::Error("Quality preset '" + path.path + "' cannot be read" + (err.empty() ? "" : ": " + err));
        return nullptr;
    }
    auto level = std::make_shared<QualityLevel>();
    err = FieldTraits<QualityLevel>::Read(*level, doc, NoReferences());
    if (!err.empty()) {
        Log::Error("Quality preset '" + path.path + "': " + err);
        return nullptr;
    }
    return level;
}
