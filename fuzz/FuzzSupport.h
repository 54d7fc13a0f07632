#pragma once
// Shared by the fuzz targets: a scratch folder of their own for the files a
// reader takes, emptied before every input. It stays behind when a target
// stops; scripts/fuzz.sh points TMPDIR at a folder of its own and removes that.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzz_support {

inline const std::string& ScratchFolder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/gruth-fuzz-" + std::to_string(::getpid());
        std::filesystem::create_directories(base);
        return base;
    }();
    return folder;
}

// Empties the scratch folder and writes the input as `name` in it; returns its path.
inline std::string WriteInput(const std::string& name, const uint8_t* data, size_t size) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(ScratchFolder(), ec)) std::filesystem::remove_all(e.path(), ec);
    std::string path = ScratchFolder() + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace fuzz_support
