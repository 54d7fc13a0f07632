#pragma once
// Queries on the baked navigation mesh. Areas are numbered 0 to 15 (0
// Walkable, 1 Not Walkable, which is never part of the mesh); an area mask
// has bit n set for area n.
#include <limits>
#include <vector>

#include "engine/core/Vector3.h"

namespace engine {

struct NavMeshHit {
    Vector3 position;  // always finite: the source (or the origin) when nothing was found
    Vector3 normal{0, 1, 0};
    float distance = std::numeric_limits<float>::infinity();
    int mask = 0;  // the area bit of the polygon found
    bool hit = false;
};

class NavMesh {
public:
    static constexpr int AllAreas = -1;
    static constexpr int WalkableArea = 0;
    static constexpr int NotWalkableArea = 1;
    static constexpr int AreaCount = 16;

    // The point of the mesh nearest `source` within `maxDistance` on the areas
    // of `areaMask`. False when there is none, no mesh, or a non-finite argument.
    static bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask);
    // The corners of the shortest path over the areas of `areaMask` from the
    // mesh point nearest `from` to the one nearest `to` (each within
    // `snap`), both ends included. False, with `corners` empty, when either
    // end is off the mesh or the path does not reach the end.
    static bool CalculatePath(Vector3 from, Vector3 to, float snap, int areaMask, std::vector<Vector3>& corners);
    // Cost per metre of walking an area (1 unless set); paths prefer cheap areas.
    static void SetAreaCost(int area, float cost);
    static float GetAreaCost(int area);
};

}  // namespace engine
