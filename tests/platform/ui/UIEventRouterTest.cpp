#include "UITestScene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControlGroup.h"
#include "platform/ui/RectClip.h"
#include "platform/ui/ScrollRect.h"

#include <string>
#include <vector>

using namespace platform;

namespace
{
std::vector<std::string> g_Log;

std::vector<std::string> Take()
{
    std::vector<std::string> taken;
    taken.swap(g_Log);
    return taken;
}

// Logs every pointer event it receives as "<tag>.<event>" (with the pointer id for fingers).
class Recorder : public RectComponent,
                 public IPressTarget,
                 public IReleaseTarget,
                 public ITapTarget,
                 public IDragStartTarget,
                 public IDragMoveTarget,
                 public IDragEndTarget
{
public:
    std::string Tag = "r";
    bool UseDown = false;
    bool WithIds = false;

    void OnPress(PointerEvent& e) override
    {
        Log("down", e);
        if (UseDown)
            e.MarkHandled();
    }
    void OnReleased(PointerEvent& e) override { Log("up", e); }
    void OnTap(PointerEvent& e) override { Log("click", e); }
    void OnDragStart(PointerEvent& e) override { Log("begin", e); }
    void OnDragMove(PointerEvent& e) override { Log("drag", e); }
    void OnDragEnd(PointerEvent& e) override { Log("end", e); }

private:
    void Log(const char* what, const PointerEvent& e)
    {
        g_Log.push_back(Tag + "." + what + (WithIds ? "#" + std::to_string(e.PointerId) : ""));
    }
};

// A blocker-style graphic: hits only while Blocking, wherever its rectangle is.
class Blocker : public Graphic
{
public:
    bool Blocking = false;
    bool AcceptsHitAt(glm::vec2, const Camera*) const override { return Blocking; }
};

class Events : public ui_test::UITestScene
{
protected:
    Events() { g_Log.clear(); }

    Recorder& AddRecorder(Component& on, const std::string& tag)
    {
        auto& recorder = on.GetSceneObject().AddComponent<Recorder>();
        recorder.Tag = tag;
        return recorder;
    }

    std::string TopHit(glm::vec2 at)
    {
        std::vector<PointerHit> hits;
        UIEventRouter::Current()->HitTestAll(at, hits);
        return hits.empty() ? std::string("none") : hits.front().Object->Name();
    }

