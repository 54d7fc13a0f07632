#include "game/bot/PlayerBot.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/TouchControls.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/enemy/Gruth.h"
#include "game/flow/GameplayManager.h"
#include "game/flow/GameplayPanel.h"
#include "game/flow/MainMenu.h"
#include "game/flow/UiPanel.h"
#include "game/flow/VideoManager.h"
#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "game/player/Player.h"
#include "game/settings/Difficulty.h"
#include "game/world/BarrelFuel.h"
#include "game/world/Door.h"
#include "game/world/InteractionManager.h"
#include "game/world/Lock.h"
#include "game/world/LootChest.h"

using namespace engine;
using Kind = ItemManager::ItemType;

namespace {

PlayerBot* currentBot = nullptr;

constexpr float FeetBelowOrigin = 0.9f;  // the player's origin is the middle of its 1.8 m body
constexpr float DegreesPerAxisUnit = 12;  // the player's look gain
constexpr float MaxTurnPerFrame = 20;     // degrees, so that a watcher can follow the view
constexpr float CornerReached = 0.35f;
constexpr float RepathEvery = 3;
constexpr float HeadwayStep = 0.3f;       // metres of path that count as headway
constexpr float GiveUpAiming = 15;        // seconds of aiming at a thing that never comes into view
constexpr float SetAsideFor = 30;
constexpr float PressGap = 0.3f;          // game seconds between two presses, as a thumb would
constexpr float RouteSampleEvery = 0.5f;
constexpr float SnapToMesh = 2.5f;
constexpr float DoorAhead = 2.2f;         // metres: a closed door this close on the path is opened
constexpr float ViewHalfAngle = 40;       // degrees off the view's centre that are on screen
constexpr float RememberGruth = 3;        // game seconds a last sighting still steers the bot
constexpr float SightMargin = 2;          // metres kept beyond Gruth's sight distances
constexpr float KeepClearOfPath = 4.5f;   // a way that passes Gruth nearer than this is not taken
constexpr float SeeFarthest = 12;         // metres within which a thing in view is noticed
constexpr float NoticeAround = 1.8f;      // this near, a thing is noticed wherever the view points
constexpr float LookEvery = 0.2f;         // game seconds between two looks for things in view
constexpr float RoomPassed = 2.5f;        // metres from a room's point that count as having been there
constexpr float TurnRoundFor = 2.4f;      // game seconds spent turning round on the spot in a room
constexpr float RefugeEvery = 1;          // game seconds between two choices of where to hide

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
float FlatDistance(Vector3 a, Vector3 b) { return Flat(a - b).Magnitude(); }

float PathLength(const std::vector<Vector3>& path, Vector3 from, size_t first) {
    float total = 0;
    Vector3 at = from;
    for (size_t i = first; i < path.size(); ++i) {
        total += Vector3::Distance(at, path[i]);
        at = path[i];
    }
    return total;
}

std::string KindName(Kind kind) { return EnumNames<Kind>::names[static_cast<int>(kind)]; }

std::string Where(Vector3 p) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(1);
    s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return s.str();
}

Inventory* Inv() { return Inventory::Instance(); }
bool Has(Kind kind) { return Inv() && Inv()->HaveItem(kind); }

}  // namespace

PlayerBot::PlayerBot(Options o) : options(std::move(o)) {
    currentBot = this;
    report.peaceful = options.peaceful;
}

PlayerBot::~PlayerBot() {
    if (currentBot == this) currentBot = nullptr;
}

PlayerBot* PlayerBot::Current() { return currentBot; }

Vector3 PlayerBot::Feet() const {
    Player* p = Player::Instance();
    return p ? p->GetTransform().Position() - Vector3{0, FeetBelowOrigin, 0} : Vector3::Zero();
}

Vector3 PlayerBot::Eye() const {
    GameplayManager* gm = GameplayManager::Instance();
    Camera* cam = gm ? gm->mainCamera.Get() : nullptr;
    return cam ? cam->GetTransform().Position() : Feet() + Vector3{0, 1.6f, 0};
}

float PlayerBot::RunTime() const { return Time::GameTime() - runStart; }

void PlayerBot::ProcessInput() {
    switch (phase) {
        case Phase::Menu:
        case Phase::Intro: MenuStep(); break;
        case Phase::Run: RunStep(); break;
        case Phase::Ending: EndingStep(); break;
        case Phase::Over: break;
    }
    Input::Apply();
}

void PlayerBot::Shutdown() {
    if (!Done()) {
        // The scenes are gone by now: the last place the route saw.
        report.position = report.route.empty() ? Vector3::Zero() : report.route.back();
        report.reason = "the game closed before the run was over";
    }
    if (!options.reportFile.empty() && !report.Write(options.reportFile))
        Log::Error("player bot: cannot write the report to " + options.reportFile);
}

// Where this run's things lie, for the plan of the run.
void PlayerBot::RecordMarks() {
    report.marks.clear();
    for (const Handle<Item>& h : world.Items()) {
        Item* item = h.Get();
        if (!item || item->Type() == Kind::FuelFull) continue;
        LootChest* chest = world.ChestHolding(item);
        std::string where = !item->IsHide() ? "open" : !chest ? "not placed" : chest->Locked() ? "locked chest" : "chest";
        report.marks.push_back({"item", KindName(item->Type()), where, item->GetTransform().Position(), {}});
    }
    for (const Handle<LootChest>& h : world.Chests())
        if (LootChest* chest = h.Get()) {
            const Lock* lock = chest->LockObject();
            report.marks.push_back({"chest", chest->Locked() && lock ? KindName(lock->GetItemType()) : "", "", chest->GetTransform().Position(), {}});
        }
    for (const BotWorld::DoorLeaf& leaf : world.Doors())
        report.marks.push_back({"door", leaf.key ? KindName(*leaf.key) : "", "", leaf.hinge, leaf.edge});
    if (BarrelFuel* barrel = world.Barrel()) report.marks.push_back({"barrel", "", "", barrel->GetTransform().Position(), {}});
    for (const BotWorld::Zone& z : world.EndZones()) report.marks.push_back({"end zone", "", "", z.centre, z.size});
}

bool PlayerBot::PressIfUsable(const std::string& name) {
    Button* b = Button::Find(name);
    if (!b || !b->Usable()) return false;
    return Input::PressButton(name);
}

