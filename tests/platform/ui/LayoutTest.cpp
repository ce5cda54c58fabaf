/*
 * These tests build small trees of rectangles, run a layout pass over them and compare the
 * resulting sizes and positions with numbers worked out by hand. The fixture makes a group and its
 * children, then measures each child from the group's top-left corner, so the expected values read
 * in the direction layouts count. All but the last test call the layout pass directly on the
 * group, which needs no canvas. The last one goes through a canvas instead, to check that
 * preparing a draw also lays out the tree.
 */
#include "UITestScene.h"
#include "platform/ui/FitToContent.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/LayoutPass.h"
#include "platform/ui/LayoutSize.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/Text.h"

#include <array>
#include <vector>

using namespace platform;

namespace
{
class Layouts : public ui_test::UITestScene
{
protected:
    // A group rectangle of the given size, pivot top-left, under a root at the origin.
    RectTransform& Group(glm::vec2 size)
    {
        auto& root = SceneObject::Create("Root").AddComponent<RectTransform>();
        root.SetPivot({0, 0});
        root.SetSizeDelta({1000, 1000});
        // Anchors and pivot both sit at the top-left, so when a fitter or a test resizes the group
        // it grows right and down and its top-left corner stays put.
        auto& group = MakeRect("Group", root.GetTransform(), {0, 1}, {0, 1});
        group.SetPivot({0, 1});
        group.SetAnchoredPosition({0, 0});
        group.SetSizeDelta(size);
        return group;
    }

    // Children are anchored to the group's centre and start at the given size, so a position or
    // size that matches a test's expectation has to come from the layout. The vector keeps
    // creation order, which the expected tables index by.
    std::vector<RectTransform*> Children(RectTransform& group, int count, glm::vec2 size = {10, 10})
    {
        std::vector<RectTransform*> children;
        for (int i = 0; i < count; ++i)
        {
            auto& child =
                MakeRect("Child" + std::to_string(i), group.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f});
            child.SetSizeDelta(size);
            children.push_back(&child);
        }
        return children;
    }

    // A child's top-left corner relative to the group's top-left, y down (as layouts count).
    static glm::vec2 TopLeft(const RectTransform& group, const RectTransform& child)
    {
        std::array<glm::vec3, 4> g, c;
        group.GetWorldCorners(g);
        child.GetWorldCorners(c);
        // Corner 1 is the top-left one. World y points up, so the group's y minus the child's
        // gives a distance that grows downwards.
        return {c[1].x - g[1].x, g[1].y - c[1].y};
    }
};

TEST_F(Layouts, GridFillsRowsOrColumnsFromItsStartCorner)
{
    struct Case
    {
        const char* Name;
        GridLayout::CountRule Rule;
        int Count;
        GridLayout::Axis Axis;
        GridLayout::Corner Corner;
        std::vector<glm::vec2> Expected; // top-left of children 0..4
    };
    // Cells 20 x 10, spacing 5 x 2, padding 3 left / 4 top, group 100 wide.
    const Case cases[] = {
        {"flexible: as many columns as fit 100 (4)",
         GridLayout::CountRule::FitWidth,
         0,
         GridLayout::Axis::Horizontal,
         GridLayout::Corner::TopLeft,
         {{3, 4}, {28, 4}, {53, 4}, {78, 4}, {3, 16}}},
        {"two fixed columns",
         GridLayout::CountRule::FixedColumns,
         2,
         GridLayout::Axis::Horizontal,
         GridLayout::Corner::TopLeft,
         {{3, 4}, {28, 4}, {3, 16}, {28, 16}, {3, 28}}},
        {"two fixed rows filled column by column (a sideways palette)",
         GridLayout::CountRule::FixedRows,
         2,
         GridLayout::Axis::Vertical,
         GridLayout::Corner::TopLeft,
         {{3, 4}, {3, 16}, {28, 4}, {28, 16}, {53, 4}}},
        {"two columns from the lower right",
         GridLayout::CountRule::FixedColumns,
         2,
         GridLayout::Axis::Horizontal,
         GridLayout::Corner::BottomRight,
         {{28, 28}, {3, 28}, {28, 16}, {3, 16}, {28, 4}}},
    };
    // In the first case four columns end at 3 + 4 x 20 + 3 x 5 = 98, and a fifth would need 123.
    // In the last, five cells make two columns and three rows: child 0 starts at the lower right,
    // x = 3 + 25 and y = 4 + 2 x 12, both 28. The block itself still begins at the top-left
    // padding; only the order of filling is reversed.
    for (const Case& c : cases)
    {
        // Each case gets its own root and group, so no placement carries over from the case
        // before.
        RectTransform& group = Group({100, 60});
        auto& grid = group.GetSceneObject().AddComponent<GridLayout>();
        grid.CellSize = {20, 10};
        grid.Spacing = {5, 2};
        // The order is left, right, top, bottom.
        grid.Padding = {3, 0, 4, 0};
        grid.Rule = c.Rule;
        grid.FixedCount = c.Count;
        grid.FillAxis = c.Axis;
        grid.FirstCorner = c.Corner;
        const auto children = Children(group, 5);
        LayoutPass::ForceRebuildLayoutImmediate(group);
        for (size_t i = 0; i < children.size(); ++i)
        {
            EXPECT_EQ(TopLeft(group, *children[i]), c.Expected[i]) << c.Name << ", child " << i;
            EXPECT_EQ(children[i]->GetRect().Size(), glm::vec2(20, 10)) << c.Name;
        }
    }
}

