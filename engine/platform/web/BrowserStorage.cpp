#include "engine/platform/web/BrowserStorage.h"

#include <emscripten.h>

namespace engine::BrowserStorage {
namespace {
// A write-through already under way is followed by one more, so the last save always reaches the storage.
EM_JS(void, JsPersist, (), {
    if (Module.gruthSyncing) { Module.gruthSyncAgain = true; return; }
    Module.gruthSyncing = true;
    const done = (err) => {
        Module.gruthSyncing = false;
        if (err) console.error("Gruth: the saves could not be written to the browser's storage: " + err);
        Module.gruthSyncs = (Module.gruthSyncs || 0) + 1;
        if (Module.gruthSyncAgain) { Module.gruthSyncAgain = false; _gruthPersistAgain(); }
    };
    FS.syncfs(false, done);
});
EM_JS(int, JsHoldsSaveLock, (), { return Module.gruthSaveLock ? 1 : 0; });
}  // namespace

void Persist() { JsPersist(); }
bool HoldsSaveLock() { return JsHoldsSaveLock() != 0; }

}  // namespace engine::BrowserStorage

extern "C" EMSCRIPTEN_KEEPALIVE void gruthPersistAgain() { engine::BrowserStorage::Persist(); }
