#include "engine/core/Assets.h"

#include <fstream>
#include <sstream>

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

bool Assets::ReadText(const AssetPath& asset, std::string& out) {
    std::string file = File(asset);
    return !file.empty() && ReadTextFile(file, out);
}

bool ReadTextFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

}  // namespace engine
