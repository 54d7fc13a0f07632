/*
 * Turns world-space triangles and solid boxes into a single-tile Detour navigation mesh. Callers
 * fill a NavGeometry, whose helpers turn triangles face up and note the volume of each box, then
 * BakeNavMesh takes it through Recast: voxels, filtered walkable spans, regions, contours,
 * polygons, and last the packed Detour data. Each stage reads what the one before it made, so
 * their order is fixed. A failure at any stage returns null with a reason in the error string, and
 * the intermediate Recast objects are freed on every way out.
 */
#include "engine/nav/NavMeshBaker.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

namespace engine {

void DtNavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

void NavGeometry::AddTriangle(Vector3 a, Vector3 b, Vector3 c, int area) {
    // The slope test only accepts triangles whose normal points up, so a downward one has two
    // corners swapped. With a at the origin, b at (1,0,0) and c at (0,0,1), the cross product has
    // y = -1, and b and c change places.
    if (Vector3::Cross(b - a, c - a).y < 0) std::swap(b, c);
    int base = static_cast<int>(vertices.size() / 3);
    for (Vector3 v : {a, b, c}) {
        vertices.push_back(v.x);
        vertices.push_back(v.y);
        vertices.push_back(v.z);
    }
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
    // Areas later become bits of a 16-bit polygon flag, so they must stay within 0 to 15; an area
    // of 20 is stored as 15.
    areas.push_back(static_cast<unsigned char>(std::clamp(area, 0, 15)));
}

namespace {

// Convex outline of points in the xz plane (monotone chain).
std::vector<Vector3> Outline(std::vector<Vector3> pts) {
    // The chain needs its points ordered by x, then z, so that each pass sweeps straight across
    // the outline.
    std::sort(pts.begin(), pts.end(), [](Vector3 a, Vector3 b) { return a.x != b.x ? a.x < b.x : a.z < b.z; });
    auto cross = [](Vector3 o, Vector3 a, Vector3 b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); };
    std::vector<Vector3> hull(pts.size() * 2);
    size_t k = 0;
    // The first pass builds one side of the outline. A cross product of zero or less drops the
    // middle point, which removes collinear points and duplicates as well as inward turns.
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The second pass walks back along the other side. The bound t keeps it from popping points
    // that the first pass settled.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    // The walk ends on the point it started from, so the repeat is cut off. An upright box
    // projects its eight corners onto four places, and four points come out.
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

}  // namespace

// The faces feed the voxels as ordinary triangles, while the Solid entry records the volume that
// BakeNavMesh blanks out afterwards. The winding in the face table does not matter, because
// AddTriangle turns each triangle up; that also makes the underside of a box look like a floor,
// which the Solid then removes.
void NavGeometry::AddBox(const Vector3 c[8], int area) {
    // Faces as corner quads; each split in two and laid out as triangles.
    static const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
    for (const auto& f : faces) {
        Vector3 a = c[f[0]], b = c[f[1]], cc = c[f[2]], d = c[f[3]];
        // Side faces of an upright box are never walkable; only the upward face matters.
        AddTriangle(a, b, cc, area);
        AddTriangle(a, cc, d, area);
    }
    // The box may be rotated, so any corner can be the lowest or the highest and all eight are
    // compared.
    Solid s;
    s.bottom = c[0].y;
    s.top = c[0].y;
    for (int i = 0; i < 8; ++i) {
        s.bottom = std::min(s.bottom, c[i].y);
        s.top = std::max(s.top, c[i].y);
    }
    // Heights are left at 0 because the marking step takes bottom and top as separate arguments
    // and uses only x and z of the outline.
    for (Vector3 v : Outline({c, c + 8})) {
        s.footprint.push_back(v.x);
        s.footprint.push_back(0);
        s.footprint.push_back(v.z);
    }
    solids.push_back(std::move(s));
}

namespace {

// Owns the intermediate Recast objects, so an early return from the bake leaks none of them. The
// free functions accept null, which covers stages that were not reached.
struct RecastParts {
    rcHeightfield* hf = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastParts() {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

}  // namespace

NavMeshPtr BakeNavMesh(const NavGeometry& geo, const NavBakeConfig& config, std::string& error) {
    if (geo.TriangleCount() == 0) {
        error = "no geometry is marked for navigation";
        return nullptr;
    }
    rcConfig cfg{};
    // A cell size of 0 or less means a third of the agent radius, but at least 0.02: a radius of
    // 0.5 gives cells of about 0.167.
    cfg.cs = config.cellSize > 0 ? config.cellSize : std::max(config.agentRadius / 3.0f, 0.02f);
    cfg.ch = std::max(config.cellHeight, 0.01f);
    cfg.walkableSlopeAngle = config.agentSlope;
    // Sizes are turned into whole cells on the cautious side: height and radius round up, climb
    // rounds down. With the default settings that is 20 cells of headroom, 4 of climb and 3 of
    // radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(config.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(config.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(config.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    int nv = static_cast<int>(geo.vertices.size() / 3);
    int nt = static_cast<int>(geo.TriangleCount());
    rcCalcBounds(geo.vertices.data(), nv, cfg.bmin, cfg.bmax);
    // Recast rounds surfaces up to whole cells; half a cell of room below puts a
    // surface half a cell up, never a rounding-noise whole cell. Agents and queries
    // take the half cell off again (NavSystem::SurfaceOffset).
    cfg.bmin[1] -= cfg.ch * 0.5f;
    // The grid size is worked out in doubles first: far-out geometry would
    // overflow Recast's int cell counts into a nonsense allocation.
    double cellsX = (static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs;
    double cellsZ = (static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs;
    // Catches infinite or NaN coordinates as well as sheer size, before any value is cast to int.
    if (!std::isfinite(cellsX) || !std::isfinite(cellsZ) || !std::isfinite(cfg.bmin[1]) || !std::isfinite(cfg.bmax[1]) ||
        cellsX * cellsZ > 4096.0 * 4096.0) {
        error = "the geometry is too large for one navigation tile at this cell size";
        return nullptr;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Recast rounds each side to whole cells, which can pass the limit again: 2048.5 by 8189 cells
    // fits in the check above, but 2049 by 8189 does not.
    if (static_cast<long>(cfg.width) * cfg.height > 4096L * 4096L) {
        error = "the geometry is too large for one navigation tile at this cell size";
        return nullptr;
    }

    rcContext ctx(false);
    RecastParts r;
    r.hf = rcAllocHeightfield();
    if (!r.hf || !rcCreateHeightfield(&ctx, *r.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "could not create the height field";
        return nullptr;
    }
    // Recast areas: 0 is unwalkable, so area n travels as n + 1; "Not Walkable" stays out.
    std::vector<unsigned char> triAreas(static_cast<size_t>(nt), 0);
    // Only triangles within the slope limit get a non-zero area here; the rest keep the 0 they
    // were filled with.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geo.vertices.data(), nv, geo.triangles.data(), nt,
                            triAreas.data());
    // Steep triangles and area 1 end up as RC_NULL_AREA. Otherwise area 0 becomes 1 and area 2
    // becomes 3.
    for (size_t i = 0; i < triAreas.size(); ++i) {
        unsigned char area = geo.areas[i];
        triAreas[i] = triAreas[i] == RC_NULL_AREA || area == 1 ? RC_NULL_AREA : static_cast<unsigned char>(area + 1);
    }
    if (!rcRasterizeTriangles(&ctx, geo.vertices.data(), nv, geo.triangles.data(), triAreas.data(), nt, *r.hf,
                              cfg.walkableClimb)) {
        error = "could not rasterize the geometry";
        return nullptr;
    }
    // Low obstacles come first because this filter can make spans walkable again; the ledge and
    // headroom filters must then have the last word on them.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.hf);
    r.chf = rcAllocCompactHeightfield();
    if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf, *r.chf)) {
        error = "could not compact the height field";
        return nullptr;
    }
    // Floors inside solid boxes (under a wall, inside a pillar) are not places to stand.
    for (const NavGeometry::Solid& s : geo.solids)
        rcMarkConvexPolyArea(&ctx, s.footprint.data(), static_cast<int>(s.footprint.size() / 3), s.bottom - cfg.ch,
                             s.top - 2 * cfg.ch, RC_NULL_AREA, *r.chf);
    // Erosion has to follow the marking of solids, so that the agent radius is also kept clear
    // around boxes. The distance field must exist before regions are built, and the short-circuit
    // keeps that order.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf) || !rcBuildDistanceField(&ctx, *r.chf) ||
        !rcBuildRegions(&ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "could not build the walkable regions";
        return nullptr;
    }
    r.cset = rcAllocContourSet();
    r.pmesh = rcAllocPolyMesh();
    r.dmesh = rcAllocPolyMeshDetail();
    if (!r.cset || !r.pmesh || !r.dmesh ||
        !rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset) ||
        !rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh) ||
        !rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.dmesh)) {
        error = "could not build the navigation polygons";
        return nullptr;
    }
    // Recast counts an empty result as success, so it is caught here; otherwise the packing step
    // would fail with a misleading message.
    if (r.pmesh->npolys == 0) {
        error = "nothing walkable in the marked geometry";
        return nullptr;
    }
    // Undoes the shift by one and gives each polygon one flag bit for its area, which
    // NavSystem::FillFilter matches against an area mask. A stored 3 becomes area 2 with flag 4.
    for (int i = 0; i < r.pmesh->npolys; ++i) {
        int area = r.pmesh->areas[i] - 1;
        r.pmesh->areas[i] = static_cast<unsigned char>(area);
        r.pmesh->flags[i] = static_cast<unsigned short>(1u << area);
    }

