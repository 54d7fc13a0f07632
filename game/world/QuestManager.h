#pragma once
// The fuel quest's flags. The quest's real progress lives in the inventory
// (which of the empty can, the hose and the full can is held); these flags
// are kept for the level's own use and nothing in the game sets or reads them.
#include "engine/core/Reflection.h"
#include "engine/core/SceneInstance.h"

class QuestManager : public engine::Component, public engine::SceneInstance<QuestManager> {
public:
    bool haveFuel = false;
    bool haveFuelCan = false;
    bool haveFuelHose = false;

    void Awake() override { RegisterInstance(); }
    static void Reflect(engine::TypeBuilder<QuestManager>& t) {
        t.Field("haveFuel", &QuestManager::haveFuel);
        t.Field("haveFuelCan", &QuestManager::haveFuelCan);
        t.Field("haveFuelHose", &QuestManager::haveFuelHose);
    }
};
