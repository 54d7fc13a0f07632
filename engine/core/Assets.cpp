/*
 * Decides which folder holds the game's assets and reads files from it. The first use of State
 * runs Search over the candidate folders and keeps the result for the rest of the process, unless
 * SetRoot replaces it. File and ReadText build on that root, refusing asset paths that fail the
 * check before any file is opened.
 */
#include "engine/core/Assets.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {
namespace {

// The folder of the running executable, or "" where the system does not say.
std::string ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string Normal(const fs::path& p) { return p.lexically_normal().string(); }

// An assets folder holds the scene files; a folder without them is something else.
bool HoldsAssets(const std::string& folder) {
    std::error_code ec;
    return fs::is_directory(fs::path(folder) / "scenes", ec);
}

struct RootState {
    std::string folder;
    bool found = false;
};

RootState Search() {
    std::vector<std::string> folders = Assets::SearchedFolders();
    for (const std::string& f : folders)
        if (HoldsAssets(f)) return {f, true};
    // The list is never empty, because the two built-in folders are added even when the
    // executable's folder is unknown.
    return {folders.front(), false};
}

// Searched once, on first use (thread-safe as a static's first initialisation).
RootState& State() {
    static RootState state = Search();
    return state;
}

}  // namespace

// The order is the priority. Paths are normalised before they are compared, so two spellings such
// as "a/./b" and "a/b" are listed once.
std::vector<std::string> Assets::SearchedFolders() {
    std::vector<std::string> folders;
    auto add = [&](const fs::path& p) {
        std::string s = Normal(p);
        for (const std::string& f : folders)
            if (f == s) return;
        folders.push_back(s);
    };
    if (std::string exe = ExecutableFolder(); !exe.empty()) {
        add(fs::path(exe) / "assets");
        add(fs::path(exe) / GRUTH_DATA_FROM_BINARY);
    }
    add(GRUTH_INSTALL_DATA_DIR);
    add(GRUTH_PACKAGE_DATA_DIR);
    return folders;
}

const std::string& Assets::Root() { return State().folder; }

bool Assets::Found() { return State().found; }

// Trailing slashes go because File adds its own, though a lone "/" stays. The folder counts as
// found without being checked.
void Assets::SetRoot(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    State().folder = std::move(folder);
    State().found = true;
}

std::string Assets::File(const AssetPath& asset) {
    if (asset.Empty() || !IsSafeAssetPath(asset.path)) return {};
    return Root() + "/" + asset.path;
}

bool Assets::ReadText(const AssetPath& asset, std::string& out) {
    std::string file = File(asset);
    return !file.empty() && ReadTextFile(file, out);
}

// `out` is left alone when the file cannot be opened. An empty file succeeds and gives an empty
// string.
bool ReadTextFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

}  // namespace engine