    // These pointers are only borrowed from the Recast meshes, which must live until
    // dtCreateNavMeshData has copied them into its own block.
    dtNavMeshCreateParams params{};
    params.verts = r.pmesh->verts;
    params.vertCount = r.pmesh->nverts;
    params.polys = r.pmesh->polys;
    params.polyAreas = r.pmesh->areas;
    params.polyFlags = r.pmesh->flags;
    params.polyCount = r.pmesh->npolys;
    params.nvp = r.pmesh->nvp;
    params.detailMeshes = r.dmesh->meshes;
    params.detailVerts = r.dmesh->verts;
    params.detailVertsCount = r.dmesh->nverts;
    params.detailTris = r.dmesh->tris;
    params.detailTriCount = r.dmesh->ntris;
    // Detour wants the agent's sizes in world units, not in the cell counts used above.
    params.walkableHeight = config.agentHeight;
    params.walkableRadius = config.agentRadius;
    params.walkableClimb = config.agentClimb;
    rcVcopy(params.bmin, r.pmesh->bmin);
    rcVcopy(params.bmax, r.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "could not pack the navigation mesh (too many vertices?)";
        return nullptr;
    }
    // DT_TILE_FREE_DATA hands the packed block to the mesh, which frees it along with itself.
    // Without a mesh there is no one to take it, so it is freed here.
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        if (!mesh) dtFree(data);
        error = "could not load the navigation mesh";
        return nullptr;
    }
    return mesh;
}

}  // namespace engine
