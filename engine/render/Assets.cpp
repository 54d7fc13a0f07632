/*
 * Turns asset paths into file names under one shared root folder, which starts as the source
 * tree's assets; changing it affects later lookups only.
 */
#include "engine/render/Assets.h"

namespace engine {
namespace {
std::string& Root() {
    static std::string root = std::string(GRUTH_SOURCE_DIR) + "/assets";
    return root;
}
}  // namespace

std::string RenderAssetFile(const AssetPath& asset) {
    if (asset.Empty() || !IsSafeAssetPath(asset.path)) return {};
    return Root() + "/" + asset.path;
}
void SetRenderAssetRoot(std::string folder) { Root() = std::move(folder); }
const std::string& RenderAssetRoot() { return Root(); }

}  // namespace engine
