#pragma once
// What the rest of the game asks of an enemy, whatever kind it is: start and
// stop its hunt, put it back where it stood when its scene was set up, stun
// it, let it act again after the spray, and whether it hunts now. Every enemy
// joins the roster (EnemyRoster) when it wakes and leaves it when it goes.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class Enemy : public engine::Component {
public:
    // A run starts: the enemy begins its hunt from its first state.
    virtual void StartGame() = 0;
    // The run is over for it (the ending, a restart): it stops deciding and stands.
    virtual void StopGame() = 0;
    // Acting again after the spray rescue (it stands stunned first).
    virtual void ReturnInGame() = 0;
    virtual void Stun(float t) = 0;
    // Whether its hunt is under way (it decides every frame).
    virtual bool Hunting() const = 0;
    // Whether it is in the level now: drawn, solid, heard and seen. One that has yet to come in
    // (Gruth during its grace) is absent to the player, the sounds and the bot, but the run flow
    // still starts, stops and puts it back.
    virtual bool InLevel() const { return true; }
    // Where the dying player's camera turns to; null: the enemy itself.
    virtual engine::Transform* LookAtPoint() { return &GetTransform(); }

    // Back to where it stood when it woke, for the next run.
    void ResetToStart() { GetTransform().SetPosition(startPosition); }
    engine::Vector3 StartPosition() const { return startPosition; }

    // Leaves the roster.
    void OnDestroy() override;

protected:
    // Joins the roster and remembers the start position; an enemy's Awake calls it.
    void Wake();

private:
    engine::Vector3 startPosition;
};
