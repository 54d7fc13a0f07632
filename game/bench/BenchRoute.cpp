#include "game/bench/BenchRoute.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/ScenePrograms.h"
#include "game/enemy/Gruth.h"
#include "game/flow/GameplayManager.h"
#include "game/player/Player.h"
#include "game/world/Door.h"

using namespace engine;

namespace {

BenchRoute* currentRoute = nullptr;

// Where the objects' origins sit above their feet (the scene's capsules).
constexpr float PlayerOriginAboveFeet = 0.92f;
constexpr float GruthOriginAboveFeet = 0.95f;
// No frame of the route may take longer than this after its first second.
constexpr double SlowFrameMs = 50;
constexpr size_t SlowestKept = 5;

// The house: the hall by the front door, the hall's length (the corridor the
// player sees at the start), the living room, up the stairs to the landing and
// down again, the kitchen. Floor y 0 below, 3.2 above; the stairs climb along
// +z at x 10.7 to 11.9 from z 4.8 to 9.3. Gruth is in view in every stretch:
// it stands in the corridor, walks into the dining room ahead of the player,
// crosses the living room, climbs the stairs ahead and walks the kitchen. Its
// jumps from one stretch to the next happen behind the camera.
const BenchRoute::Route& House() {
    static const BenchRoute::Route route = {
        "house",
        {{"hall", 4.0f}, {"corridor", 8.0f}, {"living room", 16.0f}, {"stairs", 26.5f}, {"kitchen", 32.0f}},
        {
            // the hall: stand, look back at the front door and round again
            {0.0f, {9.3f, 0, 1.6f}, 0},
            {1.0f, {9.3f, 0, 1.6f}, 0},
            {2.5f, {9.3f, 0, 1.6f}, -150},
            {4.0f, {9.3f, 0, 1.6f}, 0},
            // the corridor: up the hall's length
            {8.0f, {9.3f, 0, 9.6f}, 0},
            // the living room: turn, back down the hall, through its door, look round
            {9.5f, {9.3f, 0, 9.6f}, -180},
            {12.5f, {9.6f, 0, 3.0f}, -180},
            {13.3f, {9.6f, 0, 3.0f}, -270},
            {14.8f, {14.0f, 0, 3.0f}, -270},
            {16.0f, {14.8f, 0, 3.0f}, -210},
            // the stairs: back to the hall, up to the landing, turn, down again
            {17.2f, {14.8f, 0, 3.0f}, -90},
            {19.0f, {10.4f, 0, 3.0f}, -90},
            {19.8f, {11.3f, 0, 4.4f}, 0},
            {22.3f, {11.3f, 3.2f, 9.4f}, 0, 15},
            {23.0f, {11.3f, 3.2f, 10.3f}, 0, 0},
            {24.0f, {11.3f, 3.2f, 10.3f}, 180, -20},
            {24.5f, {11.3f, 3.2f, 9.4f}, 180, -20},
            {26.5f, {11.3f, 0, 4.6f}, 180, -5},
            // the kitchen: across the hall, through its door, look round
            {27.2f, {11.0f, 0, 4.0f}, 270, 0},
            {28.7f, {8.4f, 0, 3.5f}, 270},
            {29.7f, {6.3f, 0, 3.5f}, 270},
            {31.0f, {6.3f, 0, 3.5f}, 200},
            {32.0f, {6.3f, 0, 3.5f}, 320},
        },
        {
            {0.0f, {9.5f, 0, 6.0f}, 180},
            {4.0f, {9.5f, 0, 6.0f}, 180},
            {4.5f, {9.5f, 0, 6.0f}, 0},
            {6.5f, {9.5f, 0, 10.5f}, 0},
            {7.0f, {9.5f, 0, 10.5f}, -90},
            {8.0f, {7.0f, 0, 10.5f}, -90},
            {8.0f, {18.5f, 0, 6.5f}, -160},
            {12.0f, {18.5f, 0, 6.5f}, -160},
            {15.0f, {16.8f, 0, 1.8f}, -160},
            {16.0f, {16.8f, 0, 1.8f}, -90},
            {16.0f, {11.3f, 0, 4.3f}, 0},
            {18.5f, {11.3f, 0, 4.3f}, 0},
            {21.5f, {11.3f, 3.2f, 9.4f}, 0},
            {22.5f, {11.3f, 3.2f, 11.5f}, 0},
            {23.2f, {11.3f, 3.2f, 11.5f}, -90},
            {24.0f, {10.0f, 3.2f, 11.5f}, -90},
            {24.0f, {2.0f, 0, 1.5f}, 0},
            {27.0f, {2.0f, 0, 5.5f}, 0},
            {27.5f, {2.0f, 0, 5.5f}, 90},
            {30.0f, {5.0f, 0, 5.8f}, 90},
            {32.0f, {5.0f, 0, 5.8f}, 180},
        },
        {"Kitchen door", "Living room door", "Dining room door"},
    };
    return route;
}

struct Pose {
    Vector3 feet;
    float yaw = 0, pitch = 0;
};

Pose At(const std::vector<BenchRoute::Key>& keys, float t) {
    if (keys.empty()) return {};
    // The last key at or before t (the later of two at one time: a jump).
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    const BenchRoute::Key& a = keys[i];
    if (i + 1 == keys.size() || t <= a.time) return {a.feet, a.yaw, a.pitch};
    const BenchRoute::Key& b = keys[i + 1];
    const float f = (t - a.time) / (b.time - a.time);
    return {a.feet + (b.feet - a.feet) * f, a.yaw + (b.yaw - a.yaw) * f, a.pitch + (b.pitch - a.pitch) * f};
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return in ? one + " " + five + " " + fifteen : "unknown";
}

int CpusAllowed() {
#ifdef __EMSCRIPTEN__
    return 1;  // the browser runs the game on its one main thread
#else
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
#endif
}

double Round(double v, int digits) {
    const double s = std::pow(10.0, digits);
    return std::round(v * s) / s;
}

nlohmann::json ToJson(const BenchRoute::Figures& f) {
    return {{"frames", f.frames},   {"medianMs", Round(f.median, 3)}, {"p90Ms", Round(f.p90, 3)},
            {"p99Ms", Round(f.p99, 3)}, {"worstMs", Round(f.worst, 3)}, {"fps", Round(f.fps, 2)}};
}

std::string Row(const std::string& name, const BenchRoute::Figures& f) {
    char line[160];
    std::snprintf(line, sizeof line, "%-12s %7zu %9.3f %9.3f %9.3f %9.3f %8.1f\n", name.c_str(), f.frames, f.median, f.p90, f.p99,
                  f.worst, f.fps);
    return line;
}

}  // namespace

