/*
 * Keeps the current navigation mesh with its query object, rebakes it when scenes load, and
 * advances the registered agents. Colliders under a NavMeshStatic are gathered into plain
 * geometry, which is baked either at once or on a worker thread. Both ways end in Install, which
 * swaps mesh and query and raises the version. Only one threaded bake runs at a time; BeginFrame
 * collects its result, or throws it away when a newer job is waiting.
 */
#include "engine/nav/NavSystem.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"

namespace engine {

GRUTH_COMPONENT(NavMeshBuildSettings);
GRUTH_COMPONENT(NavMeshStatic);

namespace {
NavSystem* instance = nullptr;
constexpr int QueryNodes = 4096;

// Adds a box or mesh collider in world space; other collider types add nothing.
void AddCollider(NavGeometry& geo, const Collider& c, int area) {
    const Transform& t = c.GetTransform();
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        Vector3 h = box->Size * 0.5f;
        Vector3 corners[8];
        for (int i = 0; i < 8; ++i) {
            // The low two bits walk around a face in the order AddBox expects, and i >= 4 selects
            // the +z face. For i = 6 the low bits are 2, which gives the corner (+,+,+).
            float sx = (i & 3) == 1 || (i & 3) == 2 ? 1.0f : -1.0f;
            float sy = (i & 3) >= 2 ? 1.0f : -1.0f;
            float sz = i >= 4 ? 1.0f : -1.0f;
            corners[i] = t.TransformPoint(box->Center + Vector3{h.x * sx, h.y * sy, h.z * sz});
        }
        geo.AddBox(corners, area);
    } else if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        const auto& v = mesh->Vertices;
        const auto& tri = mesh->Triangles;
        // Triangles with an index outside the vertex list are skipped, and one or two leftover
        // indices at the end are ignored.
        auto ok = [&](int i) { return i >= 0 && static_cast<size_t>(i) < v.size(); };
        for (size_t i = 0; i + 2 < tri.size(); i += 3) {
            if (!ok(tri[i]) || !ok(tri[i + 1]) || !ok(tri[i + 2])) continue;
            geo.AddTriangle(t.TransformPoint(v[size_t(tri[i])]), t.TransformPoint(v[size_t(tri[i + 1])]),
                            t.TransformPoint(v[size_t(tri[i + 2])]), area);
        }
    }
}
}  // namespace

NavSystem::NavSystem() { instance = this; }

NavSystem::~NavSystem() {
    Shutdown();
    // A newer NavSystem may have taken over the pointer, so it is cleared only if it is still this
    // one.
    if (instance == this) instance = nullptr;
}

NavSystem* NavSystem::Current() { return instance; }

// Can run twice, as the destructor calls it again: by then the future is empty and the pointers
// are null. The query goes before the mesh because it points into it.
void NavSystem::Shutdown() {
    if (baking.valid()) baking.wait();  // its thread reads nothing of ours, but must not outlive the service
    baking = {};
    next.reset();
    dtFreeNavMeshQuery(query);
    query = nullptr;
    mesh.reset();
    agents.clear();
}

NavGeometry NavSystem::CollectGeometry(const World& world) {
    NavGeometry geo;
    std::vector<Collider*> colliders;
    for (Scene* s : world.OpenScenes()) {
        for (const auto& o : s->Objects()) {
            if (!o->ActiveInHierarchy() || o->IsDestroying()) continue;
            auto* mark = o->GetComponentInParent<NavMeshStatic>();
            if (!mark) continue;
            colliders.clear();
            o->GetComponents<Collider>(colliders);
            for (Collider* c : colliders)
                if (c->IsActiveAndEnabled() && !c->IsTrigger) AddCollider(geo, *c, mark->Area);
        }
    }
    return geo;
}

// The first settings component found decides the bake, which covers all open scenes and not just
// this one. With a load budget the geometry is still gathered here, before the worker starts.
void NavSystem::OnSceneLoaded(Scene& scene) {
    for (const auto& o : scene.Objects())
        if (auto* settings = o->GetComponent<NavMeshBuildSettings>()) {
            const Engine* engine = Engine::Current();
            if (engine && engine->LoadBudget() > 0) StartBake({CollectGeometry(*World::Current()), settings->Config()});
            else Bake(settings->Config());
            return;
        }
}

