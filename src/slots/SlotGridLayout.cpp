/*
 * Turns a slot count and a width into rows of equal cells and moves the slot rects there. The
 * setters only store values and clear m_Arranged; the work is done by Arrange, called directly or
 * by PlaceVertically once the flag is down or the width or clamped count differs from the last
 * run. Arrange sets the object's height first, then corrects the scroll position if the column
 * count changed, places the slots and ends with OnArranged.
 */
#include "slots/SlotGridLayout.h"

#include "platform/ui/GridLayout.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

void SlotGridLayout::CopySettings(const platform::GridLayout& grid)
{
    CellSize = grid.CellSize;
    Spacing = grid.Spacing;
    Padding = grid.Padding;
    ChildrenAlignment = grid.ChildrenAlignment;
    // Zero makes Columns fit the width, so a fixed count below one is raised to one rather than
    // read as that mode.
    FixedColumns =
        grid.Rule == platform::GridLayout::CountRule::FixedColumns ? std::max(1, grid.FixedCount) : 0;
    m_Arranged = false;
}

void SlotGridLayout::SetSlots(std::vector<platform::Ref<platform::RectTransform>> slots)
{
    m_Slots = std::move(slots);
    m_Arranged = false;
}

void SlotGridLayout::SetCount(int count)
{
    if (count != m_Count)
        m_Arranged = false;
    m_Count = count;
}

int SlotGridLayout::Columns() const
{
    if (FixedColumns > 0)
        return FixedColumns;
    const platform::RectTransform* rect = GetRectTransform();
    const float space = (rect ? rect->Size().x : 0.0f) - static_cast<float>(Padding.Horizontal());
    const float step = CellSize.x + Spacing.x;
    if (!(step > 0.0f))
        return 1;
    // n cells have only n - 1 gaps between them, so one gap is added before dividing: width 320,
    // cells of 100 and gaps of 10 give 330 / 110 = 3. The 0.001 keeps an exact fit from losing a
    // column to rounding.
    return std::max(1, static_cast<int>(std::floor((space + Spacing.x + 0.001f) / step)));
}

void SlotGridLayout::Arrange()
{
    platform::RectTransform* rect = GetRectTransform();
    if (!rect)
        return;
    const float width = rect->Size().x;
    const int count = std::clamp(m_Count, 0, static_cast<int>(m_Slots.size()));
    // A short grid's columns are the cells it has, so they centre as a block.
    const int columns = std::max(1, std::min(Columns(), std::max(count, 1)));
    const int rows = (count + columns - 1) / columns;
    // The last row has no gap below it. With no slots rows is 0, and the max drops the negative
    // gap so that only the padding remains.
    const float height = static_cast<float>(Padding.Vertical()) +
                         std::max(0.0f, static_cast<float>(rows) * (CellSize.y + Spacing.y) - Spacing.y);
    rect->SetSizeWithCurrentAnchors(platform::RectTransform::Axis::Vertical, height);
    // After new slots, settings or a new count m_Arranged is down, and the scroll position is left
    // alone.
    if (m_Arranged && m_ArrangedColumns > 0 && columns != m_ArrangedColumns)
        KeepTopRowInView(m_ArrangedColumns, columns, height);
    const float used = static_cast<float>(columns) * (CellSize.x + Spacing.x) - Spacing.x;
    const float left =
        static_cast<float>(Padding.Left) + (width - used - static_cast<float>(Padding.Horizontal())) *
                                               platform::HorizontalAlignment(ChildrenAlignment);
    for (int i = 0; i < count; ++i)
    {
        platform::RectTransform* slot = m_Slots[static_cast<size_t>(i)].Get();
        if (!slot)
            continue;
        const int column = i % columns, row = i / columns;
        slot->SetInsetAndSizeFromParentEdge(platform::RectTransform::Edge::Left,
                                            left + static_cast<float>(column) * (CellSize.x + Spacing.x),
                                            CellSize.x);
        slot->SetInsetAndSizeFromParentEdge(
            platform::RectTransform::Edge::Top,
            static_cast<float>(Padding.Top) + static_cast<float>(row) * (CellSize.y + Spacing.y), CellSize.y);
    }
    m_Arranged = true;
    m_ArrangedWidth = width;
    m_ArrangedCount = count;
    m_ArrangedColumns = columns;
    if (OnArranged)
        OnArranged();
}

void SlotGridLayout::KeepTopRowInView(int oldColumns, int newColumns, float height)
{
    // The content hangs from the top of its view: its y is how far it is scrolled down.
    platform::RectTransform* rect = GetRectTransform();
    const platform::RectTransform* view = rect ? rect->ParentRect() : nullptr;
    const float step = CellSize.y + Spacing.y;
    if (!view || !(step > 0.0f))
        return;
    glm::vec2 position = rect->AnchoredPosition();
    const float intoRows = std::max(0.0f, position.y - static_cast<float>(Padding.Top));
    const int topRow = static_cast<int>(std::floor(intoRows / step));
    // Example with a step of 110 and no padding: at y = 330 the top row is 3. Going from 4 columns
    // to 3, its first slot, 12, lands in row 12 / 3 = 4, so y grows by 110.
    const int newTopRow = topRow * oldColumns / newColumns;
    position.y += static_cast<float>(newTopRow - topRow) * step;
    position.y = std::clamp(position.y, 0.0f, std::max(0.0f, height - view->Size().y));
    rect->SetAnchoredPosition(position);
}

void SlotGridLayout::PlaceVertically()
{
    const platform::RectTransform* rect = GetRectTransform();
    if (!rect)
        return;
    if (!m_Arranged || rect->Size().x != m_ArrangedWidth ||
        std::clamp(m_Count, 0, static_cast<int>(m_Slots.size())) != m_ArrangedCount)
        Arrange();
}
