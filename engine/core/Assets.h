#pragma once
// Where asset paths point: files under one assets folder. An AssetPath is
// checked when it is read from a scene; this turns it into a file name.
//
// The game finds its assets from where its executable is, so that a build
// folder, a copied game and an installed one all work without a path baked in:
//   <executable's folder>/assets          a build folder (CMake links it to the
//                                         source tree's assets) or a copied game
//   <executable's folder>/<data folder>   an installed game, wherever the
//                                         package was unpacked (../share/games/gruth)
//   <install prefix>/<data folder>        an installed game whose executable
//                                         was copied elsewhere
#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

class Assets {
public:
    // The assets folder in use: the one set last, or else the first of
    // SearchedFolders() that holds the game's data (the first searched when
    // none does, so that what fails to load names where it was looked for).
    static const std::string& Root();
    // Tests point this at their fixtures.
    static void SetRoot(std::string folder);
    // Where the assets folder is looked for, in order.
    static std::vector<std::string> SearchedFolders();
    // Whether Root() was set or found, rather than guessed.
    static bool Found();
    // The file an asset path names, or "" when the path is empty or unsafe.
    static std::string File(const AssetPath& asset);
    // The whole file, or false when it cannot be read.
    static bool ReadText(const AssetPath& asset, std::string& out);
};

// The whole of a file, or false when it cannot be opened.
bool ReadTextFile(const std::string& path, std::string& out);

}  // namespace engine
