#include "engine/core/Assets.h"

namespace engine {
namespace {
std::string& RootFolder() {
    static std::string root = std::string(GRUTH_SOURCE_DIR) + "/assets";
    return root;
}
}  // namespace

const std::string& Assets::Root() { return RootFolder(); }

void Assets::SetRoot(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    RootFolder() = std::move(folder);
}

std::string Assets::File(const AssetPath& asset) {
    if (asset.Empty() || !IsSafeAssetPath(asset.path)) return {};
    return RootFolder() + "/" + asset.path;
}

}  // namespace engine
