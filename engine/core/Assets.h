#pragma once
// Where the game's asset files are: scene-set AssetPaths are relative to this
// folder (the game's own assets unless set otherwise, e.g. by tests).
#include <string>

#include "engine/core/Reflection.h"

namespace engine {

class Assets {
public:
    static const std::string& Root();
    static void SetRoot(std::string folder);
    // The file an asset path names; empty for an empty or unsafe path.
    static std::string Resolve(const AssetPath& path);
    static std::string Resolve(const std::string& relative);
    // The whole file, or false when it cannot be read.
    static bool ReadText(const AssetPath& path, std::string& out);
};

}  // namespace engine
