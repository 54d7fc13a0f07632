#pragma once
// The fuel quest's flags, kept for the scene format (docs/architecture.md): the
// game scene carries them, but the quest's real progress lives in the inventory
// (which of the empty can, the hose and the full can is held), and nothing in
// the game sets or reads them.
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
