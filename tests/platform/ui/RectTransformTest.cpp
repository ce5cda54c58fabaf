#include "UITestScene.h"
#include "platform/ui/CanvasScale.h"
#include "platform/ui/RectComponent.h"

#include <array>

using namespace platform;

namespace
{
class RectTransforms : public ui_test::UITestScene
{
protected:
    // A 400 x 300 parent with its pivot at the bottom-left, so local and parent-rect coordinates agree.
    RectTransform& Parent()
    {
        auto& rect = SceneObject::Create("Parent").AddComponent<RectTransform>();
        rect.SetPivot({0, 0});
        // With no rectangle above it to stretch against, the size delta is the parent's whole
        // size.
        rect.SetSizeDelta({400, 300});
        return rect;
    }
};

struct PlacementCase
{
    const char* Name;
    // The size is the anchor span times the parent's size, plus SizeDelta. Anchors from 0 to 1
    // with a delta of -20 give 400 - 20 = 380 by 300 - 20 = 280; with both anchors on one point
    // the delta is the size itself.
    glm::vec2 AnchorMin, AnchorMax, Pivot, AnchoredPosition, SizeDelta;
    // x and y are the bottom-left corner seen from the pivot, that is minus pivot times size: a 60
    // x 40 rectangle with its pivot at {1, 1} starts at {-60, -40}.
    Rect ExpectedRect;       // local, about the pivot
    // The pivot picks a point between the two anchors, and the anchored position is added to it.
    // For the left half with pivot x 1 that point is 0.5 x 400 = 200; for the top-right corner it
    // is {400, 300}, and {-5, -5} makes it {395, 295}.
    glm::vec2 ExpectedLocal; // the Transform's local x, y in the parent
};

TEST_F(RectTransforms, AnchorsAndPivotsGiveRectsAndPositions)
{
    const PlacementCase cases[] = {
        {"centred fixed size",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {-50, -25, 100, 50},
         {200, 150}},
        {"stretched over the parent",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {-200, -150, 400, 300},
         {200, 150}},
        {"stretched, 10 in from each side",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {-190, -140, 380, 280},
         {200, 150}},
        {"top-right corner, pivot at its own top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-5, -5},
         {60, 40},
         {-60, -40, 60, 40},
         {395, 295}},
        {"bottom strip 80 high", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {-200, 0, 400, 80}, {200, 0}},
        {"pivot bottom-left on a centre anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {10, 20},
         {30, 30},
         {0, 0, 30, 30},
         {210, 170}},
        {"left half, pivot right",
         {0, 0},
         {0.5f, 1},
         {1, 0.5f},
         {0, 0},
         {0, 0},
         {-200, -150, 200, 300},
         {200, 150}},
    };
    RectTransform& parent = Parent();
    for (const PlacementCase& c : cases)
    {
        auto& rect = SceneObject::Create(c.Name, &parent.GetTransform()).AddComponent<RectTransform>();
        rect.SetAnchors(c.AnchorMin, c.AnchorMax);
        rect.SetPivot(c.Pivot);
        rect.SetAnchoredPosition(c.AnchoredPosition);
        rect.SetSizeDelta(c.SizeDelta);
        // Exact comparison holds because the anchors and pivots are 0, 0.5 or 1 and the sizes are
        // whole numbers, which floats represent exactly.
        EXPECT_EQ(rect.GetRect(), c.ExpectedRect) << c.Name;
        const glm::vec3 local = rect.GetTransform().LocalPosition();
        EXPECT_EQ(glm::vec2(local.x, local.y), c.ExpectedLocal) << c.Name;
    }
}

TEST_F(RectTransforms, OffsetsAndEdgeInsetsAgreeWithWorldCorners)
{
    RectTransform& parent = Parent();
    // The last two arguments are the offsets of the lower-left and upper-right corners from their
    // anchors, so the right edge is at 400 - 30 = 370 and the top at 300 - 40 = 260.
    auto& rect = MakeRect("Panel", parent.GetTransform(), {0, 0}, {1, 1}, {10, 20}, {-30, -40});
    std::array<glm::vec3, 4> corners;
    rect.GetWorldCorners(corners);
    EXPECT_EQ(corners[0], glm::vec3(10, 20, 0));   // bottom-left
    EXPECT_EQ(corners[1], glm::vec3(10, 260, 0));  // top-left
    EXPECT_EQ(corners[2], glm::vec3(370, 260, 0)); // top-right
    EXPECT_EQ(corners[3], glm::vec3(370, 20, 0));  // bottom-right
    EXPECT_EQ(rect.OffsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(rect.OffsetMax(), glm::vec2(-30, -40));

    // Keeping the anchors, a new height grows the rectangle about its pivot.
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 100);
    EXPECT_FLOAT_EQ(rect.GetRect().Height, 100);
    // The anchors still span the parent's 300 units, so a height of 100 is stored as 100 - 300 =
    // -200.
    EXPECT_FLOAT_EQ(rect.SizeDelta().y, -200);

    const struct
    {
        RectTransform::Edge Edge;
        float Inset, Size;
        // An inset from the far edge counts back from the parent's size: Right gives 400 - 15 - 50
        // = 335 and Top gives 300 - 15 - 50 = 235. The other axis keeps the 10 or 20 it was made
        // with.
        glm::vec3 BottomLeft;
    } edges[] = {{RectTransform::Edge::Left, 15, 50, {15, 20, 0}},
                 {RectTransform::Edge::Right, 15, 50, {335, 20, 0}},
                 {RectTransform::Edge::Top, 15, 50, {10, 235, 0}},
                 {RectTransform::Edge::Bottom, 15, 50, {10, 15, 0}}};
    for (const auto& e : edges)
    {
        auto& inset = MakeRect("Inset", parent.GetTransform(), {0, 0}, {1, 1}, {10, 20}, {-30, -40});
        inset.SetInsetAndSizeFromParentEdge(e.Edge, e.Inset, e.Size);
        inset.GetWorldCorners(corners);
        EXPECT_EQ(corners[0], e.BottomLeft) << static_cast<int>(e.Edge);
    }
}

// Counts the dimension-change notifications of its object.
class SizeWatcher : public RectComponent
{
public:
    int Changes = 0;

protected:
    void OnRectSizeChanged() override { ++Changes; }
};

TEST_F(RectTransforms, ChildrenFollowTheirParentAndHearOnlyRealSizeChanges)
{
    RectTransform& parent = Parent();
    auto& child = MakeRect("Child", parent.GetTransform(), {0, 0}, {1, 1}, {10, 10}, {-10, -10});
    auto& grandchild = MakeRect("Grandchild", child.GetTransform(), {0.5f, 0}, {0.5f, 0});
    grandchild.SetSizeDelta({20, 20});
    // Added after the child has its first size, so that the count covers just the changes made
    // below.
    auto& watcher = child.GetSceneObject().AddComponent<SizeWatcher>();

    parent.SetSizeDelta({600, 300});
    // Stretched with 10 units in from each side, the child takes the parent's new size less 20 on
    // each axis.
    EXPECT_EQ(child.GetRect().Size(), glm::vec2(580, 280));
    EXPECT_EQ(watcher.Changes, 1);
    // The grandchild is anchored at the child's bottom centre, which moved.
    EXPECT_FLOAT_EQ(grandchild.GetTransform().Position().x, 300);

    parent.GetTransform().SetLocalPosition({50, 0, 0}); // a move is not a resize
    child.SetAnchoredPosition({5, 5});
    EXPECT_EQ(watcher.Changes, 1);
    // The grandchild's world position still has to follow both moves, 300 + 50 + 5, although no
    // size changed on the way.
    EXPECT_FLOAT_EQ(grandchild.GetTransform().Position().x, 355);
}

TEST_F(RectTransforms, DirectTransformMovesAndReparentingKeepTheLayout)
{
    RectTransform& parent = Parent();
    auto& rect = MakeRect("Item", parent.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetSizeDelta({40, 40});
    rect.SetAnchoredPosition({10, 0});

    // Code that moves the Transform moves the anchored position with it.
    rect.GetTransform().SetLocalPosition({230, 160, 0});
    // The anchors sit at the parent's centre, {200, 150}, so a local position of {230, 160} is
    // {30, 10} away from them.
    EXPECT_EQ(rect.AnchoredPosition(), glm::vec2(30, 10));

    // Under a parent of another size the same anchored layout lands in the new parent's centre.
    auto& other = SceneObject::Create("Other").AddComponent<RectTransform>();
    other.SetPivot({0, 0});
    other.SetSizeDelta({100, 100});
    // Passing false keeps the anchored layout and not the world position, so the local position is
    // worked out again from the new parent's centre: {50, 50} + {30, 10} = {80, 60}.
    rect.GetTransform().SetParent(&other.GetTransform(), false);
    EXPECT_EQ(rect.AnchoredPosition(), glm::vec2(30, 10));
    const glm::vec3 local = rect.GetTransform().LocalPosition();
    EXPECT_EQ(glm::vec2(local.x, local.y), glm::vec2(80, 60));
}

TEST_F(RectTransforms, RootCanvasCoversTheScreenAtItsScaleFactor)
{
    Canvas& canvas = MakeCanvas();
    auto& scaler = canvas.GetSceneObject().AddComponent<CanvasScale>();
    scaler.Rule = CanvasScale::Sizing::FollowScreen;
    scaler.DesignSize = {200, 100};
    scaler.MatchWidthOrHeight = 0.0f;
    Canvas::ForceUpdateCanvases();
    const RectTransform& rect = *canvas.GetRectTransform();
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 2.0f);
    EXPECT_EQ(rect.GetRect().Size(), glm::vec2(200, 150));
    std::array<glm::vec3, 4> corners;
    rect.GetWorldCorners(corners);
    EXPECT_EQ(corners[0], glm::vec3(0, 0, 0));
    EXPECT_EQ(corners[2], glm::vec3(400, 300, 0));

    Screen::SetSize(800, 300);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 4.0f);
    EXPECT_EQ(rect.GetRect().Size(), glm::vec2(200, 75));
}