    void Tap(glm::vec2 at, int id = Input::MousePointerId)
    {
        In().PointerDown(id, at);
        In().PointerUp(id, at);
        Frame();
    }
};

TEST_F(Events, RayTestsFindTheFrontGraphicAcrossCanvases)
{
    MakeEventRouter();
    Camera& camera = SceneObject::Create("Camera").AddComponent<Camera>();
    camera.GetTransform().SetPosition({0, 0, -10});
    camera.SetOrthographicSize(150);

    Canvas& world = MakeCanvas("CameraCanvas", 100);
    world.SetPlacement(Canvas::Placement::BeforeCamera);
    world.SetCamera(&camera);
    MakeImage("camera-image", world.GetTransform(), 0, 0, 400, 300);

    Canvas& low = MakeCanvas("Low", 0);
    MakeImage("low-back", low.GetTransform(), 0, 0, 200, 200);
    Image& child = MakeImage("low-front", low.GetTransform(), 50, 50, 50, 50); // later sibling: drawn on top
    MakeImage("low-grandchild", child.GetTransform(), 0, 0, 10, 10);           // child of low-front at 50, 50
    Canvas& high = MakeCanvas("High", 5);
    MakeImage("high", high.GetTransform(), 150, 150, 100, 100);
    Canvas& tie = MakeCanvas("Tie", 5); // same order, enabled later: in front of High
    MakeImage("tie", tie.GetTransform(), 230, 230, 100, 60);
    Image& hidden = MakeImage("not-a-target", tie.GetTransform(), 0, 250, 50, 50);
    hidden.ReceivesPointer = false;
    Frame();

    // Overlays are in front of camera canvases whatever their orders.
    EXPECT_EQ(TopHit({10, 10}), "low-back");
    EXPECT_EQ(TopHit({70, 70}), "low-front");
    EXPECT_EQ(TopHit({55, 55}), "low-grandchild");
    EXPECT_EQ(TopHit({160, 160}), "high"); // sorting order 5 over 0
    EXPECT_EQ(TopHit({240, 240}), "tie");
    EXPECT_EQ(TopHit({10, 260}), "camera-image"); // the non-target lets the pointer through
    EXPECT_EQ(TopHit({390, 10}), "camera-image");

    // A canvas whose ray tester is switched off is drawn but takes no pointers.
    tie.GetComponent<HitTester>()->SetEnabled(false);
    EXPECT_EQ(TopHit({240, 240}), "high");

    // A group that does not block ray tests hides its subtree from pointers.
    auto& group = high.GetSceneObject().AddComponent<ControlGroup>();
    group.BlocksPointer = false;
    EXPECT_EQ(TopHit({160, 160}), "low-back");
    // Raising the low canvas above the others brings it forward.
    group.BlocksPointer = true;
    EXPECT_EQ(TopHit({160, 160}), "high");
    low.SetSortingOrder(10);
    EXPECT_EQ(TopHit({160, 160}), "low-back");
}

TEST_F(Events, MasksClipAndGraphicsCanOverrideTheirRayTest)
{
    MakeEventRouter();
    Canvas& canvas = MakeCanvas();
    Image& viewport = MakeImage("viewport", canvas.GetTransform(), 100, 100, 100, 100);
    viewport.GetSceneObject().AddComponent<RectClip>();
    // Content reaching beyond the viewport only takes pointers inside it.
    MakeRect("content", viewport.GetTransform(), {0, 0}, {0, 0}, {0, 0}, {300, 50})
        .GetSceneObject()
        .AddComponent<Image>();
    auto& blocker =
        MakeRect("blocker", canvas.GetTransform(), {0, 0}, {1, 1}).GetSceneObject().AddComponent<Blocker>();
    Frame();
    EXPECT_EQ(TopHit({150, 120}), "content");
    EXPECT_EQ(TopHit({250, 120}), "none");
    blocker.Blocking = true;
    EXPECT_EQ(TopHit({150, 120}), "blocker");
    EXPECT_EQ(TopHit({250, 120}), "blocker");
}

TEST_F(Events, ClickNeedsPressAndReleaseOnTheSameObjectWithoutADrag)
{
    MakeEventRouter();
    Canvas& canvas = MakeCanvas();
    Image& a = MakeImage("a", canvas.GetTransform(), 0, 0, 100, 100);
    Image& b = MakeImage("b", canvas.GetTransform(), 200, 0, 100, 100);
    AddRecorder(a, "a");
    AddRecorder(b, "b");

    Tap({50, 50});
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.down", "a.up", "a.click"}));

    // Moving less than the threshold (10 pixels) is still a click; the drag never begins.
    In().PointerDown(Input::MousePointerId, {50, 50});
    Frame();
    In().PointerMove(Input::MousePointerId, {57, 55});
    Frame();
    In().PointerUp(Input::MousePointerId, {57, 55});
    Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.down", "a.up", "a.click"}));

    // Past the threshold it is a drag: begin, drag on each move, end after the release, no click.
    In().PointerDown(Input::MousePointerId, {50, 50});
    Frame();
    In().PointerMove(Input::MousePointerId, {62, 50});
    Frame();
    In().PointerMove(Input::MousePointerId, {70, 50});
    Frame();
    In().PointerUp(Input::MousePointerId, {70, 50});
    Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.down", "a.begin", "a.drag", "a.drag", "a.up", "a.end"}));

    // Released over another object: the pressed one hears the release, nobody clicks.
    In().PointerDown(Input::MousePointerId, {50, 50});
    In().PointerUp(Input::MousePointerId, {250, 50});
    Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.down", "a.up"}));
}

TEST_F(Events, DragThresholdScalesWithScreenDensity)
{
    UIEventRouter& events = MakeEventRouter();
    Screen::SetDpi(320.0f);
    EXPECT_FLOAT_EQ(events.DragThreshold(), 20.0f);
    Canvas& canvas = MakeCanvas();
    AddRecorder(MakeImage("a", canvas.GetTransform(), 0, 0, 200, 200), "a");
    In().PointerDown(0, {50, 50});
    In().PointerMove(0, {65, 50}); // 15 pixels: a drag at density 1, not at density 2
    In().PointerUp(0, {65, 50});
    Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.down", "a.up", "a.click"}));
}

TEST_F(Events, EventsBubbleToTheNearestHandlerAndStopWhenUsed)
{
    MakeEventRouter();
    Canvas& canvas = MakeCanvas();
    Image& parent = MakeImage("parent", canvas.GetTransform(), 0, 0, 200, 200);
    Image& child = MakeImage("child", parent.GetTransform(), 0, 0, 50, 50);
    Recorder& first = AddRecorder(parent, "first");
    AddRecorder(parent, "second");
    (void)child;

    // The child has no handler: its parent's handlers get the events, in component order.
    Tap({10, 10});
    EXPECT_EQ(Take(), (std::vector<std::string>{"first.down", "second.down", "first.up", "second.up",
                                                "first.click", "second.click"}));
    // A handler that marks the press handled keeps it from the handlers after it.
    first.UseDown = true;
    Tap({10, 10});
    EXPECT_EQ(Take(), (std::vector<std::string>{"first.down", "first.up", "second.up", "first.click",
                                                "second.click"}));
    // A handler on the child itself is nearer and takes everything.
    AddRecorder(child, "child");
    Tap({10, 10});
    EXPECT_EQ(Take(), (std::vector<std::string>{"child.down", "child.up", "child.click"}));
}

TEST_F(Events, PointersAreIndependent)
{
    MakeEventRouter();
    Canvas& canvas = MakeCanvas();
    AddRecorder(MakeImage("a", canvas.GetTransform(), 0, 0, 100, 100), "a").WithIds = true;
    AddRecorder(MakeImage("b", canvas.GetTransform(), 200, 0, 100, 100), "b").WithIds = true;

    // Two fingers press two objects and lift in the other order; a third finger drags on a.
    In().PointerDown(0, {50, 50});
    In().PointerDown(1, {250, 50});
    Frame();
    In().PointerUp(1, {250, 50});
    In().PointerDown(2, {20, 20});
    In().PointerMove(2, {40, 20});
    Frame();
    In().PointerUp(0, {50, 50});
    In().PointerUp(2, {40, 20});
    Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.down#0", "b.down#1", "b.up#1", "b.click#1", "a.down#2",
                                                "a.begin#2", "a.drag#2", "a.up#0", "a.click#0", "a.up#2",
                                                "a.end#2"}));
    // Lifted fingers are forgotten; the mouse stays known.
    EXPECT_EQ(UIEventRouter::Current()->GetPointerEvent(0), nullptr);
}