TEST_F(Layouts, FixedRowGridWithFitterGrowsSidewaysAndKeepsItsPlacementWhenRemoved)
{
    // The starting width of 10 is less than one cell, so the final width can only come from the
    // content.
    RectTransform& group = Group({10, 60});
    auto& grid = group.GetSceneObject().AddComponent<GridLayout>();
    grid.CellSize = {20, 10};
    grid.Spacing = {5, 2};
    grid.Rule = GridLayout::CountRule::FixedRows;
    grid.FixedCount = 2;
    grid.FillAxis = GridLayout::Axis::Vertical;
    auto& fitter = group.GetSceneObject().AddComponent<FitToContent>();
    fitter.FitWidth = FitToContent::FitMode::NaturalSize;
    fitter.FitHeight = FitToContent::FitMode::NaturalSize;
    const auto children = Children(group, 7);
    LayoutPass::ForceRebuildLayoutImmediate(group);
    // Seven cells in two rows need four columns: 4 x 20 + 3 x 5 wide, 2 x 10 + 2 high.
    EXPECT_EQ(group.GetRect().Size(), glm::vec2(95, 22));
    // Child 6 is the first cell of the fourth column: x = 3 x (20 + 5) = 75, in the top row.
    EXPECT_EQ(TopLeft(group, *children[6]), glm::vec2(75, 0));

    // Without the grid the children stay where the last pass put them.
    SceneObject::Destroy(grid);
    SceneObject::Destroy(fitter);
    Frame();
    MakeCanvas(); // a canvas elsewhere lays out every frame; this group is not under it
    Frame();
    EXPECT_EQ(TopLeft(group, *children[6]), glm::vec2(75, 0));
    EXPECT_EQ(children[6]->GetRect().Size(), glm::vec2(20, 10));
}

