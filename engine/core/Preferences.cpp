#include "engine/core/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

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

void SyncFolder(const std::string& file) {
    std::string dir = std::filesystem::path(file).parent_path().string();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
}  // namespace

Preferences::Preferences(std::string filePath) : path(std::move(filePath)) {
    Load();
    current = this;
}

Preferences::~Preferences() {
    if (current == this) current = nullptr;
}

Preferences* Preferences::Current() { return current; }

void Preferences::SetSaveHookForTests(std::function<bool(SaveStage)> hook) { Hook() = std::move(hook); }

void Preferences::Load() {
    values.clear();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    std::string problem;
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    if (!in) problem = "cannot be opened";
    else buffer << in.rdbuf();
    std::map<std::string, Value> read;
    if (problem.empty()) {
        nlohmann::json doc = nlohmann::json::parse(buffer.str(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) problem = "is not a JSON object";
        else {
            for (auto it = doc.begin(); it != doc.end() && problem.empty(); ++it) {
                const auto& v = it.value();
                if (v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX)
                    read[it.key()] = v.get<int>();
                else if (v.is_number_float()) read[it.key()] = v.get<float>();
                else if (v.is_string()) read[it.key()] = v.get<std::string>();
                else problem = "holds a value of an unknown kind under '" + it.key() + "'";
            }
        }
    }
    if (problem.empty()) {
        values = std::move(read);
        return;
    }
    std::string aside = path + ".corrupt";
    std::filesystem::rename(path, aside, ec);
    Log::Error("Preferences file " + path + " " + problem + "; set aside as " + aside + ", using defaults");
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
    return defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return defaultValue;
}

void Preferences::SetInt(const std::string& key, int value) { values[key] = value; }
void Preferences::SetFloat(const std::string& key, float value) { values[key] = value; }
void Preferences::SetString(const std::string& key, const std::string& value) { values[key] = value; }
bool Preferences::HasKey(const std::string& key) const { return values.count(key) != 0; }
void Preferences::DeleteKey(const std::string& key) { values.erase(key); }
void Preferences::DeleteAll() { values.clear(); }

bool Preferences::Save() {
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
    std::string tmp = path + ".tmp";
    auto fail = [&](const char* what) {
        Log::Error("Preferences could not be saved to " + path + ": " + what + ": " + std::strerror(errno));
        return false;
    };
    if (!Proceed(SaveStage::OpenTemp)) return false;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("open");
    if (!Proceed(SaveStage::Write)) {
        // A crash mid-write leaves part of the temporary file behind.
        (void)WriteAll(fd, text.substr(0, text.size() / 2));
        ::close(fd);
        return false;
    }
    if (!WriteAll(fd, text)) {
        ::close(fd);
        return fail("write");
    }
    if (!Proceed(SaveStage::Sync)) {
        ::close(fd);
        return false;
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("sync");
    }
    ::close(fd);
    if (!Proceed(SaveStage::Rename)) return false;
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename");
    SyncFolder(path);
    return true;
}

}  // namespace engine
