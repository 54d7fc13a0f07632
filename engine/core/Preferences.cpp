#include "engine/core/Preferences.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/ReadAtMost.h"

#ifdef __EMSCRIPTEN__
#include "engine/platform/web/BrowserStorage.h"
#endif

namespace engine {
namespace {
Preferences* current = nullptr;
std::function<bool(Preferences::SaveStage)>& Hook() {
    static std::function<bool(Preferences::SaveStage)> hook;
    return hook;
}
bool Proceed(Preferences::SaveStage stage) { return !Hook() || Hook()(stage); }

// Writes all of `data` to `fd`, going on after short writes.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& file) {
    std::string dir = std::filesystem::path(file).parent_path().string();
    return dir.empty() ? "." : dir;
}

void SyncFolder(const std::string& file) {
    int fd = ::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#ifdef __EMSCRIPTEN__
    // The browser's files live in memory until written through to its storage.
    BrowserStorage::Persist();
#endif
}

// rename() that fails with EEXIST instead of replacing `to`.
int RenameNoReplace(const char* from, const char* to) {
#ifdef __EMSCRIPTEN__
    // No renameat2 here; only the tab holding the storage lock renames, so the check cannot race.
    struct stat st {};
    if (::lstat(to, &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from, to);
#else
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#endif
}

const char* KindOf(mode_t mode) { return KindOfFile(mode); }
}  // namespace

Preferences::Preferences(std::string filePath) : path(std::move(filePath)) {
    Load();
    current = this;
}

Preferences::~Preferences() {
    if (lockFd >= 0) ::close(lockFd);  // closing the last descriptor releases the lock
    if (current == this) current = nullptr;
}

Preferences* Preferences::Current() { return current; }

void Preferences::SetSaveHookForTests(std::function<bool(SaveStage)> hook) { Hook() = std::move(hook); }

bool Preferences::TakeLock(std::string& why) {
#ifdef __EMSCRIPTEN__
    // Tabs share the browser's storage but not file locks: the page holds a browser lock for that.
    if (!BrowserStorage::HoldsSaveLock()) {
        why = "another tab of the game holds the saves";
        return false;
    }
#endif
    std::error_code ec;
    std::filesystem::create_directories(FolderOf(path), ec);
    std::string lock = path + ".lock";
    // Any lock that cannot be taken means another game may be saving here: ours must not.
    lockFd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (lockFd < 0) {
        struct stat st {};
        why = "the lock " + lock + " cannot be taken (" +
              (::lstat(lock.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? std::string("it is ") + KindOf(st.st_mode)
                                                                        : std::string(std::strerror(errno))) + ")";
        return false;
    }
    struct stat st {};
    if (::fstat(lockFd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "the lock " + lock + " cannot be taken (it is " + KindOf(st.st_mode) + ")";
    } else if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0) {
        return true;
    } else {
        why = errno == EWOULDBLOCK ? "another instance of the game is using the data folder " + FolderOf(path)
                                   : "the lock " + lock + " cannot be taken (" + std::strerror(errno) + ")";
    }
    ::close(lockFd);
    lockFd = -1;
    return false;
}

// Whether `name` is one our saver makes: "<base>.tmp.<pid>.<n>", or the single
// "<base>.tmp" of earlier versions. Anything else in the folder is the user's.
bool IsOurTemporary(const std::string& name, const std::string& base) {
    std::string prefix = base + ".tmp";
    if (name.rfind(prefix, 0) != 0) return false;
    if (name.size() == prefix.size()) return true;
    std::string rest = name.substr(prefix.size());  // ".<pid>.<n>"
    auto digits = [](const std::string& s) {
        return !s.empty() && s.size() <= 20 && s.find_first_not_of("0123456789") == std::string::npos;
    };
    std::size_t dot = rest.find('.', 1);
    return rest[0] == '.' && dot != std::string::npos && digits(rest.substr(1, dot - 1)) && digits(rest.substr(dot + 1));
}

// Temporary files of saves that a crash cut short; only the lock holder may clear them.
void Preferences::RemoveStaleTemporaries() const {
    std::error_code ec;
    std::string base = std::filesystem::path(path).filename().string();
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(path), ec)) {
        std::string name = entry.path().filename().string();
        if (IsOurTemporary(name, base) && entry.is_regular_file(ec)) std::filesystem::remove(entry.path(), ec);
    }
}

