#pragma once
// The navigation mesh and its agents. When a scene with a NavMeshBuildSettings
// component loads, the mesh is baked again from every open scene; agents are
// advanced each frame on game time (paused with the time scale).
#include <algorithm>
#include <future>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/nav/NavMeshBaker.h"

class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

class NavMeshAgent;
class World;

class NavSystem final : public EngineSystem {
public:
    NavSystem();
    ~NavSystem() override;
    static NavSystem* Current();

    std::string Name() const override { return "navigation"; }
    // With the engine's loading spread over frames (Engine::SetLoadBudget), the bake of a
    // loaded scene runs on a worker thread from the geometry gathered on the main thread,
    // and its mesh is taken in at the start of the first frame after it is done; until then
    // the mesh before it stays, and the next scene load waits before its objects wake.
    // Otherwise the scene's frame bakes it at once.
    void OnSceneLoaded(Scene& scene) override;
    void BeginFrame() override;
    bool SettingUpScene() const override { return baking.valid(); }
    void Animate(float dt) override;
    void Shutdown() override;

    // Bakes from the marked geometry of every open scene; false (and the old
    // mesh dropped) when nothing walkable comes out. Logs the outcome.
    bool Bake(const NavBakeConfig& config);
    bool BakeGeometry(const NavGeometry& geometry, const NavBakeConfig& config);
    static NavGeometry CollectGeometry(const World& world);
    bool HasMesh() const { return mesh != nullptr; }
    int PolygonCount() const;
    const NavBakeConfig& Config() const { return config; }
    // Add to a mesh point's height to get the surface it stands for.
    float SurfaceOffset() const { return -0.5f * std::max(config.cellHeight, 0.01f); }

    dtNavMeshQuery* Query() const { return query; }
    // A filter for an area mask, with the current area costs.
    void FillFilter(dtQueryFilter& filter, int areaMask) const;
    // Bumped at every bake; agents re-place themselves when it changes.
    unsigned MeshVersion() const { return version; }

    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);

    // What one bake made, wherever it ran.
    struct Baked {
        NavMeshPtr mesh;
        std::string error;
        size_t triangles = 0;
        double ms = 0;
    };

private:
    struct Job {
        NavGeometry geometry;
        NavBakeConfig config;
    };
    void StartBake(Job job);
    // Puts a finished bake in place of the mesh; false when there is none to show for it.
    bool Install(Baked baked, const NavBakeConfig& cfg);

    std::future<Baked> baking;   // the bake on the worker thread, if one runs
    NavBakeConfig bakingConfig;
    std::optional<Job> next;     // a bake asked for while one runs: it supersedes it
    NavMeshPtr mesh;
    dtNavMeshQuery* query = nullptr;
    NavBakeConfig config;
    unsigned version = 0;
    std::vector<NavMeshAgent*> agents;
};

}  // namespace engine