// ---------------------------------------------------------------- menus

// Start in the main menu, then skip the intro, one tap a frame as a person would.
void PlayerBot::MenuStep() {
    GameplayManager* gm = GameplayManager::Instance();
    if (!gm) return;
    if (gm->GameRunning()) {
        phase = Phase::Run;
        runStart = Time::GameTime();
        report.startFrame = Time::FrameCount();
        lastProgress = 0;
        world.Capture();
        lastFeet = Feet();
        if (ItemManager* m = ItemManager::Instance()) report.layout = m->LastLayout();
        report.difficulty = Difficulty::LevelName(Difficulty::Current());
        RecordMarks();
        return;
    }
    VideoManager* v = VideoManager::Instance();
    if (v && v->IntroPlaying()) {
        phase = Phase::Intro;
        PressIfUsable("SkipButton");
        return;
    }
    MainMenu* menu = MainMenu::Instance();
    UiPanel* panel = menu ? menu->thisUiPanel.Get() : nullptr;
    if (panel && panel->Owner().ActiveInHierarchy() && !(v && v->EndingPlaying())) PressIfUsable("StartButton");
}

// The ending plays to its end and the game is back in the main menu: the run is won and over.
void PlayerBot::EndingStep() {
    ++endingFrames;
    VideoManager* v = VideoManager::Instance();
    GameplayManager* gm = GameplayManager::Instance();
    bool back = !(v && v->EndingPlaying()) && gm && !gm->GameRunning();
    if (back || endingFrames > 100000) {
        phase = Phase::Over;
        if (options.quitWhenDone) Application::Quit();
    }
}

// One line of the run's story, with the game second it happened in.
void PlayerBot::Note(const std::string& what) { report.steps.push_back(std::to_string(static_cast<int>(RunTime())) + " " + what); }

void PlayerBot::Finish(BotReport::Outcome outcome, std::string reason) {
    report.outcome = outcome;
    report.reason = std::move(reason);
    report.seconds = RunTime();
    report.position = Feet();
    report.route.push_back(Feet());
    Stand();
    TouchControls::ResetAllAxes();
    Log::Info(std::string("player bot: ") + BotReport::OutcomeName(outcome) + " after " +
              std::to_string(static_cast<int>(report.seconds)) + " s" + (report.reason.empty() ? "" : ": " + report.reason));
    if (outcome == BotReport::Outcome::Won) {
        phase = Phase::Ending;
        return;
    }
    phase = Phase::Over;
    if (options.quitWhenDone) Application::Quit();
}

// ---------------------------------------------------------------- the run

void PlayerBot::RunStep() {
    GameplayManager* gm = GameplayManager::Instance();
    Player* player = Player::Instance();
    if (!gm || !player) return;
    VideoManager* v = VideoManager::Instance();
    if (v && v->EndingPlaying()) {
        Note("reached the end zone");
        Finish(BotReport::Outcome::Won, "");
        return;
    }
    if (RunTime() - lastSample >= RouteSampleEvery) {
        lastSample = RunTime();
        report.route.push_back(Feet());
    }
    if (player->dead) {
        // Gruth's blow: the spray button saves a player who carries the spray, but only until the
        // blow's machete falls, so it is pressed the first frame the button is up.
        Stand();
        if (!wasDead) {
            wasDead = true;
            if (Has(Kind::Spray)) {
                ++report.blowsWithSpray;
                Note("struck by Gruth with the spray at hand");
            }
        }
        PressIfUsable("SprayButton");
        GameObject* deadWindow = gm->deadPanel.Get();
        if (deadWindow && deadWindow->ActiveInHierarchy()) {
            Vector3 g = gm->Gruth ? gm->Gruth->GetTransform().Position() : Vector3::Zero();
            Finish(BotReport::Outcome::Caught, "caught by Gruth at " + Where(Feet()) + ", Gruth at " + Where(g));
        }
        return;
    }
    if (wasDead) {
        // Alive again: the spray saved it, and Gruth stands stunned for a few seconds.
        wasDead = false;
        ++report.sprays;
        sprayedAt = RunTime();
        Note("sprayed Gruth");
    }
    if (!gm->GameRunning()) return;  // paused
    Vector3 feetNow = Feet();
    if (const BotWorld::DoorLeaf* leaf = world.DoorwayCrossed(lastFeet, feetNow); leaf && leaf != passedDoor) {
        passedDoor = leaf;
        passedAt = RunTime();
        passedFrom = lastFeet;
        shutPressed = false;
    }
    lastFeet = feetNow;
    Perceive();
    LookAround();
    if (goal.kind == GoalKind::Explore && newSight) goal = Goal{};
    if (RunTime() > options.timeLimit) {
        Finish(BotReport::Outcome::OutOfTime, "no win within " + std::to_string(static_cast<int>(options.timeLimit)) + " game seconds");
        return;
    }
    if (RunTime() - lastProgress > StuckAfter) {
        Finish(BotReport::Outcome::Stuck, "stuck at " + Where(Feet()) + " on the way to " + goal.label);
        return;
    }
    if (goal.kind != GoalKind::None && GoalReached()) goal = Goal{};
    if (goal.kind == GoalKind::None) {
        ChooseGoal();
        if (goal.kind == GoalKind::None && waitingForSetAside) {
            // Only things given up on for a while are left: try them again soon, keeping away
            // from Gruth meanwhile.
            if (ShutBehind() || Survive()) return;
            Stand();
            return;
        }
        if (goal.kind == GoalKind::None) {
            Finish(BotReport::Outcome::Unreachable, WhyNothingInReach());
            return;
        }
    }
    if (ShutBehind()) return;
    if (Survive()) return;
    if (RunTime() < nudgeUntil) {
        Nudge();
        return;
    }
    float idle = RunTime() - std::max(lastProgress, lastNudge);
    if (idle > NudgeAfter && aimingSince < 0 && !door) {
        // No headway: a side step, then a fresh path.
        nudgeUntil = RunTime() + 0.8f;
        nudgeSide = -nudgeSide;
        lastNudge = RunTime();
        path.clear();
        return;
    }
    if (door) DealWithDoor();
    else Walk();
}

bool PlayerBot::PathTo(Vector3 to, std::vector<Vector3>& out) const {
    return NavMesh::CalculatePath(Feet(), to, SnapToMesh, NavMesh::AllAreas, out);
}

