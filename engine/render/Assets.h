#pragma once
// Where render and UI assets are read from: the game's assets folder.
#include <string>

#include "engine/core/Reflection.h"

namespace engine {

// The file an asset path names, or "" for an empty or unsafe path.
std::string RenderAssetFile(const AssetPath& asset);
void SetRenderAssetRoot(std::string folder);
const std::string& RenderAssetRoot();

}  // namespace engine
