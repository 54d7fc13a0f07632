/*
 * Places children in equal cells. GridSize settles the columns and rows, then Arrange aligns the
 * whole block within the inner rectangle and fills it row by row, mirroring the indices for other
 * start corners.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace engine {

void GridLayoutGroup::GridSize(const UiRect& own, int count, int& columns, int& rows) const {
    int fixed = std::max(1, ConstraintCount);
    if (ConstraintMode == Constraint::FixedColumnCount) {
        columns = fixed;
    } else if (ConstraintMode == Constraint::FixedRowCount) {
        // Rounds up, so 7 children in 3 rows take 3 columns.
        columns = std::max(1, (count + fixed - 1) / fixed);
    } else {
        float step = CellSize.x + Spacing.x;
        // The last column needs no spacing after it, so one is added to the width: 320 wide with
        // cells of 100 and spacing 10 gives 330 / 110 = 3.
        float fit = step > 0 ? (Inner(own).width + Spacing.x) / step : 1;
        // The small addition keeps a rounding error from losing a column that just fits.
        columns = std::max(1, static_cast<int>(std::floor(fit + 1e-4f)));
    }
    // Rows follow from the final columns, so a fixed row count is an upper limit: 5 children in 4
    // rows get 2 columns and only 3 rows.
    columns = std::max(1, std::min(columns, std::max(1, count)));
    rows = count == 0 ? 0 : (count + columns - 1) / columns;
}

void GridLayoutGroup::Arrange(const UiRect& own, const std::vector<RectTransform*>& children) {
    int count = static_cast<int>(children.size());
    if (count == 0) return;
    int columns = 1, rows = 1;
    GridSize(own, count, columns, rows);
    UiRect in = Inner(own);
    float blockW = columns * CellSize.x + (columns - 1) * Spacing.x;
    float blockH = rows * CellSize.y + (rows - 1) * Spacing.y;
    float left = in.x + (in.width - blockW) * AnchorX(ChildAlignment);
    float top = in.YMax() - (in.height - blockH) * AnchorDown(ChildAlignment);
    bool fromRight = StartCorner == Corner::UpperRight || StartCorner == Corner::LowerRight;
    bool fromBottom = StartCorner == Corner::LowerLeft || StartCorner == Corner::LowerRight;
    for (int i = 0; i < count; ++i) {
        int col = i % columns, row = i / columns;
        // Mirroring makes a part-filled last row start at the right as well.
        if (fromRight) col = columns - 1 - col;
        if (fromBottom) row = rows - 1 - row;
        float x = left + col * (CellSize.x + Spacing.x);
        // y grows upwards and names the cell's lower edge, hence the extra cell height.
        float y = top - row * (CellSize.y + Spacing.y) - CellSize.y;
        children[static_cast<size_t>(i)]->PlaceInParent({x, y, CellSize.x, CellSize.y}, own);
    }
}

void GridLayoutGroup::Reflect(TypeBuilder<GridLayoutGroup>& t) {
    t.Inherit<LayoutGroup>();
    t.Field("CellSize", &GridLayoutGroup::CellSize);
    t.Field("Spacing", &GridLayoutGroup::Spacing);
    t.Field("StartCorner", &GridLayoutGroup::StartCorner);
    t.Field("Constraint", &GridLayoutGroup::ConstraintMode);
    t.Field("ConstraintCount", &GridLayoutGroup::ConstraintCount).Range(1, 100);
}

GRUTH_COMPONENT(GridLayoutGroup);

}  // namespace engine