void PlayerBot::SetGoal(Goal g, std::vector<Vector3> p) {
    goal = std::move(g);
    path = std::move(p);
    corner = 0;
    pathTime = RunTime();
    bestRemaining = PathLength(path, Feet(), 0);
    aimingSince = -1;
    door = nullptr;
    turnUntil = -1;
}

void PlayerBot::Progress() { lastProgress = RunTime(); }

// The nearest thing worth having that a path leads to, doors the player cannot open left out;
// with the empty can and the hose carried, the barrel; with the full can, the nearest end zone.
void PlayerBot::ChooseGoal() {
    waitingForSetAside = false;
    Inventory* inventory = Inv();
    if (!inventory) return;
    std::vector<Vector3> best, p;
    Goal chosen;
    float bestCost = std::numeric_limits<float>::infinity();
    std::function<void(Goal)> consider = [&](Goal g) {
        if (!PathTo(g.stand, p) || world.BlockingDoor(p, *inventory)) return;
        float cost = PathLength(p, Feet(), 0);
        if (cost < bestCost) bestCost = cost, best = p, chosen = std::move(g);
    };
    if (Has(Kind::FuelFull)) {
        for (const BotWorld::Zone& z : world.EndZones()) consider({GoalKind::Exit, nullptr, z.centre, z.centre, "the end zone"});
    } else if (Has(Kind::FuelEmpty) && Has(Kind::Shlang)) {
        if (BarrelFuel* barrel = world.Barrel()) {
            Vector3 at = BotWorld::ColliderCentre(barrel->Owner());
            consider({GoalKind::Barrel, nullptr, at, at, "the barrel"});
        }
    } else {
        // The can and the hose (and, when Gruth hunts, the spray and the trap it has seen: one
        // saves it from a blow, the other from a chase) first; keys only when those are out of
        // reach, since a key is what opens the way to them.
        auto fuel = [&](Kind k) {
            return (k == Kind::FuelEmpty || k == Kind::Shlang) || ((k == Kind::Spray || k == Kind::Trap) && !options.peaceful);
        };
        auto key = [&](Kind k) { return ItemManager::IsKey(k); };
        for (auto wanted : {std::function<bool(Kind)>(fuel), std::function<bool(Kind)>(key)}) {
            for (const Handle<Item>& h : world.Items()) {
                Item* item = h.Get();
                if (!item || !wanted(item->Type()) || Has(item->Type())) continue;
                if (!Known(item) && !(item->IsHide() && Known(world.ChestHolding(item)))) continue;
                ConsiderItem(item, consider);
            }
            if (chosen.kind != GoalKind::None) break;
        }
        if (chosen.kind == GoalKind::None) {
            // Nothing seen to fetch. A layout that puts the can or the hose where no one can get
            // it cannot be won however long the bot looks: it ends the run at once with the reason.
            for (Kind k : {Kind::FuelEmpty, Kind::Shlang}) {
                if (Has(k)) continue;
                std::string where = WhereIs(k, 0, std::nullopt);
                for (const char* never : {"never placed", "with no path to it", "behind that same door", "under that same padlock"})
                    if (where.find(never) != std::string::npos) return;
            }
        }
    }
    if (chosen.kind != GoalKind::None) SetGoal(std::move(chosen), std::move(best));
    else if (!Has(Kind::FuelFull) && !(Has(Kind::FuelEmpty) && Has(Kind::Shlang)) && !ChooseRoom() && !searchedCorners) {
        // Twice round every room in reach and still short: a thing lies where the view from a
        // room's middle does not reach (a corner behind the furniture). Search the corners: walk
        // to each place things may lie, which comes to going to what is still missing.
        searchedCorners = true;
        Note("searched the corners");
        for (const Handle<Item>& h : world.Items())
            if (Item* item = h.Get(); item && !Known(item)) seen.emplace_back(item);
        newSight = false;
        ChooseGoal();
        return;
    }
    newSight = false;
}

// ---------------------------------------------------------------- exploring

// In view within the view's cone (or right beside the player), with nothing solid between the
// camera and the thing but the thing itself.
bool PlayerBot::Sees(Vector3 at, const GameObject* owner, float within) const {
    GameplayManager* gm = GameplayManager::Instance();
    Camera* cam = gm ? gm->mainCamera.Get() : nullptr;
    if (!cam) return false;
    Vector3 eye = cam->GetTransform().Position();
    Vector3 to = at - eye;
    float length = to.Magnitude();
    if (length > within) return false;
    if (length < 0.05f) return true;
    Vector3 dir = to / length;
    if (length > NoticeAround && Vector3::Dot(dir, cam->GetTransform().Forward()) < std::cos(ViewHalfAngle * 3.14159265f / 180))
        return false;
    RaycastHit hit;
    if (!Physics::Raycast(eye, dir, hit, length)) return true;
    if (hit.distance > length - 0.3f) return true;
    for (const Transform* t = hit.gameObject ? &hit.gameObject->GetTransform() : nullptr; t; t = t->Parent())
        if (&t->Owner() == owner) return true;
    return false;
}

bool PlayerBot::Known(const InteractableObject* thing) const {
    if (!thing) return false;
    for (const Handle<InteractableObject>& h : seen)
        if (h.Get() == thing) return true;
    return false;
}

// What is in view now is remembered; the rooms it has been in are crossed off.
void PlayerBot::LookAround() {
    GameplayManager* gm = GameplayManager::Instance();
    if (rooms.empty() && gm && gm->Gruth && gm->Gruth->RandomPoints) {
        for (const Handle<Transform>& t : gm->Gruth->RandomPoints->points)
            if (t) rooms.push_back(t->Position());
        roomLooked.assign(rooms.size(), false);
    }
    Vector3 feet = Feet();
    for (size_t i = 0; i < rooms.size(); ++i)
        if (!roomLooked[i] && FlatDistance(feet, rooms[i]) < RoomPassed && std::fabs(feet.y - rooms[i].y) < 1.5f) roomLooked[i] = true;
    if (RunTime() - lookedAt < LookEvery) return;
    lookedAt = RunTime();
    Inventory* inventory = Inv();
    for (const Handle<Item>& h : world.Items()) {
        Item* item = h.Get();
        if (!item) continue;
        InteractableObject* thing = item;
        Vector3 at;
        if (!item->IsHide()) at = BotWorld::ColliderCentre(item->Owner());
        else if (LootChest* chest = world.ChestHolding(item)) thing = chest, at = BotWorld::ColliderCentre(chest->Owner()) + Vector3{0, 0.15f, 0};
        else continue;
        if (Known(thing) || !Sees(at, &thing->Owner(), SeeFarthest)) continue;
        seen.emplace_back(thing);
        bool wanted = inventory && !Has(item->Type());
        if (wanted) newSight = true;
        Note(std::string("saw ") + (thing == item ? KindName(item->Type()) : "a chest"));
    }
}

