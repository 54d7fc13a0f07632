/*
 * Rebuilds the cell and portal graph that CellVisibility works on from the components alive in the
 * scene. The components hold the data and keep themselves in a live list between Awake and
 * OnDestroy. GatherCells walks those lists in two passes, cells first, because portals refer to
 * cells by the numbers the first pass leaves in `gathered`. A portal with a usable leaf is then
 * tested by Shuts, which also yields the cracks that go in as open portals of their own.
 */
#include "engine/render/VisibilityCells.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/LiveInstances.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ViewVolume.h"

namespace engine {

const std::vector<VisibilityCell*>& VisibilityCell::All() { return LiveInstances<VisibilityCell>(); }
void VisibilityCell::Awake() { LiveInstances<VisibilityCell>().push_back(this); }
void VisibilityCell::OnDestroy() { std::erase(LiveInstances<VisibilityCell>(), this); }
void VisibilityCell::Reflect(TypeBuilder<VisibilityCell>& t) {
    t.Field("Size", &VisibilityCell::Size);
    t.Field("Outdoor", &VisibilityCell::Outdoor);
}

const std::vector<VisibilityPortal*>& VisibilityPortal::All() { return LiveInstances<VisibilityPortal>(); }
void VisibilityPortal::Awake() { LiveInstances<VisibilityPortal>().push_back(this); }
void VisibilityPortal::OnDestroy() { std::erase(LiveInstances<VisibilityPortal>(), this); }
void VisibilityPortal::Reflect(TypeBuilder<VisibilityPortal>& t) {
    t.Field("Size", &VisibilityPortal::Size);
    t.Field("CellA", &VisibilityPortal::CellA);
    t.Field("CellB", &VisibilityPortal::CellB);
    t.Field("Leaf", &VisibilityPortal::Leaf);
    t.Field("Gap", &VisibilityPortal::Gap).Range(0, 10);
}

namespace {

// Absolute half sizes keep lo below hi even for a negative Size: -2 at x = 0 still gives -1 to 1.
CellVisibility::Box Around(const Component& c, const Vector3& size) {
    const Vector3 p = c.GetTransform().Position();
    const glm::vec3 centre(p.x, p.y, p.z), half(std::abs(size.x) / 2, std::abs(size.y) / 2, std::abs(size.z) / 2);
    return {centre - half, centre + half};
}

// A leaf shuts its opening when it lies in the opening's plane, no thicker
// there than it is itself (turned a degree it is not), and reaches across the
// opening to within `gap` of each edge. What it leaves open along the edges
// (the cracks at the jambs and under the lintel) stays a portal of its own:
// the room beyond shows through a crack as it would.
bool Shuts(const CellVisibility::Box& leaf, float thickness, const CellVisibility::Box& opening, float gap,
           std::vector<CellVisibility::Box>& cracks) {
    const glm::vec3 size = opening.hi - opening.lo;
    // The opening's thinnest axis is taken as the way through it, the lowest axis winning a tie.
    // An opening of 1 x 2 x 0.1 gives 2, the z axis.
    const int across = size.x <= size.y && size.x <= size.z ? 0 : size.y <= size.z ? 1 : 2;
    constexpr float slack = 0.01f;
    // Turning a leaf widens its box along the axes: 0.9 m wide and 0.04 thick, turned 5 degrees,
    // it spans about 0.12, over the 0.05 allowed.
    if (leaf.hi[across] - leaf.lo[across] > thickness + slack) return false;
    if (leaf.lo[across] < opening.lo[across] - slack || leaf.hi[across] > opening.hi[across] + slack) return false;
    for (int k = 0; k < 3; ++k)
        if (k != across && (leaf.lo[k] > opening.lo[k] + gap || leaf.hi[k] < opening.hi[k] - gap)) return false;
    // Cleared only once the leaf passes, so after a false return the list may still hold an
    // earlier portal's cracks and must not be read.
    cracks.clear();
    for (int k = 0; k < 3; ++k) {
        if (k == across) continue;
        // With an opening from 0 to 1 and a leaf from 0.02 to 1.1, the only crack on this axis is
        // 0 to 0.02.
        if (leaf.lo[k] > opening.lo[k]) {
            CellVisibility::Box crack = opening;
            crack.hi[k] = leaf.lo[k];
            cracks.push_back(crack);
        }
        if (leaf.hi[k] < opening.hi[k]) {
            CellVisibility::Box crack = opening;
            crack.lo[k] = leaf.hi[k];
            cracks.push_back(crack);
        }
    }
    return true;
}

}  // namespace

void GatherCells(CellVisibility& out, const std::function<CellVisibility::Box(MeshRenderer&)>& meshBox) {
    out.Clear();
    // Cells left out get -1 here, so that no number from an earlier gather survives into the
    // portal pass.
    for (VisibilityCell* c : VisibilityCell::All()) c->gathered = c->IsActiveAndEnabled() ? out.AddCell(Around(*c, c->Size), c->Outdoor) : -1;
    if (out.CellCount() == 0) return;
    auto number = [](const Handle<VisibilityCell>& cell) {
        const VisibilityCell* c = cell.Get();
        return c ? c->gathered : -1;
    };
    for (VisibilityPortal* p : VisibilityPortal::All()) {
        if (!p->IsActiveAndEnabled()) continue;
        const int a = number(p->CellA), b = number(p->CellB);
        if (a < 0 || b < 0) continue;  // a portal to nowhere joins nothing
        CellVisibility::Portal portal;
        portal.box = Around(*p, p->Size);
        portal.a = a;
        portal.b = b;
        MeshRenderer* leaf = p->Leaf.Get();
        if (leaf && leaf->IsActiveAndEnabled()) {
            const CellVisibility::Box own = meshBox(*leaf);
            if (own.lo.x <= own.hi.x) {
                // The leaf's own thinnest extent, in the world's metres.
                const Vector3 s = leaf->GetTransform().LossyScale();
                const glm::vec3 size = own.hi - own.lo;
                // Measured before rotation, so it stays the same however the leaf is turned, and
                // Shuts can compare the turned box against it.
                const float thickness = std::min({size.x * std::abs(s.x), size.y * std::abs(s.y), size.z * std::abs(s.z)});
                static thread_local std::vector<CellVisibility::Box> cracks;
                portal.shut = Shuts(CellVisibility::Transformed(own, ModelOf(leaf->GetTransform())), thickness, portal.box, p->Gap, cracks);
                // The cracks join the same two cells as the portal, which is itself still added
                // below, marked shut.
                if (portal.shut)
                    for (const CellVisibility::Box& crack : cracks) out.AddPortal({crack, a, b, false});
            }
        }
        out.AddPortal(portal);
    }
}

GRUTH_COMPONENT(VisibilityCell);
GRUTH_COMPONENT(VisibilityPortal);

}  // namespace engine
