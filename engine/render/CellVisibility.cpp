#include "engine/render/CellVisibility.h"

#include <algorithm>
#include <cmath>

#include <glm/vec4.hpp>

namespace engine {
namespace {

CellVisibility::Rect Intersect(const CellVisibility::Rect& a, const CellVisibility::Rect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

CellVisibility::Rect Union(const CellVisibility::Rect& a, const CellVisibility::Rect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool Within(const CellVisibility::Rect& inner, const CellVisibility::Rect& outer) {
    return inner.Empty() || (!outer.Empty() && inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1);
}

}  // namespace

// The box's corners in clip space, cut at the near plane (z = -w): what lies
// nearer is never drawn, and a corner at or behind the eye has no place in the
// picture. Where an edge crosses the plane, the crossing stands in for the
// corner behind it.
CellVisibility::Rect CellVisibility::Project(const glm::mat4& m, const Box& box) {
    glm::vec4 c[8];
    float in[8];
    for (int i = 0; i < 8; ++i) {
        c[i] = m * glm::vec4(i & 1 ? box.hi.x : box.lo.x, i & 2 ? box.hi.y : box.lo.y, i & 4 ? box.hi.z : box.lo.z, 1.0f);
        in[i] = c[i].z + c[i].w;
    }
    Rect r;
    auto add = [&r](const glm::vec4& p) {
        if (p.w <= 0) {  // on the plane of the eye: a camera without a near distance
            r = Rect::Whole();
            return;
        }
        const float x = p.x / p.w, y = p.y / p.w;
        r = Union(r, Rect{x, y, x, y});
    };
    for (int i = 0; i < 8; ++i) {
        if (in[i] >= 0) add(c[i]);
        for (int axis = 1; axis < 8; axis <<= 1) {  // each edge once, from its corner nearer the origin
            const int j = i | axis;
            if (j == i || (in[i] >= 0) == (in[j] >= 0)) continue;
            const float t = in[i] / (in[i] - in[j]);
            add(c[i] + (c[j] - c[i]) * t);
        }
    }
    return Intersect(r, Rect::Whole());
}

CellVisibility::Box CellVisibility::Transformed(const Box& local, const glm::mat4& m) {
    const glm::vec3 centre = glm::vec3(m * glm::vec4((local.lo + local.hi) * 0.5f, 1.0f));
    const glm::vec3 half = (local.hi - local.lo) * 0.5f;
    glm::vec3 reach(0.0f);
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 3; ++k) reach[k] += std::abs(m[axis][k]) * half[axis];
    return {centre - reach, centre + reach};
}

// Adds a part of the picture to a cell's windows; false when it held it already. `goesOn` is
// what is new: the part itself, or the one rectangle round them all once they were too many.
bool CellVisibility::Windows::Add(const Rect& r, Rect& goesOn) {
    for (int i = 0; i < count; ++i)
        if (Within(r, rects[i])) return false;
    // Those the new one holds go.
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (!Within(rects[i], r)) rects[kept++] = rects[i];
    count = kept;
    if (count == MaxWindows) {  // too many: one rectangle round them all
        Rect all = r;
        for (int i = 0; i < count; ++i) all = Union(all, rects[i]);
        rects[0] = all;
        count = 1;
        goesOn = all;
    } else {
        rects[count++] = r;
        goesOn = r;
    }
    bounds = Union(bounds, r);
    return true;
}

void CellVisibility::Update(const glm::mat4& m, const glm::vec3& eye) {
    viewProj = m;
    windows.assign(cells.size(), Windows{});
    queue.clear();
    for (size_t c = 0; c < cells.size(); ++c)
        if (cells[c].Contains(eye, EyeMargin)) {
            Rect whole;
            windows[c].Add(Rect::Whole(), whole);
            queue.push_back({static_cast<int>(c), Rect::Whole()});
        }
    active = !queue.empty();
    if (!active) return;
    // A portal's place in the picture is the same whichever side it is entered from.
    through.assign(portals.size(), Rect{});
    projected.assign(portals.size(), 0);
    // Each part of the picture a cell is seen through goes on through its portals, narrowed by
    // each. A cell's windows only grow (and past a few become one round them all), and only a
    // part not yet held goes on, so this ends.
    while (!queue.empty()) {
        const auto [c, window] = queue.back();
        queue.pop_back();
        for (size_t p = 0; p < portals.size(); ++p) {
            const Portal& portal = portals[p];
            if (portal.shut || (portal.a != c && portal.b != c)) continue;
            const int other = portal.a == c ? portal.b : portal.a;
            if (other < 0 || static_cast<size_t>(other) >= cells.size()) continue;
            if (!projected[p]) {
                // An eye in the opening itself looks through all of it.
                through[p] = portal.box.Contains(eye, EyeMargin) ? Rect::Whole() : Project(m, portal.box);
                projected[p] = 1;
            }
            const Rect seen = Intersect(window, through[p]);
            if (seen.Empty()) continue;
            Rect goesOn;
            if (windows[static_cast<size_t>(other)].Add(seen, goesOn)) queue.push_back({other, goesOn});
        }
    }
    outdoorSeen = false;
    for (size_t c = 0; c < cells.size(); ++c) outdoorSeen = outdoorSeen || (outdoors[c] && windows[c].count > 0);
}

// Sight reaches what lies in a cell through that cell's windows, and what lies
// out of every cell (or reaches out of its cells: an outer wall) only over an
// outdoor cell's walls, so through that cell's windows.
template <typename F>
void CellVisibility::ForWindows(const Box& box, F&& each) const {
    for (size_t c = 0; c < cells.size(); ++c)
        if ((outdoorSeen && outdoors[c]) || cells[c].Overlaps(box))
            for (int i = 0; i < windows[c].count; ++i)
                if (!each(windows[c].rects[i])) return;
}

int CellVisibility::Parts(const Box& box, Rect (&parts)[MaxParts]) const {
    if (!active) {
        parts[0] = Rect::Whole();
        return 1;
    }
    int count = 0;
    const Rect where = Project(viewProj, box);
    ForWindows(box, [&](const Rect& window) {
        // The window itself, not its overlap with the box: the box's draw cannot leave the
        // box's place anyway, and things seen through one window then share their scissor.
        if (Intersect(where, window).Empty()) return true;
        for (int k = 0; k < count; ++k)
            if (Within(window, parts[k])) return true;
        int kept = 0;
        for (int k = 0; k < count; ++k)
            if (!Within(parts[k], window)) parts[kept++] = parts[k];
        count = kept;
        if (count == MaxParts) {
            Rect all = window;
            for (int k = 0; k < count; ++k) all = Union(all, parts[k]);
            parts[0] = all;
            count = 1;
        } else {
            parts[count++] = window;
        }
        return true;
    });
    return count;
}

bool CellVisibility::Shows(const Box& box) const {
    if (!active) return true;
    const Rect where = Project(viewProj, box);
    bool seen = false;
    ForWindows(box, [&](const Rect& window) {
        seen = !Intersect(where, window).Empty();
        return !seen;
    });
    return seen;
}

}  // namespace engine