// The nearest room not yet looked round that a path leads to; when every room in reach has been
// looked round without finding the rest, a second round, then whatever it saw.
bool PlayerBot::ChooseRoom() {
    Inventory* inventory = Inv();
    if (!inventory || rooms.empty()) return false;
    for (int round = 0; round < 2; ++round) {
        std::vector<Vector3> best, p;
        float bestCost = std::numeric_limits<float>::infinity();
        int chosen = -1;
        for (size_t i = 0; i < rooms.size(); ++i) {
            if (roomLooked[i] || !PathTo(rooms[i], p) || world.BlockingDoor(p, *inventory)) continue;
            float cost = PathLength(p, Feet(), 0);
            if (cost < bestCost) bestCost = cost, best = p, chosen = static_cast<int>(i);
        }
        if (chosen >= 0) {
            Goal g{GoalKind::Explore, nullptr, rooms[chosen], rooms[chosen], "a room not yet looked round"};
            g.room = chosen;
            SetGoal(std::move(g), std::move(best));
            return true;
        }
        if (searches >= 2) break;
        // Every room in reach looked round: look again, the next time more slowly.
        ++searches;
        Note("looked round every room in reach; looks again");
        roomLooked.assign(rooms.size(), false);
    }
    return false;
}

// A shown item is walked to and taken; one in a chest that can be opened makes the chest the goal.
void PlayerBot::ConsiderItem(Item* item, const std::function<void(Goal)>& consider) {
    for (auto& [what, until] : setAside)
        if ((what == item || (item->IsHide() && what == world.ChestHolding(item))) && RunTime() < until) {
            waitingForSetAside = true;
            return;
        }
    Kind k = item->Type();
    if (!item->IsHide()) {
        Vector3 at = BotWorld::ColliderCentre(item->Owner());
        consider({GoalKind::Take, item, at, at, KindName(k)});
    } else if (LootChest* chest = world.ChestHolding(item)) {
        const Lock* lock = chest->LockObject();
        if (chest->Locked() && !(lock && Has(lock->GetItemType()))) return;
        Vector3 at = BotWorld::ColliderCentre(chest->Owner()) + Vector3{0, 0.15f, 0};
        consider({GoalKind::OpenChest, chest, at, at, "the chest with " + KindName(k)});
    }
}

std::string PlayerBot::WhyNothingInReach() const {
    if (Has(Kind::FuelFull)) return "no end zone in reach of " + Where(Feet());
    if (Has(Kind::FuelEmpty) && Has(Kind::Shlang)) return "the barrel is out of reach of " + Where(Feet());
    std::string why;
    for (Kind k : {Kind::FuelEmpty, Kind::Shlang})
        if (!Has(k)) why += (why.empty() ? "" : "; ") + KindName(k) + ": " + WhereIs(k, 0, std::nullopt);
    return why.empty() ? "nothing left to do" : why;
}

// Where a thing lies and what keeps the player from it; for a lock, where its key lies in turn,
// so that a key locked in behind its own lock shows.
std::string PlayerBot::WhereIs(Kind kind, int depth, std::optional<Kind> behind) const {
    Inventory* inventory = Inv();
    std::vector<Vector3> p;
    auto keyToo = [&](Kind key) {
        if (Has(key) || depth >= 3) return std::string();
        return ", and " + KindName(key) + " is " + WhereIs(key, depth + 1, key);
    };
    for (const Handle<Item>& h : world.Items()) {
        Item* item = h.Get();
        if (!item || item->Type() != kind) continue;
        if (!item->IsHide()) {
            Vector3 at = BotWorld::ColliderCentre(item->Owner());
            if (!PathTo(at, p)) return "at " + Where(at) + " with no path to it";
            const BotWorld::DoorLeaf* d = inventory ? world.BlockingDoor(p, *inventory) : nullptr;
            if (d && d->key && d->key == behind) return "behind that same door";
            if (d && d->key) return "behind a door locked with " + KindName(*d->key) + " at " + Where(d->hinge) + keyToo(*d->key);
            return "in reach at " + Where(at) + " but not taken";
        }
        if (LootChest* chest = world.ChestHolding(item)) {
            const Lock* lock = chest->LockObject();
            std::string where = "in a chest at " + Where(chest->GetTransform().Position());
            if (chest->Locked() && lock && lock->GetItemType() == behind) return where + " under that same padlock";
            if (chest->Locked() && lock) where += " locked with " + KindName(lock->GetItemType()) + keyToo(lock->GetItemType());
            return where;
        }
    }
    return "never placed";
}

bool PlayerBot::GoalReached() {
    switch (goal.kind) {
        case GoalKind::Take: {
            auto* item = dynamic_cast<Item*>(goal.target.Get());
            if (!item || item->IsHide()) {
                if (item && Has(item->Type())) Note("took " + KindName(item->Type()));
                Progress();
                return true;
            }
            return false;
        }
        case GoalKind::OpenChest: {
            auto* chest = dynamic_cast<LootChest*>(goal.target.Get());
            if (!chest || !chest->Loot()) {
                Note("opened a chest");
                Progress();
                return true;
            }
            return false;
        }
        case GoalKind::Barrel:
            if (Has(Kind::FuelFull)) {
                Note("filled the can");
                HoldFullCan();
                Progress();
                return true;
            }
            return false;
        case GoalKind::Explore: return newSight || (turnUntil >= 0 && RunTime() > turnUntil);
        case GoalKind::Exit:
        case GoalKind::None: return false;
    }
    return false;
}

// Taps the full can's slot, so that it shows in the hand on the way out.
void PlayerBot::HoldFullCan() {
    Inventory* inventory = Inv();
    if (!inventory) return;
    for (int i = 0; i < inventory->Pointer(); ++i)
        if (Item* item = inventory->SlotItem(i); item && item->Type() == Kind::FuelFull) PressIfUsable("Slot" + std::to_string(i + 1));
}

