#pragma once
// Marks a scene whose loading rebakes the navigation mesh, and how to bake it.
// The bake takes, from every open scene, the box and mesh colliders (not
// triggers) of active objects that carry a NavMeshStatic component or sit
// below one. Platform values: agent radius 0.5, height 2, climb 0.4, slope
// 45 degrees; cells of a third of the radius across and 0.1 high.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

struct NavBakeConfig {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
    float cellSize = 0;  // 0: a third of the agent radius
    float cellHeight = 0.1f;
};

class NavMeshBuildSettings : public Component {
public:
    float AgentRadius = 0.5f;
    float AgentHeight = 2.0f;
    float AgentClimb = 0.4f;
    float AgentSlope = 45.0f;
    float CellSize = 0;
    float CellHeight = 0.1f;

    static void Reflect(TypeBuilder<NavMeshBuildSettings>& t) {
        t.Field("AgentRadius", &NavMeshBuildSettings::AgentRadius).Range(0.05, 10);
        t.Field("AgentHeight", &NavMeshBuildSettings::AgentHeight).Range(0.1, 20);
        t.Field("AgentClimb", &NavMeshBuildSettings::AgentClimb).Range(0, 10);
        t.Field("AgentSlope", &NavMeshBuildSettings::AgentSlope).Range(0, 89);
        t.Field("CellSize", &NavMeshBuildSettings::CellSize).Range(0, 5);
        t.Field("CellHeight", &NavMeshBuildSettings::CellHeight).Range(0.01, 5);
    }
    NavBakeConfig Config() const {
        return {AgentRadius, AgentHeight, AgentClimb, AgentSlope, CellSize, CellHeight};
    }
};

// Bakes its object's and its children's colliders into the navigation mesh as
// area `Area` (0 Walkable, 1 Not Walkable, 2 to 15 free for the game). A
// NavMeshStatic further down the tree sets the area of its own part.
class NavMeshStatic : public Component {
public:
    int Area = 0;
    static void Reflect(TypeBuilder<NavMeshStatic>& t) { t.Field("Area", &NavMeshStatic::Area).Range(0, 15); }
};

}  // namespace engine
