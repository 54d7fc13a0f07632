#pragma once
// Key/value preferences: integers, floats and strings in one JSON file in the
// user's data folder. Changes stay in memory until Save(); a save writes a
// temporary file, syncs it and renames it over the old one, so a crash leaves
// either the old file or the new one. A file that cannot be read is set aside
// (renamed to "<name>.corrupt") with one log line, and the defaults are used.
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace engine {

class Preferences {
public:
    explicit Preferences(std::string filePath);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;
    static Preferences* Current();

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes the file now; false (and one error line) when it could not.
    bool Save();

    const std::string& FilePath() const { return path; }

    // The stages of a save, for tests that cut one short as a crash would.
    enum class SaveStage { OpenTemp, Write, Sync, Rename };
    // Returning false from the hook stops the save at that stage, leaving the
    // disk as a crash there would.
    static void SetSaveHookForTests(std::function<bool(SaveStage)> hook);

private:
    using Value = std::variant<int, float, std::string>;
    void Load();
    std::string path;
    std::map<std::string, Value> values;
};

}  // namespace engine