const BenchRoute::Route* BenchRoute::Find(const std::string& name) { return name == House().name ? &House() : nullptr; }

std::vector<std::string> BenchRoute::Names() { return {House().name}; }

// Percentiles by nearest rank: the value that this share of the frames does not exceed.
BenchRoute::Figures BenchRoute::Summarise(std::vector<double> ms) {
    Figures f;
    f.frames = ms.size();
    if (ms.empty()) return f;
    std::sort(ms.begin(), ms.end());
    auto rank = [&](double p) { return ms[std::min(ms.size() - 1, static_cast<size_t>(std::ceil(p * static_cast<double>(ms.size()))) - 1)]; };
    f.median = ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
    f.p90 = rank(0.90);
    f.p99 = rank(0.99);
    f.worst = ms.back();
    double total = 0;
    for (double v : ms) total += v;
    f.fps = total > 0 ? 1000.0 * static_cast<double>(ms.size()) / total : 0;
    return f;
}

BenchRoute::BenchRoute(const Route& r, Options o) : route(r), options(std::move(o)), frameMs(r.stretches.size()) {
    currentRoute = this;
    if (!options.frameEnd) options.frameEnd = [] { return SystemClock().Now(); };
}

BenchRoute::~BenchRoute() {
    if (currentRoute == this) currentRoute = nullptr;
}

BenchRoute* BenchRoute::Current() { return currentRoute; }

