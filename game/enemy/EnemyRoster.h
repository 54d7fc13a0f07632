#pragma once
// The enemies of the loaded scenes, in the order they woke. Whoever deals
// with enemies asks the roster instead of holding one: the run flow starts,
// stops and puts back every one, doors push back each that comes near, a
// trap stuns the one that steps on it, the heartbeat follows the nearest.
// An enemy whose blow lands reports it here, and the run flow listens.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/enemy/Enemy.h"

class EnemyRoster {
public:
    static void Join(Enemy* enemy);
    static void Leave(Enemy* enemy);

    // Calls `f(Enemy&)` on every enemy there is now (none is added or dropped meanwhile).
    template <typename F>
    static void ForEach(F f) {
        for (engine::Handle<Enemy>& h : List())
            if (Enemy* e = h.Get()) f(*e);
    }
    static int Count();
    // The enemy on `object`, or null when it is none of the roster's.
    static Enemy* Of(engine::GameObject& object);
    // The enemy in the level nearest to `position`, or null when none is in the level.
    static Enemy* Nearest(engine::Vector3 position);

    // An enemy's blow has reached the player.
    static void ReportAttackLanded(Enemy& enemy);
    static engine::Event<Enemy&>& AttackLanded();
    // The enemy whose blow landed last in this run, or null.
    static Enemy* Attacker();
    static void ForgetAttacker();

private:
    static std::vector<engine::Handle<Enemy>>& List();
};
