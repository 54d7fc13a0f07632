#pragma once
// The outcome of one bot run, as the layout sweep reads it: won or not, how
// long it took in game seconds, why it ended otherwise and where, the route
// walked, and where the level's things lay, so that a plan of the run can be
// drawn afterwards.
#include <string>
#include <vector>

#include "engine/core/Vector3.h"

struct BotReport {
    enum class Outcome { Playing, Won, Caught, Stuck, Unreachable, OutOfTime };

    struct Mark {
        std::string what;   // "item", "chest", "door", "barrel", "end zone"
        std::string kind;   // the item kind or the lock's key; empty when none
        std::string where;  // for items: "open", "chest", "locked chest", "not placed"
        engine::Vector3 at, to;  // `to`: a door leaf's far end, an end zone's size
    };

    Outcome outcome = Outcome::Playing;
    int layout = -1;
    bool peaceful = false;
    float seconds = 0;          // game seconds from the start of the run
    unsigned long startFrame = 0;  // the frame the run started in: a moment's frame is this + seconds / --dt
    std::string difficulty;     // "Easy", "Normal", "Hard"
    float firstMeeting = -1;    // game second Gruth was first in view or heard; -1: never
    int hides = 0;              // times the bot turned away to keep out of Gruth's sight
    int blowsWithSpray = 0;     // Gruth's blows that fell while the bot carried a spray
    int sprays = 0;             // ... and the spray button pressed in time for them
    int doorsShut = 0;          // doors shut behind it with Gruth near
    int trapsLaid = 0;          // traps put down with Gruth running after it
    std::string reason;         // why a run that was not won ended
    engine::Vector3 position;   // the player's feet when the run ended
    std::vector<engine::Vector3> route;  // the feet, sampled along the way
    std::vector<std::string> steps;      // "12.5 took KeyBlue", in order
    std::vector<Mark> marks;

    static const char* OutcomeName(Outcome o);
    std::string ToJson() const;
    bool Write(const std::string& path) const;
};