TEST_F(Events, ButtonsInAScrollViewScrollInsteadOfClickingWhenDragged)
{
    MakeEventRouter();
    Canvas& canvas = MakeCanvas();
    Image& view = MakeImage("view", canvas.GetTransform(), 0, 0, 200, 100);
    view.GetSceneObject().AddComponent<RectClip>();
    auto& scroll = view.GetSceneObject().AddComponent<ScrollRect>();
    auto& content = MakeRect("content", view.GetTransform(), {0, 1}, {0, 1});
    content.SetPivot({0, 1});
    content.SetSizeDelta({200, 400});
    content.SetAnchoredPosition({0, 0});
    scroll.Content = &content;
    scroll.Horizontal = false;
    scroll.Glides = false;
    auto& buttonRect = MakeRect("button", content.GetTransform(), {0, 1}, {0, 1}, {0, -50}, {200, 0});
    buttonRect.GetSceneObject().AddComponent<Image>();
    auto& button = buttonRect.GetSceneObject().AddComponent<Button>();
    int clicks = 0;
    button.Tapped.Subscribe([&] { ++clicks; });
    Frame();

    Tap({100, 75});
    EXPECT_EQ(clicks, 1);

    In().PointerDown(0, {100, 75});
    Frame();
    for (int y = 80; y <= 120; y += 10)
    {
        In().PointerMove(0, {100, static_cast<float>(y)});
        Frame();
    }
    In().PointerUp(0, {100, 120});
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 45.0f);
    EXPECT_FALSE(button.IsPressed());

    // The wheel scrolls it too (away from the user shows what is above).
    In().Wheel({100, 50}, {0, -1}, 0);
    Frame();
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 85.0f);
    EXPECT_FALSE(In().GestureActive());
}