// ---------------------------------------------------------------- walking

void PlayerBot::Walk() {
    Vector3 feet = Feet();
    if (path.empty() || RunTime() - pathTime > RepathEvery) {
        std::vector<Vector3> fresh;
        if (PathTo(goal.stand, fresh)) {
            path = std::move(fresh);
            corner = 0;
        }
        pathTime = RunTime();
        if (path.empty()) return;
    }
    while (corner + 1 < path.size() && FlatDistance(feet, path[corner]) < CornerReached) ++corner;

    // A closed door across the next stretch of the path is opened before going on.
    Vector3 from = feet;
    float ahead = 0;
    for (size_t i = corner; i < path.size() && ahead < DoorAhead; ++i) {
        const BotWorld::DoorLeaf* leaf = world.DoorAcross(from, path[i]);
        if (leaf && FlatDistance(feet, (leaf->hinge + leaf->edge) * 0.5f) < DoorAhead) {
            door = leaf;
            aimingSince = -1;
            return;
        }
        ahead += FlatDistance(from, path[i]);
        from = path[i];
    }

    float remaining = PathLength(path, feet, corner);
    if (remaining < bestRemaining - HeadwayStep) {
        bestRemaining = remaining;
        Progress();
    }
    float toAim = FlatDistance(feet, goal.aim);
    switch (goal.kind) {
        case GoalKind::Take:
        case GoalKind::OpenChest:
            if (toAim < 1.4f || remaining < 0.4f) {
                // Far enough to look down at it: the view tilts at most 60 degrees.
                float low = std::max(0.0f, Eye().y - goal.aim.y);
                float nearest = std::clamp(low / std::tan(55.0f * 3.14159265f / 180), 0.35f, 1.1f);
                Interact(goal.target.Get(), goal.aim, nearest, 1.5f);
                return;
            }
            break;
        case GoalKind::Barrel:
            if (toAim < 1.6f) {
                // Walk into it; if the can did not fill (the player was already inside), back out and in again.
                if (RunTime() < barrelBackUntil) MoveAwayFrom(goal.aim);
                else MoveTowards(goal.aim, 1);
                if (aimingSince < 0) aimingSince = RunTime();
                if (RunTime() - aimingSince > 3) {
                    barrelBackUntil = RunTime() + 1.2f;
                    aimingSince = RunTime() + 1.2f;
                }
                Aim(goal.aim);
                return;
            }
            break;
        case GoalKind::Exit:
            if (remaining < 0.3f) {
                MoveTowards(goal.aim, 1);
                return;
            }
            break;
        case GoalKind::Explore:
            if (turnUntil >= 0 || remaining < 0.6f) {
                // In the room: turn round on the spot to see what it holds.
                if (turnUntil < 0) turnUntil = RunTime() + TurnRoundFor;
                if (goal.room >= 0) roomLooked[goal.room] = true;
                Stand();
                Turn(360 * Time::DeltaTime() / TurnRoundFor * 1.1f, 0);
                Progress();
                return;
            }
            break;
        case GoalKind::None: return;
    }
    aimingSince = -1;
    Vector3 target = world.AroundOpenLeaves(feet, path[corner]);
    bool last = corner + 1 == path.size();
    MoveTowards(target, last ? std::clamp(FlatDistance(feet, target) / 0.6f, 0.3f, 1.0f) : 1.0f);
    // Look where it walks, a little down, as a player does.
    Vector3 dir = Flat(target - feet);
    if (dir.SqrMagnitude() > 1e-4f) Aim(Eye() + dir.Normalized() * 3 + Vector3{0, -0.6f, 0});
}

void PlayerBot::DealWithDoor() {
    Door* d = door ? door->door.Get() : nullptr;
    if (!d) {
        door = nullptr;
        return;
    }
    Vector3 middle = (door->hinge + door->edge) * 0.5f;
    if (d->Animating()) {
        Stand();
        Aim(middle);
        return;
    }
    if (d->Opened()) {
        Note("opened a door");
        door = nullptr;
        aimingSince = -1;
        path.clear();
        Progress();
        return;
    }
    if (d->Locked() && !(door->key && Has(*door->key))) {
        // A path was not meant to lead here; choose again.
        setAside.push_back({goal.target, RunTime() + SetAsideFor});
        door = nullptr;
        goal = Goal{};
        return;
    }
    bool wasLocked = d->Locked();
    Interact(d, middle, 0.9f, 1.6f);
    if (wasLocked && !d->Locked()) {
        Note("unlocked a door with " + KindName(*door->key));
        Progress();
    }
}

// Stands between `nearest` and `farthest` metres (on the plan) from `aim`, looks at it and
// presses the interaction button once the sensor offers `target`.
void PlayerBot::Interact(InteractableObject* target, Vector3 aim, float nearest, float farthest) {
    if (!target) return;
    if (aimingSince < 0) aimingSince = RunTime();
    Vector3 feet = Feet();
    float d = FlatDistance(feet, aim);
    if (d < nearest) MoveAwayFrom(aim);
    else if (d > farthest) MoveTowards(aim, 0.5f);
    else Stand();
    InteractionManager* im = InteractionManager::Instance();
    // The sensor keeps what it found first until that leaves its view: look up and away from
    // something else it holds, then back.
    InteractableObject* seen = im ? im->CurrentObject() : nullptr;
    if (seen && seen != target) {
        if (otherSince < 0) otherSince = RunTime();
    } else {
        otherSince = -1;
    }
    if (otherSince >= 0 && RunTime() - otherSince > 0.5f) Turn(0, MaxTurnPerFrame);
    else Aim(aim);
    if (im && im->CurrentObject() == target && Time::GameTime() >= pressReadyAt) {
        if (PressIfUsable("InteractButton")) pressReadyAt = Time::GameTime() + PressGap;
    }
    float aiming = RunTime() - aimingSince;
    if (aiming > GiveUpAiming) {
        // Never came into view from here: leave it for a while and try the next thing.
        setAside.push_back({goal.target, RunTime() + SetAsideFor});
        Note("gave up on " + goal.label + " for now");
        goal = Goal{};
        door = nullptr;
    } else if (aiming > 4 && std::fmod(aiming, 4.0f) < 0.6f) {
        // Try it from a little to the side.
        Vector3 across = Vector3::Cross(Vector3::Up(), Flat(aim - feet)).Normalized();
        MoveTowards(feet + across * nudgeSide, 0.6f);
    }
}

