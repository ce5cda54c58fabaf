#pragma once
// Places the children in a grid of equal cells, filling along FillAxis from FirstCorner. The
// number of columns (or rows) is either fixed by the constraint or as many as fit the group's
// width (or height); the group's own layout size is what the grid needs.
// Frame thread only, like every component.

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
    enum class CountRule
    {
        FitWidth,
        FixedColumns,
        FixedRows
    };

    Corner FirstCorner = Corner::TopLeft;
    Axis FillAxis = Axis::Horizontal;
    glm::vec2 CellSize{100.0f, 100.0f};
    glm::vec2 Spacing{0.0f, 0.0f};
    CountRule Rule = CountRule::FitWidth;
    // Columns or rows for the fixed rules; at least 1.
    int FixedCount = 2;

    uint64_t Hash() const override
    {
        uint64_t hash = FrameChanges::HashValue(ChildLayout::Hash(), FirstCorner);
        hash = FrameChanges::HashValue(hash, FillAxis);
        hash = FrameChanges::HashValue(hash, CellSize);
        hash = FrameChanges::HashValue(hash, Spacing);
        hash = FrameChanges::HashValue(hash, Rule);
        return FrameChanges::HashValue(hash, FixedCount);
    }

    void CollectWidths() override;
    void CollectHeights() override;
    void PlaceHorizontally() override { PlaceCellsAlongAxis(0); }
    void PlaceVertically() override { PlaceCellsAlongAxis(1); }

private:
    void PlaceCellsAlongAxis(int axis);
    int Count() const { return FixedCount < 1 ? 1 : FixedCount; }
};
} // namespace platform
