// Navigation in the browser build, until Recast/Detour can be built for it:
// Debian's archive as served here lists their source package but answers 404
// for its files, and no general library's source in it carries both, so there
// is no navigation mesh. The components load as they do on the desktop; agents
// stand where the scene put them and every query answers "no mesh point",
// the answer the desktop gives before a mesh is baked. One log line says so.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"

namespace engine {

GRUTH_COMPONENT(NavMeshAgent);
GRUTH_COMPONENT(NavMeshBuildSettings);
GRUTH_COMPONENT(NavMeshStatic);

struct NavAgentState {
    Vector3 destination;
};

namespace {
NavSystem* instance = nullptr;
float areaCosts[NavMesh::AreaCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
}  // namespace

void DtNavMeshDeleter::operator()(dtNavMesh*) const {}
void NavGeometry::AddTriangle(Vector3, Vector3, Vector3, int) {}
void NavGeometry::AddBox(const Vector3[8], int) {}

NavSystem::NavSystem() { instance = this; }
NavSystem::~NavSystem() {
    if (instance == this) instance = nullptr;
}
NavSystem* NavSystem::Current() { return instance; }
void NavSystem::Shutdown() { agents.clear(); }
NavGeometry NavSystem::CollectGeometry(const World&) { return {}; }

void NavSystem::OnSceneLoaded(Scene& scene) {
    for (const auto& o : scene.Objects())
        if (auto* settings = o->GetComponent<NavMeshBuildSettings>()) {
            Bake(settings->Config());
            return;
        }
}

void NavSystem::BeginFrame() {}  // nothing is ever baked, so nothing is waited for

bool NavSystem::Bake(const NavBakeConfig& cfg) { return BakeGeometry({}, cfg); }
bool NavSystem::BakeGeometry(const NavGeometry&, const NavBakeConfig& cfg) {
    config = cfg;
    ++version;
    Log::Warning("Navigation: this build has no navigation mesh; agents stay where they stand");
    return false;
}
int NavSystem::PolygonCount() const { return 0; }
void NavSystem::FillFilter(dtQueryFilter&, int) const {}
void NavSystem::Register(NavMeshAgent& agent) {
    if (std::find(agents.begin(), agents.end(), &agent) == agents.end()) agents.push_back(&agent);
}
void NavSystem::Unregister(NavMeshAgent& agent) { std::erase(agents, &agent); }
void NavSystem::Animate(float) {}

void NavMesh::SetAreaCost(int area, float cost) {
    if (area >= 0 && area < AreaCount) areaCosts[area] = cost;
}
float NavMesh::GetAreaCost(int area) { return area >= 0 && area < AreaCount ? areaCosts[area] : 1.0f; }
bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float, int) {
    hit = NavMeshHit{};
    hit.position = source;
    return false;
}
bool NavMesh::CalculatePath(Vector3, Vector3, float, int, std::vector<Vector3>& corners) {
    corners.clear();
    return false;
}

NavMeshAgent::NavMeshAgent() : state(std::make_unique<NavAgentState>()) {}
NavMeshAgent::~NavMeshAgent() = default;
void NavMeshAgent::OnEnable() {
    if (NavSystem* nav = NavSystem::Current()) nav->Register(*this);
}
void NavMeshAgent::OnDisable() {
    if (NavSystem* nav = NavSystem::Current()) nav->Unregister(*this);
}
Vector3 NavMeshAgent::Destination() const { return state->destination; }
bool NavMeshAgent::HasPath() const { return false; }
float NavMeshAgent::RemainingDistance() const { return 0.0f; }
void NavMeshAgent::ResetPath() {}
void NavMeshAgent::SetIsStopped(bool value) { stopped = value; }
void NavMeshAgent::SetVelocity(Vector3 value) { velocity = value; }
bool NavMeshAgent::IsOnNavMesh() const { return false; }
bool NavMeshAgent::SetDestination(Vector3 target) {
    state->destination = target;
    return false;
}
bool NavMeshAgent::Warp(Vector3) { return false; }
void NavMeshAgent::Advance(float, NavSystem&) {}

}  // namespace engine
