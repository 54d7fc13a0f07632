/*
 * Keeps one shared list of enemy handles, which Enemy::Wake adds to and Enemy::OnDestroy removes
 * from, and the lookups walk it through ForEach. A landed blow takes its own path: the attacker is
 * stored, then the event's listeners are called.
 */
#include "game/enemy/EnemyRoster.h"

#include <algorithm>
#include <limits>

using namespace engine;

namespace {
Event<Enemy&>& AttackEvent() {
    static Event<Enemy&> event;
    return event;
}
Handle<Enemy>& LastAttacker() {
    static Handle<Enemy> attacker;
    return attacker;
}
}  // namespace

void Enemy::Wake() {
    // A second call would move the point ResetToStart goes back to, though Join still lists the
    // enemy once.
    startPosition = GetTransform().Position();
    EnemyRoster::Join(this);
}

void Enemy::OnDestroy() { EnemyRoster::Leave(this); }

// Handles of destroyed enemies read null; they are dropped whenever the list changes.
std::vector<Handle<Enemy>>& EnemyRoster::List() {
    static std::vector<Handle<Enemy>> enemies;
    return enemies;
}

void EnemyRoster::Join(Enemy* enemy) {
    auto& list = List();
    std::erase_if(list, [](const Handle<Enemy>& h) { return !h; });
    if (enemy && std::none_of(list.begin(), list.end(), [enemy](const Handle<Enemy>& h) { return h.Get() == enemy; }))
        list.push_back(enemy);
}

void EnemyRoster::Leave(Enemy* enemy) {
    std::erase_if(List(), [enemy](const Handle<Enemy>& h) { return !h || h.Get() == enemy; });
}

int EnemyRoster::Count() {
    int n = 0;
    ForEach([&n](Enemy&) { ++n; });
    return n;
}

Enemy* EnemyRoster::Of(GameObject& object) {
    Enemy* found = nullptr;
    ForEach([&](Enemy& e) {
        // ForEach cannot stop early, so testing found keeps the first match.
        if (!found && &e.Owner() == &object) found = &e;
    });
    return found;
}

Enemy* EnemyRoster::Nearest(Vector3 position) {
    Enemy* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    ForEach([&](Enemy& e) {
        if (!e.InLevel()) return;
        // Squared distances keep the order: 3 m and 4 m compare as 9 and 16. On a tie the earlier
        // enemy stays.
        float d = (e.GetTransform().Position() - position).SqrMagnitude();
        if (d < best) {
            best = d;
            nearest = &e;
        }
    });
    return nearest;
}

void EnemyRoster::ReportAttackLanded(Enemy& enemy) {
    // Stored before the event fires, so a listener calling Attacker already gets this enemy.
    LastAttacker() = &enemy;
    AttackEvent().Invoke(enemy);
}

Event<Enemy&>& EnemyRoster::AttackLanded() { return AttackEvent(); }
Enemy* EnemyRoster::Attacker() { return LastAttacker().Get(); }
void EnemyRoster::ForgetAttacker() { LastAttacker() = nullptr; }
