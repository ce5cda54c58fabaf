/*
 * Sizes a group to a grid of equal cells and places its children in it. The collect steps turn the
 * child count and the rule into columns and rows and report the room these take; the placing steps
 * work from the group's actual size. Widths must be settled before heights are collected, because
 * under FitWidth the number of rows follows from the group's width. The counts are not kept
 * between steps, so each works them out again.
 */
#include "platform/ui/GridLayout.h"

#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace platform
{
namespace
{
int CeilDiv(int a, int b)
{
    // Rounds up, so a part-filled line counts as a whole one: 7 children in 3 columns give (7 + 2)
    // / 3 = 3 rows.
    return b <= 0 ? a : (a + b - 1) / b;
}

// How many cells of `cell` with `spacing` fit in `space`; huge when cells take no room.
int CellsThatFit(float space, float cell, float spacing)
{
    if (cell + spacing <= 0.0f)
        return INT_MAX;
    // A line of n cells has n - 1 gaps, so one spacing is added to the space first: 320 units with
    // cells of 100 and spacing 10 give 330 / 110 = 3. The small extra keeps an exact fit from
    // losing a cell to rounding.
    const float fit = std::floor((space + spacing + 0.001f) / (cell + spacing));
    // The limit is tested as a float because converting an out-of-range float to int is undefined.
    // A space too small for one cell still yields 1.
    return fit >= static_cast<float>(INT_MAX) ? INT_MAX : std::max(1, static_cast<int>(fit));
}
} // namespace

void GridLayout::CollectWidths()
{
    ChildLayout::CollectWidths();
    const int children = static_cast<int>(RectChildren().size());
    int minColumns = 1, preferredColumns = 1;
    switch (Rule)
    {
    case CountRule::FixedColumns:
        minColumns = preferredColumns = Count();
        break;
    case CountRule::FixedRows:
        minColumns = preferredColumns = CeilDiv(children, Count());
        break;
    case CountRule::FitWidth:
        minColumns = 1;
        // Aims at a roughly square grid: 10 children prefer 4 columns.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(children))));
        break;
    }
    const float padding = static_cast<float>(Padding.Horizontal());
    SetTotalsForAxis(padding + (CellSize.x + Spacing.x) * static_cast<float>(minColumns) - Spacing.x,
                     padding + (CellSize.x + Spacing.x) * static_cast<float>(preferredColumns) - Spacing.x,
                     -1.0f, 0);
}

void GridLayout::CollectHeights()
{
    const int children = static_cast<int>(RectChildren().size());
    int minRows = 1;
    switch (Rule)
    {
    case CountRule::FixedColumns:
        minRows = CeilDiv(children, Count());
        break;
    case CountRule::FixedRows:
        minRows = Count();
        break;
    case CountRule::FitWidth:
    {
        const int columns =
            CellsThatFit(GroupSize(0) - static_cast<float>(Padding.Horizontal()), CellSize.x, Spacing.x);
        minRows = CeilDiv(children, columns);
        break;
    }
    }
    const float space = static_cast<float>(Padding.Vertical()) +
                        (CellSize.y + Spacing.y) * static_cast<float>(minRows) - Spacing.y;
    SetTotalsForAxis(space, space, -1.0f, 1);
}

void GridLayout::PlaceCellsAlongAxis(int axis)
{
    const std::vector<RectTransform*>& children = RectChildren();
    // The horizontal pass only sizes the cells; the vertical pass, which comes after, places them.
    if (axis == 0)
    {
        for (RectTransform* child : children)
        {
            child->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
            child->SetSizeDelta(CellSize);
        }
        return;
    }
    const int count = static_cast<int>(children.size());
    // The clamps below need an upper bound of at least 1, which an empty group would not give.
    if (count == 0)
        return;
    int columns = 1, rows = 1;
    switch (Rule)
    {
    case CountRule::FixedColumns:
        columns = Count();
        rows = count > columns ? CeilDiv(count, columns) : 1;
        break;
    case CountRule::FixedRows:
        rows = Count();
        columns = count > rows ? CeilDiv(count, rows) : 1;
        break;
    case CountRule::FitWidth:
        columns =
            CellsThatFit(GroupSize(0) - static_cast<float>(Padding.Horizontal()), CellSize.x, Spacing.x);
        rows = CellsThatFit(GroupSize(1) - static_cast<float>(Padding.Vertical()), CellSize.y, Spacing.y);
        break;
    }
    // Relies on the order of Corner: odd values are the right-hand corners, values from 2 up the
    // bottom ones.
    const int cornerX = static_cast<int>(FirstCorner) % 2;
    const int cornerY = static_cast<int>(FirstCorner) / 2;
    int perMainAxis, actualColumns, actualRows;
    if (FillAxis == Axis::Horizontal)
    {
        perMainAxis = columns;
        // Trims the counts to what the children can occupy, so the aligned block has no unused
        // columns: 3 children where 5 columns fit make a block 3 wide and 1 high.
        actualColumns = std::clamp(columns, 1, count);
        actualRows = std::clamp(rows, 1, CeilDiv(count, perMainAxis));
    }
    else
    {
        perMainAxis = rows;
        actualRows = std::clamp(rows, 1, count);
        actualColumns = std::clamp(columns, 1, CeilDiv(count, perMainAxis));
    }
    const glm::vec2 required{
        static_cast<float>(actualColumns) * CellSize.x + static_cast<float>(actualColumns - 1) * Spacing.x,
        static_cast<float>(actualRows) * CellSize.y + static_cast<float>(actualRows - 1) * Spacing.y};
    const glm::vec2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
    for (int i = 0; i < count; ++i)
    {
        int x, y;
        if (FillAxis == Axis::Horizontal)
        {
            x = i % perMainAxis;
            y = i / perMainAxis;
        }
        else
        {
            x = i / perMainAxis;
            y = i % perMainAxis;
        }
        // Mirrors within the trimmed count, so the first child lands on the far side: with 3
        // columns, x 0 becomes 2.
        if (cornerX == 1)
            x = actualColumns - 1 - x;
        if (cornerY == 1)
            y = actualRows - 1 - y;
        RectTransform& child = *children[static_cast<size_t>(i)];
        PlaceChild(child, 0, start.x + (CellSize.x + Spacing.x) * static_cast<float>(x), CellSize.x);
        PlaceChild(child, 1, start.y + (CellSize.y + Spacing.y) * static_cast<float>(y), CellSize.y);
    }
}
} // namespace platform