TEST(CanvasScaleFactor, MatchesWidthOrHeightByWeight)
{
    struct Case
    {
        CanvasScale::ScreenFit Mode;
        float Match;
        glm::vec2 Screen;
        float Expected;
    };
    const glm::vec2 reference{1080, 1920};
    const Case cases[] = {
        // Portrait phone at the reference aspect: every mode agrees.
        {CanvasScale::ScreenFit::Blend, 0.0f, {540, 960}, 0.5f},
        {CanvasScale::ScreenFit::Blend, 1.0f, {540, 960}, 0.5f},
        // A squat tablet (600 x 1000, aspect 0.6): by width 0.556, by height 0.521, half way is
        // their geometric mean.
        {CanvasScale::ScreenFit::Blend, 0.0f, {600, 1000}, 600.0f / 1080.0f},
        {CanvasScale::ScreenFit::Blend, 1.0f, {600, 1000}, 1000.0f / 1920.0f},
        {CanvasScale::ScreenFit::Blend, 0.5f, {600, 1000}, std::sqrt(600.0f / 1080.0f * 1000.0f / 1920.0f)},
        {CanvasScale::ScreenFit::ShowAll, 0.0f, {600, 1000}, 1000.0f / 1920.0f},
        {CanvasScale::ScreenFit::Cover, 0.0f, {600, 1000}, 600.0f / 1080.0f},
        // Weights outside 0..1 are held at the ends; a degenerate screen keeps 1.
        {CanvasScale::ScreenFit::Blend, 7.0f, {600, 1000}, 1000.0f / 1920.0f},
        {CanvasScale::ScreenFit::Blend, 0.0f, {0, 1000}, 1.0f},
    };
    for (const Case& c : cases)
    {
        CanvasScale scaler;
        scaler.Rule = CanvasScale::Sizing::FollowScreen;
        scaler.DesignSize = reference;
        scaler.Fit = c.Mode;
        scaler.MatchWidthOrHeight = c.Match;
        EXPECT_NEAR(scaler.FactorFor(c.Screen), c.Expected, 1e-5f)
            << static_cast<int>(c.Mode) << " " << c.Match << " " << c.Screen.x << "x" << c.Screen.y;
    }
}
} // namespace
