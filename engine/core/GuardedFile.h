#pragma once
// The one way to read a file the game did not write in this run: every asset
// (settings, presets, animators, meshes, models, shaders, sounds, videos,
// pictures, fonts) and the files a user hands over. Such a file may be a
// half-written update, a mod or a bad disk, so:
//   - only a regular file is read (a symlink to one is fine); a folder, a
//     pipe, a socket or a device is refused before a byte is read;
//   - each kind has a size cap (kFileLimits below), checked while reading too;
//   - JSON nests at most kMaxJsonDepth levels, numbers beyond a double read as
//     infinities for the reader of the value to refuse (JsonText.h), and no
//     list holds more items than its kind allows;
//   - every error names the file, and quotes at most a short excerpt of a bad
//     value (JsonExcerpt).
//
//   std::string text, error;
//   if (!ReadGuarded(file, FileKind::Model, text, error)) Log::Error(error);
//   nlohmann::json doc;
//   if (!ReadGuardedJson(file, FileKind::Config, doc, error)) ...
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

enum class FileKind { Scene, Preferences, InputScript, Config, Preset, Animator, Mesh, Model, Shader, Sound, Video, Picture, Font };

struct FileLimits {
    const char* what;          // named in errors: "a settings file"
    std::size_t maxBytes;
    std::size_t maxListItems;  // JSON kinds: items one list may hold
};

// In the order of FileKind. The real files stay far inside them (the largest
// of each kind: scene 55 KB, settings 2 KB, preset 100 bytes, animator 10 KB,
// shader 30 KB, sound 200 KB, video 400 KB, picture 200 KB, font 750 KB).
inline constexpr FileLimits kFileLimits[] = {
    {"a scene file", 4u << 20, 1u << 20},
    {"a preferences file", 1u << 20, 1024},
    {"an input script", 1u << 20, 0},
    {"a settings file", 64u << 10, 256},
    {"a graphics preset", 64u << 10, 256},
    {"an animator", 1u << 20, 4096},
    {"a mesh", 64u << 20, 16u << 20},
    {"a model", 256u << 20, 1u << 20},
    {"a shader", 1u << 20, 0},
    {"a sound", 256u << 20, 0},
    {"a video", 1u << 30, 0},
    {"a picture", 64u << 20, 0},
    {"a font", 32u << 20, 0},
};

constexpr const FileLimits& LimitsOf(FileKind kind) { return kFileLimits[static_cast<int>(kind)]; }

// The whole file in `out`, else false with one line naming the file and why
// ("cannot open <file>: No such file or directory", "<file> is a folder, not a
// file", "<file> is larger than 64 KiB, the most a settings file may hold").
bool ReadGuarded(const std::string& path, FileKind kind, std::string& out, std::string& error);

// The file read as above and parsed as JSON within the limits of its kind.
bool ReadGuardedJson(const std::string& path, FileKind kind, nlohmann::json& out, std::string& error);

// For libraries that open files themselves (FFmpeg): true when the file is one
// the reader would take, else false with the same error line.
bool CheckGuarded(const std::string& path, FileKind kind, std::string& error);

// JSON text that passed the reader's limits (for readers given text, not a file).
bool ParseGuardedJson(const std::string& text, FileKind kind, nlohmann::json& out, std::string& error);

// "1 MiB", "64 KiB", "300 bytes".
std::string ByteCountText(std::size_t bytes);

}  // namespace engine
