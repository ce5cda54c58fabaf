// Every icon control of the editing screens says what it does, in the user's language: on the
// mouse resting over it and on a finger holding it. A hold only asks, so its release does not
// click; a quick tap still does.

#include "widgets/ControlName.h"

#include "DressSceneFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputScript.h"
#include "platform/ui/SceneQuery.h"
#include "screens/DressModeUI.h"
#include "screens/PhotoModeUI.h"

using dress_test::DressScene;
using platform::Input;

namespace
{
// Looks the tooltip up afresh on each call. Null means that no active object has that name, which
// is how the tests check that the name has gone.
ControlNameTooltip* Tooltip()
{
    platform::SceneObject* object = platform::scenequery::FindActive("ControlName");
    return object ? object->GetComponent<ControlNameTooltip>() : nullptr;
}
// The text on display, or an empty string without a tooltip or its text, so a name that fails to
// appear shows up as a text mismatch instead of a null access.
std::string Shown()
{
    ControlNameTooltip* tooltip = Tooltip();
    return tooltip && tooltip->Text ? tooltip->Text->GetText() : std::string();
}
platform::SceneObject& Control(const std::string& path)
{
    platform::SceneObject* object = platform::scenequery::FindActive(path);
    EXPECT_NE(object, nullptr) << path;
    return *object;
}
} // namespace

TEST(ControlNameTest, HoverNamesEveryIconControlInBothScreens)
{
    DressScene scene;
    ASSERT_TRUE(scene.Start());
    // Both screens have controls such as UndoButton and SaveButton, so the parent in the path
    // tells them apart.
    const struct
    {
        const char* Path;
        const char* Name;
    } dress[] = {{"DressControls/SaveButton", "Save and load"},
                 {"DressControls/PhotoButton", "Photo screen"},
                 {"DressControls/RandomButton", "Random outfit"},
                 {"DressControls/UndoButton", "Undo"},
                 {"DressControls/RedoButton", "Redo"},
                 {"DressControls/ShareButton", "Share"},
                 {"DressControls/FullscreenButton", "Full screen"}},
      photo[] = {{"PhotoControls/DressModeButton", "Dress screen"},
                 {"PhotoControls/SaveButton", "Save and load"},
                 {"PhotoControls/ShareButton", "Share"},
                 {"PhotoControls/MoveFront", "Bring forward"},
                 {"PhotoControls/MoveBack", "Send backward"},
                 {"PhotoControls/FlipButton", "Mirror"},
                 {"PhotoControls/UndoButton", "Undo"},
                 {"PhotoControls/RedoButton", "Redo"},
                 {"PhotoControls/FullscreenButton", "Full screen"}};
    // Rests the mouse on one control without pressing, compares the name, then moves off, so that
    // each control starts with no name showing and cannot pass on the one before it.
    const auto hover = [&](const char* path, const char* name)
    {
        const glm::vec2 at = DressScene::CentreOf(*Control(path).GetComponent<platform::RectTransform>());
        Input::Instance().PointerMove(Input::MousePointerId, at);
        // The name is read only after the pointer has stayed still for 45 frames.
        scene.Frame(45);
        EXPECT_EQ(Shown(), name) << path;
        // Away from every control, the name goes.
        Input::Instance().PointerMove(Input::MousePointerId, {2.0f, 2.0f});
        scene.Frame(2);
        EXPECT_EQ(Tooltip(), nullptr) << path;
    };
    for (const auto& control : dress)
        hover(control.Path, control.Name);
    hover("OptionsButton", "Options");
    scene.Tap(*DressScene::Screen().EditModeButton);
    ASSERT_TRUE(PhotoModeUI::Current()->GetSceneObject().ActiveSelf());
    // The centre of a control is read once per hover, before the 45 frames of rest, so the photo
    // controls have to be in place by now.
    scene.Frame(90);
    for (const auto& control : photo)
        hover(control.Path, control.Name);
}

TEST(ControlNameTest, AHeldFingerShowsTheNameAndItsReleaseDoesNotClick)
{
    // The Japanese locale makes the expected name below a translated one.
    DressScene scene({540, 960, "ja"});
    ASSERT_TRUE(scene.Start());
    platform::Button& photoButton = *DressScene::Screen().EditModeButton;
    const glm::vec2 at = DressScene::CentreOf(photoButton);

    // Pointer 0 is a finger. One point serves the hold and the later tap, which works because the
    // hold leaves the dress screen in place.
    Input::Instance().PointerDown(0, at);
    scene.Frame(40);
    EXPECT_EQ(Shown(), "写真画面へ");
    Input::Instance().PointerUp(0, at);
    scene.Frame(2);
    EXPECT_EQ(Tooltip(), nullptr);
    EXPECT_TRUE(DressScene::Screen().GetSceneObject().ActiveSelf()) << "the hold did not leave the screen";

    // A quick tap still goes to the photo screen.
    Input::Instance().PointerDown(0, at);
    // Three frames down count as a tap, while the 40 above count as a hold; the limit lies between
    // them.
    scene.Frame(3);
    Input::Instance().PointerUp(0, at);
    scene.Frame(2);
    EXPECT_TRUE(PhotoModeUI::Current()->GetSceneObject().ActiveSelf());
}