namespace {
// Works only on its arguments and its own result, so it can run on the worker or on the calling
// thread.
NavSystem::Baked BakeTimed(const NavGeometry& geometry, const NavBakeConfig& cfg) {
    auto started = std::chrono::steady_clock::now();
    NavSystem::Baked b;
    b.mesh = BakeNavMesh(geometry, cfg, b.error);
    b.triangles = geometry.TriangleCount();
    b.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return b;
}
}  // namespace

// While a bake runs, only the latest request is kept: if B and then C arrive during A, C replaces
// B and starts once A is done.
void NavSystem::StartBake(Job job) {
    if (baking.valid()) {
        next = std::move(job);
        return;
    }
    // The job is moved into the thread's closure, so its config is kept here for Install.
    bakingConfig = job.config;
    // Recast keeps its state in the context each bake makes, and the geometry is the job's own copy.
    baking = std::async(std::launch::async, [job = std::move(job)] { return BakeTimed(job.geometry, job.config); });
}

void NavSystem::BeginFrame() {
    // A zero wait only polls, so the frame never blocks on an unfinished bake.
    if (!baking.valid() || baking.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    Baked baked = baking.get();
    baking = {};
    if (next) {  // the scenes changed while it baked: what it made is out of date
        Job job = std::move(*next);
        next.reset();
        // The future was emptied above, so this starts the job instead of queueing it again.
        StartBake(std::move(job));
        return;
    }
    Install(std::move(baked), bakingConfig);
}

bool NavSystem::Bake(const NavBakeConfig& cfg) { return BakeGeometry(CollectGeometry(*World::Current()), cfg); }

bool NavSystem::BakeGeometry(const NavGeometry& geometry, const NavBakeConfig& cfg) { return Install(BakeTimed(geometry, cfg), cfg); }

// The old query is freed before its mesh is replaced. The version rises even when the bake failed,
// since the old mesh is gone then too.
bool NavSystem::Install(Baked baked, const NavBakeConfig& cfg) {
    dtFreeNavMeshQuery(query);
    query = nullptr;
    mesh = std::move(baked.mesh);
    config = cfg;
    ++version;
    if (!mesh) {
        Log::Error("Navigation mesh not baked: " + baked.error);
        return false;
    }
    query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh.get(), QueryNodes))) {
        Log::Error("Navigation mesh not baked: no memory for queries");
        // A mesh that cannot be queried is dropped, so HasMesh reports false.
        mesh.reset();
        return false;
    }
    Log::Info("Navigation mesh baked: " + std::to_string(PolygonCount()) + " polygons from " + std::to_string(baked.triangles) +
              " triangles in " + std::to_string(static_cast<int>(baked.ms)) + " ms");
    return true;
}

int NavSystem::PolygonCount() const {
    if (!mesh) return 0;
    const dtNavMesh& m = *mesh;
    int n = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* tile = m.getTile(i); tile && tile->header) n += tile->header->polyCount;
    return n;
}

// Bit n of the mask admits area n, matching the flags set by the baker: a mask of 5 admits areas 0
// and 2.
void NavSystem::FillFilter(dtQueryFilter& filter, int areaMask) const {
    filter.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu));
    filter.setExcludeFlags(0);
    for (int a = 0; a < NavMesh::AreaCount; ++a) filter.setAreaCost(a, NavMesh::GetAreaCost(a));
}

void NavSystem::Register(NavMeshAgent& agent) {
    if (std::find(agents.begin(), agents.end(), &agent) == agents.end()) agents.push_back(&agent);
}

// The list holds plain pointers it does not own, so an agent must be removed before it is
// destroyed.
void NavSystem::Unregister(NavMeshAgent& agent) { std::erase(agents, &agent); }

void NavSystem::Animate(float dt) {
    if (!mesh || dt <= 0) return;
    // Indexing and rereading the size keep the loop valid if Advance changes the list, where an
    // iterator could dangle.
    for (size_t i = 0; i < agents.size(); ++i) agents[i]->Advance(dt, *this);
}

}  // namespace engine
