#pragma once
// Where asset paths point: files under one assets folder (the game's own
// assets/ by default). An AssetPath is checked when it is read from a scene;
// this turns it into a file name.
#include <string>

#include "engine/core/Reflection.h"

namespace engine {

class Assets {
public:
    static const std::string& Root();
    // Tests point this at their fixtures.
    static void SetRoot(std::string folder);
    // The file an asset path names, or "" when the path is empty or unsafe.
    static std::string File(const AssetPath& asset);
    // The whole file, or false when it cannot be read.
    static bool ReadText(const AssetPath& asset, std::string& out);
};

// The whole of a file, or false when it cannot be opened.
bool ReadTextFile(const std::string& path, std::string& out);

}  // namespace engine
