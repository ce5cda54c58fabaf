#pragma once
// Places the children in a grid of equal cells, filling along StartAxis from StartCorner. The
// number of columns (or rows) is either fixed by the constraint or as many as fit the group's
// width (or height); the group's own layout size is what the grid needs.

#include "platform/ui/ChildLayout.h"

#include <glm/glm.hpp>

namespace platform
{
class GridLayout final : public ChildLayout
{
public:
    enum class Corner
    {
        TopLeft,
        TopRight,
        BottomLeft,
        BottomRight
    };
    enum class Axis
    {
        Horizontal, // fill rows first
        Vertical    // fill columns first
    };
    enum class Constraint
    {
        Flexible,
        FixedColumnCount,
        FixedRowCount
    };

    Corner StartCorner = Corner::TopLeft;
    Axis StartAxis = Axis::Horizontal;
    glm::vec2 CellSize{100.0f, 100.0f};
    glm::vec2 Spacing{0.0f, 0.0f};
    Constraint ConstraintMode = Constraint::Flexible;
    // Columns or rows for the fixed constraints; at least 1.
    int ConstraintCount = 2;

    uint64_t Hash() const override
    {
        uint64_t hash = FrameChanges::HashValue(ChildLayout::Hash(), StartCorner);
        hash = FrameChanges::HashValue(hash, StartAxis);
        hash = FrameChanges::HashValue(hash, CellSize);
        hash = FrameChanges::HashValue(hash, Spacing);
        hash = FrameChanges::HashValue(hash, ConstraintMode);
        return FrameChanges::HashValue(hash, ConstraintCount);
    }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

private:
    void SetCellsAlongAxis(int axis);
    int Count() const { return ConstraintCount < 1 ? 1 : ConstraintCount; }
};
} // namespace platform