void PlayerBot::Nudge() {
    Player* p = Player::Instance();
    if (!p) return;
    Vector3 side = p->GetTransform().Right() * nudgeSide;
    MoveTowards(Feet() + side - p->GetTransform().Forward() * 0.5f, 1);
}

// The joystick's axes move along the body's right (x) and forward (y) axes.
void PlayerBot::MoveTowards(Vector3 point, float speed) {
    Player* p = Player::Instance();
    if (!p) return;
    Vector3 dir = Flat(point - Feet());
    if (dir.SqrMagnitude() < 1e-6f) {
        Stand();
        return;
    }
    dir = dir.Normalized() * std::clamp(speed, 0.0f, 1.0f);
    const Transform& t = p->GetTransform();
    Input::FeedAxis("Joystick", {Vector3::Dot(dir, Flat(t.Right()).Normalized()), Vector3::Dot(dir, Flat(t.Forward()).Normalized())});
}

void PlayerBot::MoveAwayFrom(Vector3 point) { MoveTowards(Feet() * 2 - point, 0.6f); }

void PlayerBot::Stand() { Input::FeedAxis("Joystick", {0, 0}); }

// Turns the body (yaw) and tilts the camera (pitch) towards `point`, a limited step a frame.
void PlayerBot::Aim(Vector3 point) {
    Player* p = Player::Instance();
    if (!p) return;
    Vector3 eye = Eye();
    Vector3 to = point - eye;
    Vector3 flatTo = Flat(to);
    Vector3 forward = Flat(p->GetTransform().Forward());
    if (flatTo.SqrMagnitude() < 1e-6f || forward.SqrMagnitude() < 1e-6f) return;
    constexpr float Deg = 180.0f / 3.14159265f;
    float yaw = std::atan2(forward.z * flatTo.x - forward.x * flatTo.z, forward.x * flatTo.x + forward.z * flatTo.z) * Deg;
    GameplayManager* gm = GameplayManager::Instance();
    Camera* cam = gm ? gm->mainCamera.Get() : nullptr;
    float pitchNow = cam ? std::asin(std::clamp(cam->GetTransform().Forward().y, -1.0f, 1.0f)) * Deg : 0;
    float pitchWanted = std::clamp(std::atan2(to.y, flatTo.Magnitude()) * Deg, -60.0f, 60.0f);
    Turn(std::clamp(yaw, -MaxTurnPerFrame, MaxTurnPerFrame), std::clamp(pitchWanted - pitchNow, -MaxTurnPerFrame, MaxTurnPerFrame));
}

// One frame's drag on the touchpad worth these angles, whatever its sensitivity.
void PlayerBot::Turn(float yawDegrees, float pitchDegrees) {
    auto* pad = dynamic_cast<Touchpad*>(TouchControls::Find("Touchpad"));
    float gain = DegreesPerAxisUnit * (pad && pad->Sensitivity > 0.01f ? pad->Sensitivity : 1.0f);
    if (std::fabs(yawDegrees) < 0.05f && std::fabs(pitchDegrees) < 0.05f) return;
    Input::FeedAxis("Touchpad", {yawDegrees / gain, pitchDegrees / gain});
}

// ---------------------------------------------------------------- keeping away from Gruth

void PlayerBot::Perceive() {
    GameplayManager* gm = GameplayManager::Instance();
    Gruth* g = gm ? gm->Gruth.Get() : nullptr;
    Player* p = Player::Instance();
    gruthKnown = false;
    // Before it comes into the house there is nothing to see or hear.
    if (!g || !p || options.peaceful || !g->InLevel()) return;
    Vector3 at = g->GetTransform().Position();
    bool heard = Vector3::Distance(at, p->GetTransform().Position()) < Gruth::AudibleDistance;
    if (!heard && !GruthInView(*g)) return;
    gruthKnown = true;
    float since = RunTime() - gruthKnownAt;
    gruthSpeed = since > 0 && since < 0.5f ? FlatDistance(at, gruthAt) / since : 0;
    gruthAt = at;
    const NavMeshAgent* agent = g->GetComponent<NavMeshAgent>();
    gruthFeet = at - Vector3{0, agent ? agent->BaseOffset : 0.0f, 0};
    gruthFacing = Flat(g->GetTransform().Forward());
    gruthKnownAt = RunTime();
    if (report.firstMeeting < 0) {
        report.firstMeeting = RunTime();
        Note(heard ? "heard Gruth" : "saw Gruth");
    }
}

// On screen (within the view's cone) with nothing solid between the camera and Gruth's body.
bool PlayerBot::GruthInView(const Gruth& g) const {
    GameplayManager* gm = GameplayManager::Instance();
    Camera* cam = gm ? gm->mainCamera.Get() : nullptr;
    if (!cam) return false;
    Vector3 eye = cam->GetTransform().Position();
    for (float up : {0.6f, 0.0f}) {
        Vector3 to = g.GetTransform().Position() + Vector3{0, up, 0} - eye;
        float length = to.Magnitude();
        if (length < 1e-3f) return true;
        Vector3 dir = to / length;
        if (Vector3::Dot(dir, cam->GetTransform().Forward()) < std::cos(ViewHalfAngle * 3.14159265f / 180)) continue;
        RaycastHit hit;
        if (!Physics::Raycast(eye, dir, hit, length) || hit.gameObject == &g.Owner()) return true;
    }
    return false;
}

bool PlayerBot::PathNearGruth(const std::vector<Vector3>& p, size_t from, float within, float along) const {
    Vector3 at = Feet();
    float walked = 0;
    for (size_t i = from; i < p.size() && walked < along; ++i) {
        // Samples along the stretch, so a long one that passes Gruth counts too.
        for (float f = 0.25f; f <= 1.0f; f += 0.25f)
            if (FlatDistance(at + (p[i] - at) * f, gruthFeet) < within && std::fabs(p[i].y - gruthFeet.y) < 2.5f) return true;
        walked += FlatDistance(at, p[i]);
        at = p[i];
    }
    return false;
}