// The run is on and the camera at the player's eyes: Gruth's machine stops and
// its agent lets go, so that only the route moves it; the doors on the way open.
void BenchRoute::Begin() {
    GameplayManager* gm = GameplayManager::Instance();
    if (::Gruth* g = gm->Gruth.Get()) {
        g->StopGame();
        if (NavMeshAgent* agent = g->GetComponent<NavMeshAgent>()) agent->SetEnabled(false);
        if (Rigidbody* body = g->GetComponent<Rigidbody>()) body->SetIsKinematic(true);
    }
    ::Player* player = gm->Player.Get();
    if (World* world = World::Current(); world && player)
        for (Scene* scene : world->OpenScenes())
            for (const auto& object : scene->Objects())
                if (std::find(route.openDoors.begin(), route.openDoors.end(), object->Name()) != route.openDoors.end())
                    if (Door* door = object->GetComponent<Door>(); door && !door->Opened()) door->Open(player->GetTransform());
    started = true;
    startedAt = lastEnd;
    loadAtStart = LoadAverage();
    programsAtStart = ScenePrograms::Builds();
    Log::Info("Benchmark route '" + route.name + "' started at quality level " + QualitySettings::Current().name);
}

void BenchRoute::Place(float t) {
    GameplayManager* gm = GameplayManager::Instance();
    if (::Player* p = gm->Player.Get()) {
        const Pose pose = At(route.player, t);
        Transform& body = p->GetTransform();
        body.SetPosition(pose.feet + Vector3{0, PlayerOriginAboveFeet, 0});
        body.SetRotation(Quaternion::Euler(0, pose.yaw, 0));
        // The pitch goes through the player's own look, which keeps it.
        p->PlayerRotation(0, (pose.pitch - p->Rotation()) / ::Player::LookGain);
    }
    if (::Gruth* g = gm->Gruth.Get()) {
        const Pose pose = At(route.gruth, t), next = At(route.gruth, t + 0.05f);
        Transform& body = g->GetTransform();
        body.SetPosition(pose.feet + Vector3{0, GruthOriginAboveFeet, 0});
        body.SetRotation(Quaternion::Euler(0, pose.yaw, 0));
        const bool walking = Vector3::Distance(pose.feet, next.feet) > 1e-3f && Vector3::Distance(pose.feet, next.feet) < 1.0f;
        if (Animator* anim = g->GetComponent<Animator>())
            anim->SetInteger(Animator::StringToHash("CurrentState"), static_cast<int>(walking ? ::Gruth::GruthState::Walk : ::Gruth::GruthState::Idle));
    }
}

void BenchRoute::ProcessInput() {
    frameOnRoute = false;
    if (done) return;
    GameplayManager* gm = GameplayManager::Instance();
    if (!started) {
        if (!gm || !gm->GameRunning() || gm->CurrentCameraPose() != GameplayManager::OnPlayer) return;
        Begin();
    } else {
        routeTime += Time::UnscaledDeltaTime();
    }
    if (!gm) return;  // the game scene went away under the route
    while (stretch + 1 < route.stretches.size() && routeTime >= route.stretches[stretch].end) ++stretch;
    if (routeTime >= route.stretches.back().end) {
        Finish();
        return;
    }
    // Uncapped: what the frame costs, not what the preset's cap allows.
    Application::SetTargetFrameRate(0);
    Place(routeTime);
    frameOnRoute = true;
}