TEST_F(Events, TheWheelMovesAScrollViewOnTowardsWhatComesNext)
{
    MakeEventRouter();
    Canvas& canvas = MakeCanvas();
    struct Case
    {
        const char* Name;
        bool Horizontal, Vertical;
        glm::vec2 Steps;
        uint32_t Modifiers;
        glm::vec2 Moved; // content motion, canvas units
    };
    const Case cases[] = {
        {"vertical view, towards the user: the content goes up", false, true, {0, -1}, 0, {0, 40}},
        {"horizontal view, towards the user: the content goes left", true, false, {0, -1}, 0, {-40, 0}},
        {"horizontal view, away: back to the right", true, false, {0, 1}, 0, {40, 0}},
        {"horizontal view, tilted right", true, false, {1, 0}, 0, {-40, 0}},
        {"both ways, Shift turns it sideways", true, true, {0, -1}, Input::Shift, {-40, 0}},
        {"vertical view, tilted right: on down", false, true, {1, 0}, 0, {0, 40}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Image& view = MakeImage("view", canvas.GetTransform(), 0, 0, 200, 100);
        auto& scroll = view.GetSceneObject().AddComponent<ScrollRect>();
        auto& content = MakeRect("content", view.GetTransform(), {0, 0}, {0, 0});
        content.SetPivot({0, 0});
        content.SetSizeDelta({600, 300});
        // In the middle of its range, so either way has room.
        content.SetAnchoredPosition({-200, -100});
        scroll.Content = &content;
        scroll.Horizontal = c.Horizontal;
        scroll.Vertical = c.Vertical;
        scroll.Glides = false;
        Frame();
        In().Wheel({100, 50}, c.Steps, c.Modifiers);
        Frame();
        EXPECT_EQ(content.AnchoredPosition() - glm::vec2(-200, -100), c.Moved);
        SceneObject::Destroy(view.GetSceneObject());
        Frame();
    }
}

// Tracks where the fingers on it are, like a photo's gesture surface.
class GestureSurface : public RectComponent,
                       public IPressTarget,
                       public IReleaseTarget,
                       public IDragMoveTarget,
                       public IPointerMoveTarget,
                       public ITapTarget
{
public:
    std::map<int, glm::vec2> Fingers;
    int Clicks = 0;
    void OnPress(PointerEvent& e) override { Fingers[e.PointerId] = e.Position; }
    void OnReleased(PointerEvent& e) override { Fingers.erase(e.PointerId); }
    void OnPointerMoved(PointerEvent& e) override
    {
        if (Fingers.contains(e.PointerId))
            Fingers[e.PointerId] = e.Position;
    }
    void OnDragMove(PointerEvent& e) override { OnPointerMoved(e); }
    void OnTap(PointerEvent&) override { ++Clicks; }
    float Span() const { return glm::length(Fingers.begin()->second - Fingers.rbegin()->second); }
};

TEST_F(Events, WheelOverADragSurfaceBecomesATwoFingerGesture)
{
    MakeEventRouter();
    Canvas& canvas = MakeCanvas();
    auto& surface = MakeImage("surface", canvas.GetTransform(), 0, 0, 400, 300)
                        .GetSceneObject()
                        .AddComponent<GestureSurface>();
    Frame();

    In().Wheel({200, 150}, {0, 2}, 0);
    Frame(); // the wheel is seen; its fingers arrive with the next frame
    Frame();
    ASSERT_EQ(surface.Fingers.size(), 2u);
    EXPECT_NEAR(surface.Span(), Input::GestureSpan * Input::PinchPerStep * Input::PinchPerStep, 0.01f);
    // The pinch is about the cursor.
    const glm::vec2 middle = (surface.Fingers.begin()->second + surface.Fingers.rbegin()->second) * 0.5f;
    EXPECT_NEAR(middle.x, 200.0f, 0.01f);
    EXPECT_NEAR(middle.y, 150.0f, 0.01f);

    // Shift turns it; the fingers keep their distance and rotate anticlockwise.
    In().Wheel({200, 150}, {0, 9}, Input::Shift);
    Frame(2);
    const glm::vec2 d = surface.Fingers.rbegin()->second - surface.Fingers.begin()->second;
    EXPECT_NEAR(glm::degrees(std::atan2(d.y, d.x)), 90.0f, 0.01f);

    // Quiet for a while: the fingers lift, and a gesture never clicks what it touched.
    Frame(static_cast<int>(Input::GestureQuietFrames) + 2);
    EXPECT_TRUE(surface.Fingers.empty());
    EXPECT_EQ(surface.Clicks, 0);
    EXPECT_FALSE(In().GestureActive());
}

TEST_F(Events, WheelWithTheMouseHeldAddsOneFingerThatLiftsWithTheButton)
{
    MakeEventRouter();
    Canvas& canvas = MakeCanvas();
    auto& surface = MakeImage("surface", canvas.GetTransform(), 0, 0, 400, 300)
                        .GetSceneObject()
                        .AddComponent<GestureSurface>();
    In().PointerDown(Input::MousePointerId, {100, 100});
    Frame();
    In().Wheel({100, 100}, {0, -1}, 0);
    Frame(2);
    ASSERT_EQ(surface.Fingers.size(), 2u);
    EXPECT_NEAR(surface.Span(), Input::GestureSpan / Input::PinchPerStep, 0.01f);
    // Moving the mouse carries the second finger along.
    In().PointerMove(Input::MousePointerId, {120, 110});
    Frame();
    EXPECT_NEAR(surface.Span(), Input::GestureSpan / Input::PinchPerStep, 0.01f);
    Frame(static_cast<int>(Input::GestureQuietFrames) + 2);
    EXPECT_EQ(surface.Fingers.size(), 2u); // held as long as the button is
    In().PointerUp(Input::MousePointerId, {120, 110});
    Frame();
    EXPECT_TRUE(surface.Fingers.empty());
}

TEST_F(Events, NonInteractableButtonsIgnoreClicksAndShowIt)
{
    MakeEventRouter();
    Canvas& canvas = MakeCanvas();
    Image& image = MakeImage("button", canvas.GetTransform(), 0, 0, 100, 100);
    auto& button = image.GetSceneObject().AddComponent<Button>();
    int clicks = 0;
    button.Tapped.Subscribe([&] { ++clicks; });
    auto& group = canvas.GetSceneObject().AddComponent<ControlGroup>();
    group.Interactable = false;
    Tap({50, 50});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(image.TintColor(), button.Tints.Disabled);

    group.Interactable = true;
    In().PointerDown(Input::MousePointerId, {50, 50});
    Frame();
    EXPECT_EQ(image.TintColor(), button.Tints.Pressed);
    In().PointerUp(Input::MousePointerId, {50, 50});
    Frame();
    EXPECT_EQ(clicks, 1);
    // A clone of the button starts without the original's listeners.
    Button& copy = SceneObject::Clone(button, &canvas.GetTransform());
    EXPECT_EQ(copy.Tapped.SubscriberCount(), 0u);
    // ... and tints its own image, not the template's.
    EXPECT_EQ(copy.TargetGraphic.Get(), copy.GetComponent<Image>());
}
} // namespace