void PlayerBot::SetCrouch(bool on) {
    Player* p = Player::Instance();
    if (!p || p->IsCrouch() == on || RunTime() - lastCrouchPress < PressGap) return;
    if (PressIfUsable("CrouchButton")) lastCrouchPress = RunTime();
}

// Taps the slot that holds `kind` (the trap is put down at the feet).
bool PlayerBot::UseFromInventory(Kind kind) {
    Inventory* inventory = Inv();
    if (!inventory) return false;
    for (int i = 0; i < inventory->Pointer(); ++i)
        if (Item* item = inventory->SlotItem(i); item && item->Type() == kind) return PressIfUsable("Slot" + std::to_string(i + 1));
    return false;
}

// Somewhere out of Gruth's way: the open place that lies farthest from Gruth for the walk it
// takes, reached by a way that does not pass Gruth and through no closed door.
bool PlayerBot::ChooseRefuge() {
    Inventory* inventory = Inv();
    ItemManager* items = ItemManager::Instance();
    if (!inventory || !items) return false;
    std::vector<Vector3> places;
    for (const Handle<Transform>& h : items->hidePoints)
        if (const Transform* t = h.Get()) places.push_back(t->Position());
    for (const Handle<LootChest>& h : world.Chests())
        if (const LootChest* c = h.Get()) places.push_back(BotWorld::ColliderCentre(c->Owner()));
    for (const BotWorld::Zone& z : world.EndZones()) places.push_back(z.centre);
    std::vector<Vector3> p, best;
    float bestScore = -std::numeric_limits<float>::infinity();
    // A way that leads away from Gruth is fine even when it starts near it (after the spray, or
    // with Gruth come close): only one that passes nearer than the player stands now is not.
    Player* me = Player::Instance();
    float now = me ? FlatDistance(me->GetTransform().Position(), gruthFeet) : KeepClearOfPath;
    // A stunned Gruth strikes no one: its body is all there is to pass.
    float within = GruthStunned() ? 0.9f : std::clamp(now - 0.3f, Gruth::AttackDistance + 0.2f, KeepClearOfPath);
    // Past a stunned Gruth that stands in the way (a corridor, a doorway): by a point beside it.
    std::vector<Vector3> vias;
    if (GruthStunned() && me) {
        Vector3 toIt = Flat(gruthFeet - Feet());
        if (toIt.SqrMagnitude() > 1e-4f) {
            Vector3 side = Vector3::Cross(Vector3::Up(), toIt.Normalized());
            for (float s : {1.2f, -1.2f, 1.6f, -1.6f}) {
                NavMeshHit hit;
                if (NavMesh::SamplePosition(gruthFeet + side * s, hit, 0.3f, NavMesh::AllAreas) && FlatDistance(hit.position, gruthFeet) > 1.0f)
                    vias.push_back(hit.position);
            }
        }
    }
    auto wayTo = [&](Vector3 place) {
        if (PathTo(place, p) && p.size() >= 2 && !PathNearGruth(p, 0, within, 1e9f)) return true;
        for (Vector3 via : vias) {
            std::vector<Vector3> second;
            if (!PathTo(via, p) || !NavMesh::CalculatePath(via, place, SnapToMesh, NavMesh::AllAreas, second)) continue;
            p.insert(p.end(), second.begin(), second.end());
            if (!PathNearGruth(p, 0, within, 1e9f)) return true;
        }
        return false;
    };
    for (Vector3 place : places) {
        float away = Vector3::Distance(place, gruthAt);
        if (away < Gruth::SightStanding * 0.5f) continue;
        if (!wayTo(place) || world.BlockingDoor(p, *inventory)) continue;
        bool doorOnWay = false;
        for (size_t i = 1; i < p.size() && !doorOnWay; ++i) doorOnWay = world.DoorAcross(p[i - 1], p[i]) != nullptr;
        if (doorOnWay) continue;
        float score = away - 0.5f * PathLength(p, Feet(), 0);
        if (score > bestScore) bestScore = score, best = p;
    }
    refugeChosenAt = RunTime();
    if (best.empty()) return false;
    refuge = std::move(best);
    refugeCorner = 0;
    return true;
}

// What it was after lies past Gruth: another errand first, and this one later (a room once the
// others are looked round, a thing once it has been set aside for a while).
void PlayerBot::PutOffGoal() {
    switch (goal.kind) {
        case GoalKind::Explore:
            if (goal.room >= 0) roomLooked[goal.room] = true;
            break;
        case GoalKind::Take:
        case GoalKind::OpenChest: setAside.emplace_back(goal.target, RunTime() + SetAsideFor); break;
        default: return;  // the barrel and the way out have no other way round
    }
    goal = Goal{};
}

