#include "engine/nav/NavSystem.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>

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

void AddCollider(NavGeometry& geo, const Collider& c, int area) {
    const Transform& t = c.GetTransform();
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        Vector3 h = box->Size * 0.5f;
        Vector3 corners[8];
        for (int i = 0; i < 8; ++i) {
            float sx = (i & 3) == 1 || (i & 3) == 2 ? 1.0f : -1.0f;
            float sy = (i & 3) >= 2 ? 1.0f : -1.0f;
            float sz = i >= 4 ? 1.0f : -1.0f;
            corners[i] = t.TransformPoint(box->Center + Vector3{h.x * sx, h.y * sy, h.z * sz});
        }
        geo.AddBox(corners, area);
    } else if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        const auto& v = mesh->Vertices;
        const auto& tri = mesh->Triangles;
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
    if (instance == this) instance = nullptr;
}

NavSystem* NavSystem::Current() { return instance; }

void NavSystem::Shutdown() {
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

void NavSystem::OnSceneLoaded(Scene& scene) {
    for (const auto& o : scene.Objects())
        if (auto* settings = o->GetComponent<NavMeshBuildSettings>()) {
            Bake(settings->Config());
            return;
        }
}

bool NavSystem::Bake(const NavBakeConfig& cfg) { return BakeGeometry(CollectGeometry(*World::Current()), cfg); }

bool NavSystem::BakeGeometry(const NavGeometry& geometry, const NavBakeConfig& cfg) {
    auto started = std::chrono::steady_clock::now();
    std::string error;
    NavMeshPtr baked = BakeNavMesh(geometry, cfg, error);
    dtFreeNavMeshQuery(query);
    query = nullptr;
    mesh = std::move(baked);
    config = cfg;
    ++version;
    if (!mesh) {
        Log::Error("Navigation mesh not baked: " + error);
        return false;
    }
    query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh.get(), QueryNodes))) {
        Log::Error("Navigation mesh not baked: no memory for queries");
        mesh.reset();
        return false;
    }
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    Log::Info("Navigation mesh baked: " + std::to_string(PolygonCount()) + " polygons from " +
              std::to_string(geometry.TriangleCount()) + " triangles in " + std::to_string(static_cast<int>(ms)) + " ms");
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

void NavSystem::FillFilter(dtQueryFilter& filter, int areaMask) const {
    filter.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu));
    filter.setExcludeFlags(0);
    for (int a = 0; a < NavMesh::AreaCount; ++a) filter.setAreaCost(a, NavMesh::GetAreaCost(a));
}

void NavSystem::Register(NavMeshAgent& agent) {
    if (std::find(agents.begin(), agents.end(), &agent) == agents.end()) agents.push_back(&agent);
}

void NavSystem::Unregister(NavMeshAgent& agent) { std::erase(agents, &agent); }

void NavSystem::Animate(float dt) {
    if (!mesh || dt <= 0) return;
    for (size_t i = 0; i < agents.size(); ++i) agents[i]->Advance(dt, *this);
}

}  // namespace engine
