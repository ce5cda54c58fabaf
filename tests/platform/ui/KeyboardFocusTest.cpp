// Keyboard navigation: Tab stops over loose controls and groups, arrows by geometry within a
// group, Enter pressing, and a modal scope that keeps the focus (and Escape) to itself and gives
// it back when it closes.

#include "platform/ui/KeyboardFocus.h"

#include "UITestScene.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControlGroup.h"

#include <map>

using namespace platform;

namespace
{
class KeyboardFocus : public ui_test::UITestScene
{
protected:
    KeyboardFocus() : UITestScene(400, 300) { MakeEventRouter(); }

    Button& MakeButton(const std::string& name, Transform& parent, float x, float y)
    {
        Image& image = MakeImage(name, parent, x, y, 40, 30);
        Button& button = image.GetSceneObject().AddComponent<Button>();
        button.Tapped.Subscribe([this, name] { ++Clicks[name]; });
        return button;
    }

    void Key(Input::Key key, uint32_t modifiers = 0)
    {
        In().KeyDown(key, modifiers);
        Frame();
    }

    std::string FocusedName() const
    {
        const ControlBase* focused = UIEventRouter::Current()->Focus().Focused();
        return focused ? focused->GetSceneObject().Name() : "-";
    }

    std::map<std::string, int> Clicks;
};
} // namespace

TEST_F(KeyboardFocus, TabVisitsControlsAndGroupsArrowsMoveWithinAGroup)
{
    Canvas& canvas = MakeCanvas();
    MakeButton("A", canvas.GetTransform(), 10, 250);
    Button& disabled = MakeButton("Off", canvas.GetTransform(), 60, 250);
    disabled.Interactable = false;
    // A 2 x 2 grid of a picker: one Tab stop.
    RectTransform& grid = MakeRect("Grid", canvas.GetTransform(), {0, 0}, {1, 1});
    grid.GetSceneObject().AddComponent<FocusGroup>();
    MakeButton("G00", grid.GetTransform(), 10, 100);
    Button& g10 = MakeButton("G10", grid.GetTransform(), 60, 100);
    MakeButton("G01", grid.GetTransform(), 10, 50);
    MakeButton("G11", grid.GetTransform(), 60, 50);
    MakeButton("B", canvas.GetTransform(), 300, 10);
    Frame();

    EXPECT_FALSE(UIEventRouter::Current()->Focus().RingVisible()) << "no ring before a key";
    struct Step
    {
        Input::Key Key;
        uint32_t Modifiers;
        const char* Focused;
    };
    const Step steps[] = {
        {Input::Key::Tab, 0, "A"},   // a disabled control is skipped
        {Input::Key::Tab, 0, "G00"}, // a group is entered at its first control
        {Input::Key::Right, 0, "G10"},
        {Input::Key::Down, 0, "G11"},
        {Input::Key::Left, 0, "G01"},
        {Input::Key::Left, 0, "G01"}, // nothing further: stays
        {Input::Key::Tab, 0, "B"},
        {Input::Key::Tab, 0, "A"}, // wraps around
        {Input::Key::Tab, Input::Shift, "B"},
        {Input::Key::Tab, Input::Shift, "G01"}, // back in where it left
        {Input::Key::End, 0, "G11"},
        {Input::Key::Home, 0, "G00"},
    };
    for (const Step& step : steps)
    {
        Key(step.Key, step.Modifiers);
        EXPECT_EQ(FocusedName(), step.Focused) << "after key " << static_cast<int>(step.Key);
    }
    EXPECT_TRUE(UIEventRouter::Current()->Focus().RingVisible());

    // The picker's selection is where Tab enters once it changes.
    grid.GetSceneObject().GetComponent<FocusGroup>()->SetPreferred(&g10);
    Key(Input::Key::Tab);
    Key(Input::Key::Tab, Input::Shift);
    EXPECT_EQ(FocusedName(), "G10");

    Key(Input::Key::Enter);
    Key(Input::Key::Space);
    EXPECT_EQ(Clicks["G10"], 2) << "Enter and Space press the focused control";
    // A tap hides the ring; the focus follows it unseen, and the next key shows it again first.
    In().PointerDown(Input::MousePointerId, {320, 25});
    In().PointerUp(Input::MousePointerId, {320, 25});
    Frame();
    EXPECT_EQ(Clicks["B"], 1);
    EXPECT_FALSE(UIEventRouter::Current()->Focus().RingVisible());
    EXPECT_EQ(FocusedName(), "B");
    Key(Input::Key::Enter);
    EXPECT_EQ(Clicks["B"], 1) << "the first key only shows where the focus is";
    EXPECT_TRUE(UIEventRouter::Current()->Focus().RingVisible());
    // Controls a canvas group disables are no stops.
    grid.GetSceneObject().AddComponent<ControlGroup>().Interactable = false;
    Key(Input::Key::Tab);
    EXPECT_EQ(FocusedName(), "A");
    Key(Input::Key::Tab);
    EXPECT_EQ(FocusedName(), "B");
}

TEST_F(KeyboardFocus, AScopeKeepsTheKeysAndGivesTheFocusBack)
{
    Canvas& screen = MakeCanvas("Screen", 0);
    MakeButton("ScreenButton", screen.GetTransform(), 10, 10);
    MakeButton("Other", screen.GetTransform(), 100, 10);
    Canvas& dialog = MakeCanvas("Dialog", 100);
    dialog.GetSceneObject().SetActive(false);
    auto& scope = dialog.GetSceneObject().AddComponent<FocusScope>();
    int cancels = 0;
    scope.OnCancel.Subscribe(
        [&]
        {
            ++cancels;
            dialog.GetSceneObject().SetActive(false);
        });
    MakeButton("Yes", dialog.GetTransform(), 150, 150);
    MakeButton("No", dialog.GetTransform(), 250, 150);
    Frame();

    Key(Input::Key::Tab);
    Key(Input::Key::Tab);
    EXPECT_EQ(FocusedName(), "Other");
    Key(Input::Key::Escape);
    EXPECT_EQ(cancels, 0) << "no scope is shown: Escape means nothing to the screen";

    dialog.GetSceneObject().SetActive(true);
    Frame();
    EXPECT_EQ(FocusedName(), "Yes") << "a keyboard user lands in the dialog that opened";
    EXPECT_FALSE(FocusNavigator::ReachesKeys(screen.GetSceneObject()));
    for (int i = 0; i < 4; ++i)
    {
        Key(Input::Key::Tab);
        EXPECT_NE(FocusedName().find_first_of("YN"), std::string::npos) << "focus stays in the dialog";
    }
    Key(Input::Key::Left);
    EXPECT_EQ(FocusedName(), "Yes");
    Key(Input::Key::Enter);
    EXPECT_EQ(Clicks["Yes"], 1);
    EXPECT_EQ(Clicks["ScreenButton"] + Clicks["Other"], 0);

    Key(Input::Key::Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(FocusedName(), "Other") << "closing the dialog gives the focus back";
    EXPECT_TRUE(FocusNavigator::ReachesKeys(screen.GetSceneObject()));
}
