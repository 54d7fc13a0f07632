/*
 * Decides which level a run plays and puts that level's row of scene numbers on the run. Current
 * picks the level, NumbersOf finds its row, and Apply writes the row to Gruth and thins out the
 * items. Apply can only take items away, so it has to run after the item manager's lists and
 * chests are filled, and a level's counts are upper limits.
 */
#include "game/settings/Difficulty.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/enemy/Gruth.h"
#include "game/flow/GameplayManager.h"
#include "game/flow/RunOptions.h"
#include "game/items/Item.h"
#include "game/items/ItemManager.h"
#include "game/settings/SettingsManager.h"
#include "game/world/Lock.h"
#include "game/world/LootChest.h"

using namespace engine;

void Difficulty::Numbers::Reflect(TypeBuilder<Numbers>& t) {
    t.Field("WalkSpeed", &Numbers::WalkSpeed).Range(1, 10);
    t.Field("RunSpeed", &Numbers::RunSpeed).Range(1, 10);
    t.Field("GruthStart", &Numbers::GruthStart);
    t.Field("Traps", &Numbers::Traps).Range(0, 10);
    t.Field("Sprays", &Numbers::Sprays).Range(0, 10);
    t.Field("GraceTime", &Numbers::GraceTime).Range(0, 600);
}

void Difficulty::Reflect(TypeBuilder<Difficulty>& t) { t.Field("levels", &Difficulty::levels); }

void Difficulty::Awake() {
    RegisterInstance();
    if (levels.size() < LevelCount)
        Log::Error("Difficulty on '" + Name() + "' lists " + std::to_string(levels.size()) +
                   " levels; Easy, Normal and Hard need three, so the missing ones leave the scene's own numbers");
}

// Indexes the names without a range check, so the level must be one of the three; numbers from
// outside go through FromNumber first.
const char* Difficulty::LevelName(Level level) { return EnumNames<Level>::names[static_cast<int>(level)]; }

std::optional<Difficulty::Level> Difficulty::Parse(const std::string& text) {
    std::string lower = text;
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (int i = 0; i < LevelCount; ++i) {
        std::string name = EnumNames<Level>::names[i];
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower == name) return static_cast<Level>(i);
    }
    return std::nullopt;
}

std::optional<Difficulty::Level> Difficulty::FromNumber(int value) {
    if (value < 0 || value >= LevelCount) return std::nullopt;
    return static_cast<Level>(value);
}

std::optional<Difficulty::Level> Difficulty::Override() {
    if (override) return override;
    std::optional<int> flag = run_options::Difficulty();
    // A flag outside 0 to 2 counts as no override.
    return flag ? FromNumber(*flag) : std::nullopt;
}

Difficulty::Level Difficulty::Current() {
    // The settings manager took the override in during its Awake, and the player may have picked
    // another level since, so its answer stands and the override is not asked again.
    if (SettingsManager* s = SettingsManager::Instance()) return s->GetDifficulty();
    return Override().value_or(DefaultLevel);
}

const Difficulty::Numbers* Difficulty::NumbersOf(Level level) const {
    size_t i = static_cast<size_t>(level);
    return i < levels.size() ? &levels[i] : nullptr;
}

namespace {

// Keeps the first `keep` items of `kind` in the placement's list order and takes the rest out of
// the house: off their hide points, out of their chests.
void Withdraw(ItemManager& items, ItemManager::ItemType kind, int keep) {
    // One count runs across all four lists. With keep 2, one trap in itemsForHide and two in
    // itemsForLockedHide, the first two stay and the third is withdrawn.
    int seen = 0;
    for (auto* list : {&items.itemsForHide, &items.itemsForLockedHide, &items.itemsForChests, &items.itemsForLockedChests})
        for (const Handle<Item>& h : *list) {
            Item* item = h.Get();
            // The order of the tests matters: seen goes up only for a live item of the wanted
            // kind, so empty handles and other kinds use up none of the quota.
            if (!item || item->Type() != kind || ++seen <= keep) continue;
            // The chest lets go of the item before it is hidden, so no chest keeps a withdrawn
            // item as its loot.
            for (const Handle<LootChest>& c : items.Chests())
                if (LootChest* chest = c.Get(); chest && chest->Loot() == item) chest->ClearLoot();
            item->Hide();
        }
}

}  // namespace

void Difficulty::Apply() {
    Level level = Current();
    const Numbers* n = NumbersOf(level);
    // With no row for this level, Gruth and the items stay as the scene set them.
    if (!n) return;
    Log::Info(std::string("Difficulty ") + LevelName(level));
    GameplayManager* gm = GameplayManager::Instance();
    if (::Gruth* g = gm ? gm->Gruth.Get() : nullptr) {
        g->WalkSpeed = n->WalkSpeed;
        g->RunSpeed = n->RunSpeed;
        g->SetGraceTime(n->GraceTime);
        if (const Transform* start = n->GruthStart.Get()) {
            g->GetTransform().SetPosition(start->Position());
            g->GetTransform().SetRotation(start->Rotation());
            // The transform was moved directly, so the agent is warped to the same point to keep
            // its own position in step.
            if (NavMeshAgent* agent = g->GetComponent<NavMeshAgent>()) agent->Warp(start->Position());
        }
    }
    if (ItemManager* items = ItemManager::Instance()) {
        Withdraw(*items, ItemManager::ItemType::Trap, n->Traps);
        Withdraw(*items, ItemManager::ItemType::Spray, n->Sprays);
    }
}

GRUTH_COMPONENT(Difficulty);
