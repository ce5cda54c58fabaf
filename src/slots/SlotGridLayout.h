#pragma once
// Places a slot grid's slot objects in rows of equal cells by their index and sizes its own object
// to the rows. It is given the slots and lays them out whether or not they are active: the grid
// keeps only the slots near the view active, and a layout of the active ones would shrink the
// content to them. It runs in every layout pass of its canvas but moves the slots only when its
// width or the slot count changed, so a window resized live re-lays the grid for its new shape and
// an unchanged frame costs one comparison.

#include "platform/scene/Ref.h"
#include "platform/ui/BoxAlignment.h"
#include "platform/ui/ChildLayout.h"
#include "platform/ui/ILayout.h"
#include "platform/ui/RectComponent.h"

#include <functional>
#include <glm/vec2.hpp>
#include <vector>

namespace platform
{
class GridLayout;
class RectTransform;
} // namespace platform

class SlotGridLayout final : public platform::RectComponent, public platform::ILaysOutChildren
{
public:
    glm::vec2 CellSize{100.0f, 100.0f};
    glm::vec2 Spacing{0.0f, 0.0f};
    platform::BoxPadding Padding;
    // Where the block of columns sits across the width.
    platform::BoxAlignment ChildrenAlignment = platform::BoxAlignment::TopLeft;
    // Columns; 0 fits as many as the width takes (at least one).
    int FixedColumns = 0;
    // Runs after the slots moved (the grid re-decides which of them are near the view).
    std::function<void()> OnArranged;

    // Takes cell size, spacing, padding, alignment and a fixed column count from `grid`.
    void CopySettings(const platform::GridLayout& grid);
    // The slots in index order; the first `count` are placed, the rest left where they are.
    void SetSlots(std::vector<platform::Ref<platform::RectTransform>> slots);
    void SetCount(int count);
    // The columns for the current width.
    int Columns() const;
    // Places the slots now, whatever was placed before.
    void Arrange();

    void PlaceHorizontally() override {}
    // After the horizontal pass the width is final.
    void PlaceVertically() override;

private:
    // After the column count changed: the slot that was in the top row of the view is there again,
    // as far as the content's new height allows.
    void KeepTopRowInView(int oldColumns, int newColumns, float height);

    std::vector<platform::Ref<platform::RectTransform>> m_Slots;
    int m_Count = 0;
    bool m_Arranged = false;
    float m_ArrangedWidth = -1.0f;
    int m_ArrangedCount = -1;
    int m_ArrangedColumns = 0;
};
