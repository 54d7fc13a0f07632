#pragma once
// Lays the children out in cells of CellSize, row by row from the upper left
// (or the StartCorner). Flexible fits as many columns as the width allows;
// FixedColumnCount and FixedRowCount take ConstraintCount. The block of cells
// sits at ChildAlignment.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };

    Vector2 CellSize{100, 100};
    Vector2 Spacing;
    Corner StartCorner = Corner::UpperLeft;
    Constraint ConstraintMode = Constraint::Flexible;
    int ConstraintCount = 2;

    // Columns and rows used for `count` children inside `own`.
    void GridSize(const UiRect& own, int count, int& columns, int& rows) const;
    void Arrange(const UiRect& own, const std::vector<RectTransform*>& children) override;
    static void Reflect(TypeBuilder<GridLayoutGroup>& t);
};

template <>
struct EnumNames<GridLayoutGroup::Constraint> {
    static constexpr const char* names[] = {"Flexible", "FixedColumnCount", "FixedRowCount"};
};
template <>
struct EnumNames<GridLayoutGroup::Corner> {
    static constexpr const char* names[] = {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"};
};

}  // namespace engine