TEST_F(Layouts, HorizontalGroupSharesSpaceByMinPreferredAndFlexibleSizes)
{
    RectTransform& group = Group({200, 40});
    auto& row = group.GetSceneObject().AddComponent<RowLayout>();
    row.Padding = {10, 10, 5, 5};
    row.Spacing = 4;
    // With filling off, spare width is shared by stretch weight alone, so child 0 with weight 0
    // keeps its natural 40. Likewise the children stay 20 high although 30 is free inside the
    // padding.
    row.ChildrenFillWidth = false;
    row.ChildrenFillHeight = false;
    const auto children = Children(group, 3);
    auto element = [&](int i, float min, float preferred, float flexible)
    {
        auto& e = children[static_cast<size_t>(i)]->GetSceneObject().AddComponent<LayoutSize>();
        e.SetLeastWidth(min);
        e.SetNaturalWidth(preferred);
        e.SetStretchWidth(flexible);
        e.SetNaturalHeight(20);
    };
    element(0, 20, 40, 0);
    element(1, 20, 40, 1);
    element(2, 20, 40, 3);

    // 200 wide: 180 inside, 8 of spacing, 120 preferred; the 52 left go 1:3 to the flexible ones.
    LayoutPass::ForceRebuildLayoutImmediate(group);
    // One share is 52 / 4 = 13, giving 40 + 13 = 53 and 40 + 3 x 13 = 79. Child 1 begins after the
    // padding, child 0 and one gap: 10 + 40 + 4 = 54.
    EXPECT_FLOAT_EQ(children[0]->GetRect().Width, 40);
    EXPECT_FLOAT_EQ(children[1]->GetRect().Width, 53);
    EXPECT_FLOAT_EQ(children[2]->GetRect().Width, 79);
    EXPECT_EQ(TopLeft(group, *children[1]), glm::vec2(54, 5));
    EXPECT_FLOAT_EQ(children[1]->GetRect().Height, 20);

    // 98 wide: between the min total (88) and the preferred total (148), each child gets its min
    // plus the same share of the way to its preferred size.
    group.SetSizeDelta({98, 40});
    LayoutPass::ForceRebuildLayoutImmediate(group);
    // Inside the padding and spacing 70 is left, 10 above the minimum total of 60. The way from
    // minimum to natural is 60 in total, so each child goes 10/60 of its own 20, to about 23.33.
    // Stretch weights play no part here.
    for (RectTransform* child : children)
        EXPECT_NEAR(child->GetRect().Width, 20 + 20 * (10.0f / 60.0f), 1e-4f);
}

TEST_F(Layouts, VerticalListWithTextFitsItsContent)
{
    RectTransform& group = Group({120, 10});
    auto& column = group.GetSceneObject().AddComponent<ColumnLayout>();
    column.Spacing = 6;
    column.ChildrenFillHeight = false;
    auto& fitter = group.GetSceneObject().AddComponent<FitToContent>();
    // Only the height is fitted. The width stays at 120 because the wrapped text's height depends
    // on it.
    fitter.FitHeight = FitToContent::FitMode::NaturalSize;
    const auto children = Children(group, 2);
    auto& shortText = children[0]->GetSceneObject().AddComponent<Text>();
    shortText.SetText("One line");
    shortText.SetFontSize(12);
    auto& longText = children[1]->GetSceneObject().AddComponent<Text>();
    longText.SetText("A longer sentence that has to wrap inside one hundred and twenty units");
    longText.SetFontSize(12);
    LayoutPass::ForceRebuildLayoutImmediate(group);

    // Text heights depend on the font, so the checks compare them with each other instead of with
    // fixed numbers.
    const float first = children[0]->GetRect().Height, second = children[1]->GetRect().Height;
    EXPECT_GT(first, 10.0f);
    EXPECT_GT(second, 2.5f * first); // wrapped to three or more lines at the group's width
    EXPECT_FLOAT_EQ(children[1]->GetRect().Width, 120);
    EXPECT_FLOAT_EQ(group.GetRect().Height, first + 6 + second);
    EXPECT_FLOAT_EQ(TopLeft(group, *children[1]).y, first + 6);
    // The preferred width measures the unwrapped text.
    EXPECT_GT(longText.NaturalWidth(), 300.0f);
}

TEST_F(Layouts, CanvasLaysOutItsTreeBeforeEveryDraw)
{
    Canvas& canvas = MakeCanvas();
    // The anchors span the canvas's width and the size delta adds nothing to it, so the row is as
    // wide as the canvas, 400.
    auto& group = MakeRect("Row", canvas.GetTransform(), {0, 0}, {1, 0});
    group.SetPivot({0.5f, 0});
    group.SetSizeDelta({0, 50});
    group.GetSceneObject().AddComponent<RowLayout>();
    const auto children = Children(group, 4);
    // No rebuild is forced here: preparing the canvas must run the layout itself. The four
    // children have no sizes of their own to ask for and split the 400 evenly.
    canvas.Prepare();
    EXPECT_FLOAT_EQ(children[3]->GetRect().Width, 100);
    // A child switched off leaves its place to the others at the next draw.
    children[0]->GetSceneObject().SetActive(false);
    canvas.Prepare();
    EXPECT_NEAR(children[3]->GetRect().Width, 400.0f / 3.0f, 1e-3f);
}
} // namespace