bool PlayerBot::Survive() {
    Player* p = Player::Instance();
    if (!p || options.peaceful) return false;
    float since = RunTime() - gruthKnownAt;
    if (since > RememberGruth) {
        // Out of sight and earshot for a while: back on its feet and back to the errand.
        chased = false;
        SetCrouch(false);
        if (evading) {
            evading = false;
            path.clear();
            Progress();
        }
        return false;
    }
    Vector3 me = p->GetTransform().Position();
    float d = Vector3::Distance(me, gruthAt);
    bool ahead = Vector3::Dot(gruthFacing, me - gruthAt) > Gruth::SightOffset;
    bool stunned = GruthStunned();
    // Gruth runs after a player its sight test or its hearing has caught, at whatever pace the
    // difficulty gives it, and keeps on until the player is beyond the lose distance; a Gruth that
    // stands still (a trap, stuck) has stopped.
    if (gruthKnown) {
        if (gruthSpeed < 0.3f) {
            if (gruthStillSince < 0) gruthStillSince = RunTime();
        } else {
            gruthStillSince = -1;
        }
        bool crouched = p->IsCrouch();
        if (!stunned && ((ahead && d < (crouched ? Gruth::SightCrouching : Gruth::SightStanding)) || GruthCouldHear(d, crouched)))
            chased = true;
    }
    if (chased && (d > Gruth::LoseDistance || stunned || (gruthStillSince >= 0 && RunTime() - gruthStillSince > 1))) chased = false;
    if (stunned) {
        // Sprayed: on its feet and away at full speed while Gruth cannot move.
        SetCrouch(false);
    } else if (chased) {
        // Running away: on its feet, and the trap in Gruth's way.
        SetCrouch(false);
        if (Has(Kind::Trap) && d < 8 && RunTime() - lastTrapAt > 2 && UseFromInventory(Kind::Trap)) {
            lastTrapAt = RunTime();
            ++report.trapsLaid;
            Note("laid the trap");
        }
    } else {
        // Crouched, Gruth sees only 7 m instead of 12: worth it while in front of Gruth.
        SetCrouch(ahead && d < Gruth::SightStanding + SightMargin);
    }
    bool inDanger = stunned || chased || (ahead && d < (p->IsCrouch() ? Gruth::SightCrouching : Gruth::SightStanding) + SightMargin) ||
                    d < Gruth::HearingStanding + SightMargin;
    bool wayPassesGruth = goal.kind != GoalKind::None && PathNearGruth(path, corner, KeepClearOfPath, 12);
    if (!inDanger && !wayPassesGruth) {
        if (evading) {
            evading = false;
            path.clear();
        }
        return false;
    }
    // Turn back and take another way: somewhere away from Gruth, until it is out of the way.
    if (!evading || RunTime() - refugeChosenAt > RefugeEvery || refugeCorner >= refuge.size()) {
        bool fresh = !evading;
        if (!ChooseRefuge() && !evading) return false;
        if (fresh) {
            ++report.hides;
            Note("hid from Gruth");
            PutOffGoal();
        }
        evading = true;
    }
    Vector3 feet = Feet();
    while (refugeCorner < refuge.size() && FlatDistance(feet, refuge[refugeCorner]) < CornerReached) ++refugeCorner;
    if (refugeCorner >= refuge.size() && chased && ChooseRefuge()) {
        // At the end of the way with Gruth still after it: on, not waiting there for it.
        while (refugeCorner < refuge.size() && FlatDistance(feet, refuge[refugeCorner]) < CornerReached) ++refugeCorner;
    }
    if (refugeCorner >= refuge.size()) {
        Stand();
        Aim(gruthAt);
        Progress();
        return true;
    }
    Vector3 target = world.AroundOpenLeaves(feet, refuge[refugeCorner]);
    MoveTowards(target, 1);
    Vector3 dir = Flat(target - feet);
    if (dir.SqrMagnitude() > 1e-4f) Aim(Eye() + dir.Normalized() * 3 + Vector3{0, -0.3f, 0});
    Progress();  // keeping away is headway too
    return true;
}

bool PlayerBot::GruthCouldHear(float d, bool crouched) const {
    if (d >= (crouched ? Gruth::HearingCrouching : Gruth::HearingStanding)) return false;
    Player* p = Player::Instance();
    if (!p) return false;
    Vector3 from = p->GetTransform().Position() + Vector3{0, Gruth::PlayerHeadAboveOrigin, 0};
    Vector3 to = gruthAt + Vector3{0, Gruth::HeadAboveOrigin, 0} - from;
    float length = to.Magnitude();
    if (length < 1e-3f) return true;
    RaycastHit hit;
    GameplayManager* gm = GameplayManager::Instance();
    const GameObject* g = gm && gm->Gruth ? &gm->Gruth->Owner() : nullptr;
    return !Physics::Raycast(from, to / length, hit, length) || hit.gameObject == g || hit.distance > length - 0.3f;
}

bool PlayerBot::GruthStunned() const { return RunTime() - sprayedAt < GameplayPanel::SprayStun; }

bool PlayerBot::ShutBehind() {
    if (!passedDoor || options.peaceful) return false;
    const BotWorld::DoorLeaf& leaf = *passedDoor;
    Door* d = leaf.door.Get();
    Player* p = Player::Instance();
    float since = RunTime() - passedAt;
    auto done = [&] {
        passedDoor = nullptr;
        return false;
    };
    if (!d || !p) return done();
    if (shutPressed && d->Animating()) {
        ++report.doorsShut;
        Note("shut a door behind it");
        return done();
    }
    // Long past, already swinging, or not open: nothing to shut.
    if (since > 2.5f || d->Animating() || !d->Opened()) return done();
    // Only with Gruth known near, on the far side of the doorway (on this side the door would
    // shut the player in with it) and far enough off that the moment it takes is not the one
    // that lets it catch up.
    if (RunTime() - gruthKnownAt > RememberGruth || GruthStunned()) return done();
    Vector3 me = p->GetTransform().Position();
    float dist = Vector3::Distance(me, gruthAt);
    if (dist > Gruth::AudibleDistance) return done();
    Vector3 feet = Feet();
    Vector3 doorway = (leaf.hinge + leaf.edge) * 0.5f;
    Vector3 across = Flat(leaf.edge - leaf.hinge);
    Vector3 normal = Vector3{-across.z, 0, across.x}.Normalized();
    float mySide = Vector3::Dot(Flat(feet - doorway), normal), itsSide = Vector3::Dot(Flat(gruthFeet - doorway), normal);
    bool sameStorey = std::fabs(gruthFeet.y - (leaf.hinge.y - FeetBelowOrigin - 0.2f)) < 2;
    if (mySide * itsSide >= 0 || !sameStorey) return done();
    float closing = std::max(gruthSpeed, 1.0f) * 1.5f;  // what Gruth covers while the bot turns and presses
    if (dist - closing < Gruth::HearingStanding || FlatDistance(gruthFeet, doorway) < Door::GruthReach + 1) return done();
    // Out of the leaf's sweep, within the sensor's reach: keep on the way it came through, facing
    // the door, and press once the sensor offers it.
    Vector3 leafNow = BotWorld::ColliderCentre(d->Owner());
    float leafLength = FlatDistance(leaf.hinge, leaf.edge);
    bool clear = FlatDistance(feet, leaf.hinge) > leafLength + 0.3f && FlatDistance(feet, doorway) > 0.9f;
    if (!clear) {
        Vector3 on = Flat(feet - passedFrom);
        if (on.SqrMagnitude() < 1e-6f) on = normal * (mySide >= 0 ? 1.0f : -1.0f);
        MoveTowards(feet + on.Normalized(), 0.7f);
    } else {
        Stand();
    }
    Aim(leafNow);
    InteractionManager* im = InteractionManager::Instance();
    if (im && im->CurrentObject() == d && d->ReadyForInteract() && Time::GameTime() >= pressReadyAt && PressIfUsable("InteractButton")) {
        pressReadyAt = Time::GameTime() + PressGap;
        shutPressed = true;
    }
    Progress();
    return true;
}
