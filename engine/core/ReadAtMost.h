#pragma once
// Reading a file that comes from outside the program (a scene, the preferences)
// with a cap on its size. Header-only, so the small helper programs that link
// the preferences code alone need nothing more.
#include <cstddef>
#include <fstream>
#include <string>

namespace engine {

// The file's text, or false when it cannot be opened or holds more than `limit` bytes
// (checked while reading: a pipe or a growing file has no size beforehand).
inline bool ReadAtMost(const std::string& path, std::size_t limit, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.clear();
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        out.append(buf, static_cast<std::size_t>(in.gcount()));
        if (out.size() > limit) return false;
    }
    return true;
}

}  // namespace engine
