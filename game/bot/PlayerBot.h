#pragma once
// A player that plays the game by itself (`gruth --autoplay`), through the
// controls a person uses: it presses the menu buttons, walks with the
// joystick's axes, turns the view with the touchpad's, presses the
// interaction button when what it wants is in view, taps inventory slots and
// the spray button. To decide where to go it reads the world (BotWorld) and
// asks the navigation mesh for paths.
//
// Its route: the keys it can reach, the empty can and the hose (from the
// floor or out of chests, unlocking doors and chests on the way), into the
// barrel for the full can, then into the nearest end zone. A run ends won
// (the ending plays), caught by Gruth, stuck (no headway for a minute of game
// time at most), with nothing left in reach, or out of time; the report says
// which, and the game quits when the run is over.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "game/bot/BotReport.h"
#include "game/bot/BotWorld.h"

class Gruth;
class InteractableObject;
class Item;
class Player;

class PlayerBot : public engine::EngineSystem {
public:
    struct Options {
        bool peaceful = false;    // Gruth stays idle (set on Gruth by whoever installs the bot)
        std::string reportFile;   // JSON report written when the run is over; empty: none
        float timeLimit = 1200;   // game seconds a run may take
        bool quitWhenDone = true;
    };
    // No headway towards the current goal for this long starts a side step ...
    static constexpr float NudgeAfter = 8;
    // ... and for this long ends the run as stuck (well inside a minute of game time).
    static constexpr float StuckAfter = 45;

    explicit PlayerBot(Options options);
    ~PlayerBot() override;
    static PlayerBot* Current();

    std::string Name() const override { return "player bot"; }
    void ProcessInput() override;
    void Shutdown() override;

    const BotReport& Report() const { return report; }
    bool Done() const { return report.outcome != BotReport::Outcome::Playing; }

private:
    enum class Phase { Menu, Intro, Run, Ending, Over };
    enum class GoalKind { None, Take, OpenChest, Barrel, Exit, Explore };
    struct Goal {
        GoalKind kind = GoalKind::None;
        engine::Handle<InteractableObject> target;
        engine::Vector3 stand;  // on the mesh, where to walk
        engine::Vector3 aim;    // what to look at
        std::string label;
        int room = -1;          // exploring: the room's index
    };

    void MenuStep();
    void RunStep();
    void EndingStep();
    void RecordMarks();
    void Note(const std::string& what);
    void Finish(BotReport::Outcome outcome, std::string reason);

    // Deciding.
    void ChooseGoal();
    void ConsiderItem(Item* item, const std::function<void(Goal)>& consider);
    std::string WhyNothingInReach() const;
    std::string WhereIs(ItemManager::ItemType kind, int depth, std::optional<ItemManager::ItemType> behind) const;
    bool PathTo(engine::Vector3 to, std::vector<engine::Vector3>& path) const;
    void SetGoal(Goal goal, std::vector<engine::Vector3> path);
    bool GoalReached();
    void Progress();

    // Finding things as a player does: what it has seen (in view, nothing between) it remembers;
    // with nothing known left to fetch it walks to the nearest room it has not looked round yet.
    void LookAround();
    bool Sees(engine::Vector3 at, const engine::GameObject* owner, float within) const;
    bool Known(const InteractableObject* thing) const;
    bool ChooseRoom();

    // Keeping away from Gruth, from what a player can know: where Gruth is while it is on
    // screen with nothing between, or while it can be heard (Gruth::AudibleDistance).
    void Perceive();
    bool GruthInView(const Gruth& g) const;
    // True when keeping away from Gruth took this frame's controls.
    bool Survive();
    bool PathNearGruth(const std::vector<engine::Vector3>& p, size_t from, float within, float along) const;
    bool ChooseRefuge();
    // Whether Gruth hears the player now: within its hearing with nothing solid between the heads.
    bool GruthCouldHear(float d, bool crouched) const;
    void PutOffGoal();
    // Gruth stands stunned for a while after the spray: the time to get away.
    bool GruthStunned() const;
    // A door it has just come through with Gruth near on the other side: shut behind it (the
    // interaction button, facing the door), so that Gruth does not hear it through the doorway.
    // True when that took this frame's controls.
    bool ShutBehind();
    void SetCrouch(bool on);
    bool UseFromInventory(ItemManager::ItemType kind);

    // Acting.
    void Walk();
    void DealWithDoor();
    void Interact(InteractableObject* target, engine::Vector3 aim, float nearest, float farthest);
    void Nudge();
    void MoveTowards(engine::Vector3 point, float speed);
    void MoveAwayFrom(engine::Vector3 point);
    void Stand();
    void Aim(engine::Vector3 point);
    void Turn(float yawDegrees, float pitchDegrees);
    bool PressIfUsable(const std::string& button);
    void HoldFullCan();

    engine::Vector3 Feet() const;
    engine::Vector3 Eye() const;
    float RunTime() const;

    Options options;
    BotReport report;
    BotWorld world;
    Phase phase = Phase::Menu;
    float runStart = 0;
    float lastSample = -1;
    float pressReadyAt = 0;

    Goal goal;
    std::vector<engine::Vector3> path;
    size_t corner = 0;
    float pathTime = 0;
    float bestRemaining = 0;
    float lastProgress = 0;
    float aimingSince = -1;
    float nudgeUntil = -1;
    float lastNudge = -1;
    float otherSince = -1;          // since when the sensor holds something else than the target
    bool waitingForSetAside = false;
    float nudgeSide = 1;
    float barrelBackUntil = -1;
    const BotWorld::DoorLeaf* door = nullptr;
    std::vector<std::pair<engine::Handle<InteractableObject>, float>> setAside;  // gave up on until then
    unsigned long endingFrames = 0;

    std::vector<engine::Handle<InteractableObject>> seen;  // items and chests it has set eyes on
    std::vector<engine::Vector3> rooms;                     // one point a room, from the house's search points
    std::vector<bool> roomLooked;
    bool searchedCorners = false;
    int searches = 0;        // rounds of the rooms that found nothing more
    float lookedAt = -100;   // when it last looked for things in view
    float turnUntil = -1;    // turning round on the spot in a room, until then
    bool newSight = false;   // saw something new while walking to a room

    bool gruthKnown = false;
    float gruthKnownAt = -100;
    engine::Vector3 gruthAt, gruthFacing;
    engine::Vector3 gruthFeet;  // where Gruth stands: its origin is the middle of its body
    float gruthSpeed = 0;       // metres a second, from two sightings in a row
    // Gruth runs after it: set when Gruth's sight or hearing has caught it (the rules a player
    // learns), until it is beyond the lose distance, Gruth stands still, or is out of mind.
    bool chased = false;
    float gruthStillSince = -1;
    bool evading = false;
    std::vector<engine::Vector3> refuge;
    size_t refugeCorner = 0;
    float refugeChosenAt = -100;
    float lastCrouchPress = -100;
    float lastTrapAt = -100;
    bool wasDead = false;       // Gruth's blow fell and the run is not over yet
    float sprayedAt = -100;     // when the spray last saved it
    const BotWorld::DoorLeaf* passedDoor = nullptr;  // the doorway it came through last
    float passedAt = -100;
    engine::Vector3 passedFrom;  // where it stood before that step
    engine::Vector3 lastFeet;
    bool shutPressed = false;
};
