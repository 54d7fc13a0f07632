/*
 * Answers nearest-point and path queries through Detour and holds one table of area costs shared
 * by the whole process. Both queries validate their arguments, build a filter from the area mask
 * and snap to the nearest polygon. The points they return have SurfaceOffset added to the mesh
 * height.
 */
#include "engine/nav/NavMesh.h"

#include <DetourNavMeshQuery.h>

#include <cmath>

#include "engine/nav/NavSystem.h"

namespace engine {
namespace {
float areaCosts[NavMesh::AreaCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr float MaxSearch = 1000.0f;
}  // namespace

void NavMesh::SetAreaCost(int area, float cost) {
    // Detour's path search estimates the remaining cost from straight distance, so a cost below 1
    // could make it miss the cheapest route. Bad values leave the old cost in place.
    if (area >= 0 && area < AreaCount && std::isfinite(cost) && cost >= 1) areaCosts[area] = cost;
}

float NavMesh::GetAreaCost(int area) { return area >= 0 && area < AreaCount ? areaCosts[area] : 1.0f; }

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    hit.position = source.IsFinite() ? source : Vector3::Zero();
    NavSystem* nav = NavSystem::Current();
    if (!nav || !nav->Query() || !source.IsFinite() || !std::isfinite(maxDistance) || maxDistance <= 0) return false;
    dtQueryFilter filter;
    nav->FillFilter(filter, areaMask);
    float r = maxDistance < MaxSearch ? maxDistance : MaxSearch;
    const float extents[3] = {r, r, r};
    dtPolyRef ref = 0;
    const float center[3] = {source.x, source.y, source.z};
    float nearest[3];
    if (dtStatusFailed(nav->Query()->findNearestPoly(center, extents, &filter, &ref, nearest)) || !ref) return false;
    Vector3 p{nearest[0], nearest[1] + nav->SurfaceOffset(), nearest[2]};
    float d = Vector3::Distance(p, source);
    // The search volume is a box, whose corners lie farther away than maxDistance. With a limit of
    // 2, a point off by (1.5, 0, 1.5) fits the box but is about 2.12 away and is refused here.
    if (!p.IsFinite() || d > maxDistance) return false;
    unsigned char area = 0;
    nav->Query()->getAttachedNavMesh()->getPolyArea(ref, &area);
    hit.position = p;
    hit.distance = d;
    // Area 3 gives mask 8, which can be tested against an area mask directly.
    hit.mask = 1 << area;
    hit.hit = true;
    return true;
}

bool NavMesh::CalculatePath(Vector3 from, Vector3 to, float snap, int areaMask, std::vector<Vector3>& corners) {
    corners.clear();
    NavSystem* nav = NavSystem::Current();
    if (!nav || !nav->Query() || !from.IsFinite() || !to.IsFinite() || !std::isfinite(snap) || snap <= 0) return false;
    dtNavMeshQuery& q = *nav->Query();
    dtQueryFilter filter;
    nav->FillFilter(filter, areaMask);
    const float extents[3] = {snap, snap, snap};
    const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (dtStatusFailed(q.findNearestPoly(a, extents, &filter, &startRef, start)) || !startRef) return false;
    if (dtStatusFailed(q.findNearestPoly(b, extents, &filter, &endRef, end)) || !endRef) return false;
    constexpr int MaxPolys = 512;
    dtPolyRef polys[MaxPolys];
    int n = 0;
    // Detour also reports success for a partial path that stops at the polygon closest to the
    // goal, so the last polygon has to be compared with the one asked for.
    if (dtStatusFailed(q.findPath(startRef, endRef, start, end, &filter, polys, &n, MaxPolys)) || n == 0 ||
        polys[n - 1] != endRef)
        return false;
    float points[MaxPolys * 3];
    int count = 0;
    if (dtStatusFailed(q.findStraightPath(start, end, polys, n, points, nullptr, nullptr, &count, MaxPolys)) || count == 0)
        return false;
    // Corners are stored only after every check has passed, so a failed call leaves the list
    // empty.
    for (int i = 0; i < count; ++i)
        corners.push_back({points[i * 3], points[i * 3 + 1] + nav->SurfaceOffset(), points[i * 3 + 2]});
    return true;
}

}  // namespace engine
