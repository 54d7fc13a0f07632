#pragma once
// The scene's cells and portals as scene objects (see CellVisibility): a
// VisibilityCell is a box of Size metres centred on its object, along the
// world's axes (the object's rotation and scale do not turn or stretch it); a
// VisibilityPortal is the box round an opening between CellA and CellB. Its
// Leaf, when given, is what shuts the opening (a door leaf): while the leaf's
// box lies flat in the opening's plane and covers the opening to within Gap
// metres at each edge, sight passes only the cracks it leaves at the edges. A scene without cells is
// drawn as before, everything in view.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"
#include "engine/core/Vector3.h"
#include "engine/render/CellVisibility.h"

namespace engine {

class MeshRenderer;

class VisibilityCell : public Component {
public:
    Vector3 Size{1, 1, 1};
    bool Outdoor = false;  // sight leaves it over its walls (see CellVisibility::AddCell)

    static const std::vector<VisibilityCell*>& All();
    void Awake() override;
    void OnDestroy() override;
    static void Reflect(TypeBuilder<VisibilityCell>& t);

private:
    friend void GatherCells(CellVisibility&, const std::function<CellVisibility::Box(MeshRenderer&)>&);
    int gathered = -1;  // its number in the last GatherCells; -1: left out
};

class VisibilityPortal : public Component {
public:
    Vector3 Size{1, 1, 1};
    Handle<VisibilityCell> CellA, CellB;
    Handle<MeshRenderer> Leaf;  // optional
    float Gap = 0;

    static const std::vector<VisibilityPortal*>& All();
    void Awake() override;
    void OnDestroy() override;
    static void Reflect(TypeBuilder<VisibilityPortal>& t);
};

// Puts the active cells and portals into `out`, each portal shut or open by
// where its leaf is now; `meshBox` gives the box round a renderer's mesh in
// the mesh's own space (lo above hi: no mesh).
void GatherCells(CellVisibility& out, const std::function<CellVisibility::Box(MeshRenderer&)>& meshBox);

}  // namespace engine
