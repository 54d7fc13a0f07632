#pragma once
// Key/value preferences: integers, floats and strings in one JSON file in the
// user's data folder. Changes stay in memory until Save(); a save writes a
// temporary file of its own, syncs it and renames it over the old one, so a
// crash leaves either the old file or the new one.
//
// Nothing the player keeps is thrown away on a guess:
//   - a file that cannot be read at all is set aside, never overwritten: the
//     first as "<name>.corrupt", later ones as "<name>.corrupt.2", ".3", ...
//     (up to kMaxSetAside; past that it stays in place and nothing is saved);
//   - one value that cannot be read (a number out of range, a list) is dropped
//     alone, with one log line naming its key;
//   - something at the file's place that is not a file (a folder, a pipe) is
//     left alone: the game plays on with the defaults and saves nothing;
//   - one game at a time owns the file: the first takes a lock ("<name>.lock"),
//     a second one says so and saves nothing; so does any game that cannot
//     take the lock, for whatever reason (a folder in its place, no right to it);
//   - a file that may not be read (its permissions) is not broken: it is left
//     alone, the defaults are used and nothing is saved over it;
//   - of the temporary files in the folder only those our saver makes
//     ("<name>.tmp.<pid>.<n>", "<name>.tmp") are cleared, never another one.
// A whole number stored where a float is read is read as that float.
// A file larger than kMaxPreferencesBytes (1 MiB; a real one is under 200
// bytes) counts as unreadable. Floats are always finite: SetFloat refuses
// anything else, and the reader drops a value beyond the float range.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace engine {

inline constexpr std::size_t kMaxPreferencesBytes = 1u << 20;
inline constexpr int kMaxSetAside = 100;

class Preferences {
public:
    explicit Preferences(std::string filePath);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;
    static Preferences* Current();

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    // The stored float held to [lo, hi]; the default when absent.
    float GetFloat(const std::string& key, float defaultValue, float lo, float hi) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    // A value that is not finite is refused with an error line; the old one stays.
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes the file now; false (and one error line) when it could not. When
    // this instance may not save at all (see CanSave) it returns false quietly:
    // that was said once when the file was opened.
    bool Save();
    bool CanSave() const { return readOnlyReason.empty(); }

    const std::string& FilePath() const { return path; }

    // The stages of a save, for tests that cut one short as a crash would.
    enum class SaveStage { OpenTemp, Write, Sync, Rename };
    // Returning false from the hook stops the save at that stage, leaving the
    // disk as a crash there would.
    static void SetSaveHookForTests(std::function<bool(SaveStage)> hook);

private:
    using Value = std::variant<int, float, std::string>;
    void Load();
    bool TakeLock(std::string& why);
    void RemoveStaleTemporaries() const;
    void ReadValues(const std::string& text);
    void SetAside(const std::string& problem);
    std::string path;
    std::map<std::string, Value> values;
    std::string readOnlyReason;  // empty: this instance saves
    int lockFd = -1;
    unsigned saveCount = 0;
};

}  // namespace engine
