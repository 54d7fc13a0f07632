#pragma once
// The running sound at the game's volume, silent while paused or while the
// player is dead (it starts again from the top when the player lives again).
#include "game/player/PausableCue.h"

class PersonRun : public PausableCue {
public:
    void Update() override;
    static void Reflect(engine::TypeBuilder<PersonRun>& t);
};
