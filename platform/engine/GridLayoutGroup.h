#pragma once
// Places the children of its object in cells of one size, row by row (or column by column)
// from a start corner: a gallery of thumbnails, a sheet of stamps.
//
//   auto& grid = sheet.AddComponent<engine::GridLayoutGroup>();
//   grid.SetCellSize({160, 160});
//   grid.SetSpacing({8, 8});
//   grid.SetColumns(4);              // 0: as many as fit the object's width
//
// Every child that takes room (LayoutGroup) gets the cell size as its size and sits in the
// middle of its cell; its scale is left alone and not counted. The start corner is where the
// first child goes; the start axis says whether the next goes beside it (Horizontal: rows
// are filled first) or below it (Vertical: columns are filled first, as many rows as the
// columns need). The child alignment (default UpperLeft) places the block of cells in the
// padded rectangle. Arranged by the frame's layout pass.
// Not supported: a fixed row count, cells of different sizes, stretching cells to fit.
#include "platform/engine/LayoutGroup.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };

    GridLayoutGroup() : LayoutGroup(TextAlignment::UpperLeft) {}

    Vec2 CellSize() const { return cellSize_; }
    void SetCellSize(Vec2 size);
    Vec2 Spacing() const { return spacing_; }
    void SetSpacing(Vec2 spacing);
    int Columns() const { return columns_; }
    // 0 (the default): as many as fit the width inside the padding, at least one.
    void SetColumns(int columns);
    Corner StartCorner() const { return corner_; }
    void SetStartCorner(Corner corner);
    Axis StartAxis() const { return axis_; }
    void SetStartAxis(Axis axis);

    // The block of cells with padding; with columns fitted to the width, the width is the
    // object's own.
    Vec2 PreferredSize() const override;

protected:
    Vec2 ExtentOf(const SceneObject& child) const override;
    void Arrange() override;

private:
    struct Shape {
        int count = 0;
        int columns = 0;
        int rows = 0;
    };
    Shape ShapeNow() const;

    Vec2 cellSize_{100.0f, 100.0f};
    Vec2 spacing_{};
    int columns_ = 0;
    Corner corner_ = Corner::UpperLeft;
    Axis axis_ = Axis::Horizontal;
};

}  // namespace engine
