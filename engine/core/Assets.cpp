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
void Assets::SetRoot(std::string folder) { RootFolder() = std::move(folder); }

std::string Assets::Resolve(const std::string& relative) {
    if (relative.empty() || !IsSafeAssetPath(relative)) return {};
    return RootFolder() + "/" + relative;
}

std::string Assets::Resolve(const AssetPath& path) { return Resolve(path.path); }

bool Assets::ReadText(const AssetPath& path, std::string& out) {
    std::string file = Resolve(path);
    if (file.empty()) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

}  // namespace engine
