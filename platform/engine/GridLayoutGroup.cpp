/*
 * Lays children out in equal cells. ShapeNow() turns the child count and column setting into
 * columns and rows, and both PreferredSize() and Arrange() start from it, so the measured and
 * placed grids agree. The shape is not cached, and each setter stores its value before calling
 * Changed().
 */
#include "platform/engine/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"

namespace engine {

void GridLayoutGroup::SetCellSize(Vec2 size) {
    cellSize_ = {std::max(0.0f, size.x), std::max(0.0f, size.y)};
    Changed();
}

void GridLayoutGroup::SetSpacing(Vec2 spacing) {
    // Not clamped, unlike the cell size: negative spacing overlaps cells, and ShapeNow() handles a
    // step of zero or less.
    spacing_ = spacing;
    Changed();
}

void GridLayoutGroup::SetColumns(int columns) {
    columns_ = std::max(0, columns);
    Changed();
}

void GridLayoutGroup::SetStartCorner(Corner corner) {
    corner_ = corner;
    Changed();
}

void GridLayoutGroup::SetStartAxis(Axis axis) {
    axis_ = axis;
    Changed();
}

Vec2 GridLayoutGroup::ExtentOf(const SceneObject& child) const {
    // The grid sets the size itself; recording it notices code that changed it since.
    return child.Size();
}

GridLayoutGroup::Shape GridLayoutGroup::ShapeNow() const {
    Shape s;
    s.count = MeasureChildren().count;
    int columns = columns_;
    if (columns == 0) {
        const LayoutPadding& p = Padding();
        float room = Owner().Size().x - p.left - p.right;
        float step = cellSize_.x + spacing_.x;
        // One gap is added to the room because the last column needs none after it: room 500, cell
        // 100, spacing 8 gives 508 / 108, so 4 columns. A step of zero or less cannot be divided
        // by and gives one column.
        columns = step > 0.0f ? static_cast<int>(std::floor((room + spacing_.x) / step)) : 1;
        columns = std::max(1, columns);
    }
    // Leaves columns and rows at 0; going on would divide by zero rows in the vertical case.
    if (s.count == 0) return s;
    if (axis_ == Axis::Horizontal) {
        s.columns = std::min(columns, s.count);
        s.rows = (s.count + columns - 1) / columns;
    } else {
        s.rows = (s.count + columns - 1) / columns;
        // Can come out below the requested columns: 5 children in 4 columns need 2 rows, which
        // fill only 3 columns.
        s.columns = (s.count + s.rows - 1) / s.rows;
    }
    return s;
}

Vec2 GridLayoutGroup::PreferredSize() const {
    Shape s = ShapeNow();
    const LayoutPadding& p = Padding();
    auto span = [](int n, float cell, float gap) {
        return n > 0 ? static_cast<float>(n) * cell + static_cast<float>(n - 1) * gap : 0.0f;
    };
    float width = columns_ == 0 ? Owner().Size().x
                                : p.left + p.right + span(s.columns, cellSize_.x, spacing_.x);
    return {width, p.top + p.bottom + span(s.rows, cellSize_.y, spacing_.y)};
}

void GridLayoutGroup::Arrange() {
    Shape s = ShapeNow();
    if (s.count == 0) return;
    const LayoutPadding& p = Padding();
    const Vec2 size = Owner().Size();
    const Vec2 share = AlignmentShare();
    const Vec2 step = cellSize_ + spacing_;
    float blockWidth = static_cast<float>(s.columns) * step.x - spacing_.x;
    float blockHeight = static_cast<float>(s.rows) * step.y - spacing_.y;
    // Local positions count from the owner's centre with y upwards, hence the half sizes; the
    // share divides the leftover room.
    float left = -size.x / 2.0f + p.left + (size.x - p.left - p.right - blockWidth) * share.x;
    float top = size.y / 2.0f - p.top - (size.y - p.top - p.bottom - blockHeight) * share.y;
    bool fromRight = corner_ == Corner::UpperRight || corner_ == Corner::LowerRight;
    bool fromBottom = corner_ == Corner::LowerLeft || corner_ == Corner::LowerRight;
    int i = 0;
    for (const auto& child : Owner().Children()) {
        if (!TakesRoom(*child)) continue;
        int column = axis_ == Axis::Horizontal ? i % s.columns : i / s.rows;
        int row = axis_ == Axis::Horizontal ? i / s.columns : i % s.rows;
        // Mirrors within the block, so a partly filled row starts at the right.
        if (fromRight) column = s.columns - 1 - column;
        if (fromBottom) row = s.rows - 1 - row;
        child->SetSize(cellSize_);
        child->SetLocalPosition({left + static_cast<float>(column) * step.x + cellSize_.x / 2.0f,
                                 top - static_cast<float>(row) * step.y - cellSize_.y / 2.0f});
        ++i;
    }
}

}  // namespace engine