void BenchRoute::Pace() {
    const double end = options.frameEnd();
    if (frameOnRoute && lastEnd >= 0) {
        const double ms = (end - lastEnd) * 1000.0;
        frameMs[stretch].push_back(ms);
        if (end - startedAt > 1.0 && ms > SlowFrameMs) {
            ++overMarkAfterFirstSecond;
            std::ostringstream where;
            where.precision(3);
            where << "at " << routeTime << " s of the route, in the " << route.stretches[stretch].name;
            if (ms > worstAfterFirstSecond) worstAfterFirstSecond = ms, worstWhere = where.str();
            // The few slowest, to tell one cause from another by where they fall.
            slowest.emplace_back(ms, where.str());
            std::sort(slowest.begin(), slowest.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            if (slowest.size() > SlowestKept) slowest.pop_back();
        } else if (end - startedAt > 1.0 && ms > worstAfterFirstSecond) {
            worstAfterFirstSecond = ms;
            std::ostringstream where;
            where.precision(3);
            where << "at " << routeTime << " s of the route, in the " << route.stretches[stretch].name;
            worstWhere = where.str();
        }
    }
    lastEnd = end;
}

void BenchRoute::Shutdown() {
    if (started && !done) {
        options.quitWhenDone = false;
        Finish();
        done = false;
    }
}

void BenchRoute::Finish() {
    const bool complete = routeTime >= route.stretches.back().end;
    done = true;
    const RenderQualityLevel& q = QualitySettings::Current();
    std::vector<double> all;
    nlohmann::json stretches = nlohmann::json::array();
    std::ostringstream out;
    out << "Route '" << route.name << "' at quality level " << QualitySettings::GetQualityLevel() << " (" << q.name << "), "
        << options.what << ", " << CpusAllowed() << " CPUs";
    const char* lp = std::getenv("LP_NUM_THREADS");
    if (lp) out << ", LP_NUM_THREADS=" << lp;
    const std::string loadAtEnd = LoadAverage();
    out << "; load average " << loadAtStart << " at the start, " << loadAtEnd << " at the end"
        << (complete ? "" : "; cut short") << "\n";
    out << "stretch       frames  median ms    p90 ms    p99 ms  worst ms      fps\n";
    for (size_t i = 0; i < route.stretches.size(); ++i) {
        const Figures f = Summarise(frameMs[i]);
        out << Row(route.stretches[i].name, f);
        nlohmann::json s = ToJson(f);
        s["name"] = route.stretches[i].name;
        stretches.push_back(s);
        all.insert(all.end(), frameMs[i].begin(), frameMs[i].end());
    }
    const Figures whole = Summarise(all);
    out << Row("whole route", whole);
    char worst[200];
    if (worstWhere.empty())
        std::snprintf(worst, sizeof worst, "worst frame after the first second: none (the route took under a second)\n");
    else
        std::snprintf(worst, sizeof worst, "worst frame after the first second: %.2f ms (%s)\n", worstAfterFirstSecond, worstWhere.c_str());
    out << worst;
    out << "frames over " << SlowFrameMs << " ms after the first second: " << overMarkAfterFirstSecond << "\n";
    nlohmann::json slow = nlohmann::json::array();
    for (const auto& [ms, where] : slowest) {
        char line[200];
        std::snprintf(line, sizeof line, "  %.2f ms %s\n", ms, where.c_str());
        out << line;
        slow.push_back({{"ms", Round(ms, 3)}, {"where", where}});
    }
    const unsigned long programs = ScenePrograms::Builds() - programsAtStart;
    out << "programs built on the way: " << programs << "\n";
    text = out.str();
    std::cout << text << std::flush;
    Log::Info("Benchmark route '" + route.name + "' done");

    if (!options.reportFile.empty()) {
        nlohmann::json report = {
            {"route", route.name},
            {"complete", complete},
            {"qualityLevel", QualitySettings::GetQualityLevel()},
            {"qualityName", q.name},
            {"measured", options.what},
            {"cpus", CpusAllowed()},
            {"lpNumThreads", lp ? lp : ""},
            {"loadAverageStart", loadAtStart},
            {"loadAverageEnd", loadAtEnd},
            {"stretches", stretches},
            {"whole", ToJson(whole)},
            {"worstAfterFirstSecondMs", Round(worstAfterFirstSecond, 3)},
            {"framesOver50MsAfterFirstSecond", overMarkAfterFirstSecond},
            {"slowestAfterFirstSecond", slow},
            {"programsBuiltOnTheWay", programs},
        };
        std::ofstream file(options.reportFile, std::ios::binary | std::ios::trunc);
        file << report.dump(2) << "\n";
        if (!file) Log::Error("Could not write the route's report to " + options.reportFile);
    }
    if (options.quitWhenDone) Application::Quit();
}
