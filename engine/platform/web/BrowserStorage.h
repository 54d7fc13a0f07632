#pragma once
// The game's files in the browser: the data folder is an IndexedDB-backed
// folder that the page mounts and reads in before the game starts (web/shell.js);
// what the game writes stays in memory until Persist writes it through.
namespace engine::BrowserStorage {

// The folder the page mounted for the preferences and the log.
inline constexpr const char* DataFolder = "/data";
// Starts writing the data folder through to IndexedDB; a failure is logged by the page.
void Persist();
// Whether this tab holds the page's lock on the storage: a second tab of the
// game plays without saving, as a second instance does on the desktop.
bool HoldsSaveLock();

}  // namespace engine::BrowserStorage
