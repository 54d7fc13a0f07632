/*
 * Turns the record of a bot run into JSON text and saves it: Write calls ToJson, which passes each
 * position through Point, and neither changes the report.
 */
#include "game/bot/BotReport.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

namespace {

nlohmann::json Point(engine::Vector3 v) {
    // Rounds to the nearest hundredth: 1.237 gives 123.7, then 124, then 1.24.
    auto r = [](float f) { return std::round(f * 100) / 100; };
    return nlohmann::json::array({r(v.x), r(v.y), r(v.z)});
}

}  // namespace

const char* BotReport::OutcomeName(Outcome o) {
    switch (o) {
        case Outcome::Playing: return "playing";
        case Outcome::Won: return "won";
        case Outcome::Caught: return "caught";
        case Outcome::Stuck: return "stuck";
        case Outcome::Unreachable: return "unreachable";
        case Outcome::OutOfTime: return "out of time";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "playing";
}

std::string BotReport::ToJson() const {
    nlohmann::json j;
    j["layout"] = layout;
    j["peaceful"] = peaceful;
    j["outcome"] = OutcomeName(outcome);
    j["won"] = outcome == Outcome::Won;
    j["seconds"] = std::round(seconds * 100) / 100;
    j["reason"] = reason;
    j["difficulty"] = difficulty;
    // Negative means never met and becomes null, so a meeting at second 0 stays distinct.
    j["first_meeting"] = firstMeeting < 0 ? nlohmann::json(nullptr) : nlohmann::json(std::round(firstMeeting * 100) / 100);
    j["hides"] = hides;
    j["blows_with_spray"] = blowsWithSpray;
    j["sprays"] = sprays;
    j["doors_shut"] = doorsShut;
    j["start_frame"] = startFrame;
    j["traps_laid"] = trapsLaid;
    j["position"] = Point(position);
    // Set first so that an empty route is written as [] and the key is still there.
    j["route"] = nlohmann::json::array();
    for (const engine::Vector3& p : route) j["route"].push_back(Point(p));
    j["steps"] = steps;
    j["marks"] = nlohmann::json::array();
    for (const Mark& m : marks)
        j["marks"].push_back({{"what", m.what}, {"kind", m.kind}, {"where", m.where}, {"at", Point(m.at)}, {"to", Point(m.to)}});
    return j.dump(1) + "\n";
}

bool BotReport::Write(const std::string& path) const {
    // Replaces an existing file; binary mode keeps "\n" as it is on Windows.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << ToJson();
    // A failed open leaves the stream failed, so this gives false.
    return static_cast<bool>(out);
}