void Preferences::Load() {
    values.clear();
    if (std::string why; !TakeLock(why)) {
        readOnlyReason = why;
        Log::Warning("Preferences: " + readOnlyReason + "; this game will not save coins or settings");
    } else {
        RemoveStaleTemporaries();
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return;  // the first launch
    if (!S_ISREG(st.st_mode)) {
        // Not ours to move: play on with the defaults and keep hands off it.
        readOnlyReason = path + " is " + KindOf(st.st_mode) + ", not a preferences file";
        Log::Error("Preferences: " + readOnlyReason + "; it is left alone, defaults are used and nothing will be saved");
        return;
    }
    std::string text, detail;
    ReadProblem problem = ReadProblem::None;
    if (!ReadAtMost(path, kMaxPreferencesBytes, text, &problem, &detail)) {
        if (problem == ReadProblem::NotAllowed) {
            // Not broken, only not ours to read: the player's coins are in it. Keep hands off it.
            std::string why = path + " cannot be read (" + detail + ")";
            if (CanSave()) {
                readOnlyReason = why;
                Log::Error("Preferences: " + why + "; it is left alone, defaults are used and nothing will be saved");
            } else {
                Log::Error("Preferences: " + why + "; using defaults");
            }
            return;
        }
        SetAside(problem == ReadProblem::TooLarge ? "is larger than 1 MiB" : "cannot be read");
        return;
    }
    ReadValues(text);
}

void Preferences::ReadValues(const std::string& text) {
    nlohmann::json doc;
    std::string error;
    if (!ParseJsonText(text, doc, error) || !doc.is_object()) {
        SetAside("is not a JSON object");
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& v = it.value();
        std::string problem;
        if (v.is_number_integer()) {
            // Unsigned values above the signed range read as negative; compare as the kind they are.
            bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)
                                               : v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
            if (fits) values[it.key()] = v.get<int>();
            else problem = "an integer beyond the 32-bit range";
        } else if (v.is_number_float()) {
            double d = v.get<double>();
            if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
                values[it.key()] = static_cast<float>(d);
            else problem = "a number beyond the float range";
        } else if (v.is_string()) {
            values[it.key()] = v.get<std::string>();
        } else {
            problem = std::string("a value of an unknown kind (") + v.type_name() + ")";
        }
        if (!problem.empty()) Log::Warning("Preferences: '" + it.key() + "' in " + path + " holds " + problem + "; dropped");
    }
}

void Preferences::SetAside(const std::string& problem) {
    if (!CanSave()) {
        // Another instance owns the file: it decides what happens to it.
        Log::Error("Preferences file " + path + " " + problem + "; using defaults");
        return;
    }
    for (int n = 1; n <= kMaxSetAside; ++n) {
        std::string aside = path + ".corrupt";
        if (n > 1) aside.append(".").append(std::to_string(n));
        // No-replace: an earlier file set aside is never overwritten.
        if (RenameNoReplace(path.c_str(), aside.c_str()) == 0) {
            SyncFolder(path);
            Log::Error("Preferences file " + path + " " + problem + "; set aside as " + aside + ", using defaults");
            return;
        }
        if (errno != EEXIST) break;
    }
    readOnlyReason = path + " " + problem + " and could not be set aside";
    Log::Error("Preferences file " + readOnlyReason + "; it is left in place, defaults are used and nothing will be saved");
}

int Preferences::GetInt(const std::string& key, int defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    // A whole number where a float is kept ("SoundSettings": 1, written by hand or by another tool) is that float.
    if (auto* v = std::get_if<int>(&it->second)) return static_cast<float>(*v);
    return defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue, float lo, float hi) const {
    float v = GetFloat(key, defaultValue);
    return v < lo ? lo : v > hi ? hi : v;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return defaultValue;
}

void Preferences::SetInt(const std::string& key, int value) { values[key] = value; }
void Preferences::SetFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        Log::Error("Preferences: '" + key + "' not set: the value is not finite");
        return;
    }
    values[key] = value;
}
void Preferences::SetString(const std::string& key, const std::string& value) { values[key] = value; }
bool Preferences::HasKey(const std::string& key) const { return values.count(key) != 0; }
void Preferences::DeleteKey(const std::string& key) { values.erase(key); }
void Preferences::DeleteAll() { values.clear(); }

bool Preferences::Save() {
    if (!CanSave()) return false;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : values) {
        if (auto* i = std::get_if<int>(&v)) doc[k] = *i;
        else if (auto* f = std::get_if<float>(&v)) doc[k] = static_cast<double>(*f);
        else doc[k] = std::get<std::string>(v);
    }
    // Floats are always written with a point so they read back as floats.
    std::string text = doc.dump(2) + "\n";
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // A temporary file for each save: two writers never share one.
    std::string tmp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++saveCount);
    auto fail = [&](const char* what, int fd) {
        int err = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        Log::Error("Preferences could not be saved to " + path + ": " + what + ": " + std::strerror(err));
        return false;
    };
    if (!Proceed(SaveStage::OpenTemp)) return false;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail("open", -1);
    if (!Proceed(SaveStage::Write)) {
        // A crash mid-write leaves part of the temporary file behind.
        (void)WriteAll(fd, text.substr(0, text.size() / 2));
        ::close(fd);
        return false;
    }
    if (!WriteAll(fd, text)) return fail("write", fd);
    if (!Proceed(SaveStage::Sync)) {
        ::close(fd);
        return false;
    }
    if (::fsync(fd) != 0) return fail("sync", fd);
    ::close(fd);
    if (!Proceed(SaveStage::Rename)) return false;
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename", -1);
    SyncFolder(path);
    return true;
}

}  // namespace engine
