/*
 * Drives dialog boxes through taps and frames and checks how they show, hide, report a result and
 * get found. MakeDialog builds a working dialog from a canvas, two buttons and a backdrop, and the
 * tests then run a frame so that it hides itself before they call Show. A tap on a button ends the
 * showing and then runs the callback, which may already show the dialog again. ErrorDialog and
 * TutorialUI go through the same helper, so their own rules are tested on top of the shared ones.
 */
#include "ui/DialogBox.h"

#include "UIFixture.h"
#include "platform/text/LocalizedString.h"
#include "ui/ErrorDialog.h"
#include "ui/TutorialUI.h"

#include <vector>

using namespace platform;

namespace
{
// A plain dialog: a full-screen backdrop button with yes and no buttons on it.
struct TestDialog
{
    DialogBox* Dialog;
    Button* Yes;
    Button* No;
    Button* Background;
};

// Builds a dialog of class T under the canvas and returns it with its three buttons. The ID also
// sets the sorting order (ID 2 gives 102), so dialogs in one test stack in a known order. Pass
// active = false for a dialog that must not become active at all.
template <class T = DialogBox>
TestDialog MakeDialog(ui_test::UIFixture& fixture, Canvas& canvas, int32_t id, bool active = true)
{
    SceneObject& root = SceneObject::Create("Dialog" + std::to_string(id), &canvas.GetTransform());
    // The object stays inactive until the ID and the buttons are assigned, so nothing the dialog
    // does on activation can see a half-filled component. Keep the assignments below before the
    // final SetActive.
    root.SetActive(false);
    auto& rect = root.AddComponent<RectTransform>();
    // Anchors at both corners with a zero size delta stretch the backdrop over the whole parent,
    // so a tap beside the buttons lands on it.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    Canvas& own = root.AddComponent<Canvas>();
    own.SetOwnSortingOrder(true);
    own.SetSortingOrder(100 + id);
    root.AddComponent<Image>();
    Button& background = root.AddComponent<Button>();
    Button& yes = fixture.MakeButton("Yes", own, 100, 100);
    Button& no = fixture.MakeButton("No", own, 300, 100);
    auto& dialog = root.AddComponent<T>();
    dialog.ID = id;
    dialog.Yes = &yes;
    dialog.No = &no;
    dialog.Background = &background;
    root.SetActive(active);
    return {&dialog, &yes, &no, &background};
}
} // namespace

class DialogBoxTest : public ui_test::UIFixture
{
};

// Show is called from inside the first finger's tap handler, while the second finger's tap is
// still waiting in the same frame. The blocker has to stop that second tap, and has to let go
// again by the end of the frame.
TEST_F(DialogBoxTest, ShownInsideAClickTheRestOfTheFramesPointerEventsReachNoControl)
{
    Canvas& canvas = MakeCanvas();
    Button& opener = MakeButton("Opener", canvas, 20, 800);
    Button& other = MakeButton("Other", canvas, 300, 800);
    TestDialog dialog = MakeDialog(*this, canvas, 1);
    Frame(); // the dialog hides itself before its first frame
    ASSERT_FALSE(dialog.Dialog->IsShown());

    int otherClicks = 0;
    opener.Tapped.Subscribe([&] { dialog.Dialog->Show(); });
    other.Tapped.Subscribe([&] { ++otherClicks; });
    // Two fingers in one frame: the first opens the dialog, the second would hit "Other".
    QueueTap(CentreOf(opener), 0);
    QueueTap(CentreOf(other), 1);
    Frame();
    EXPECT_TRUE(dialog.Dialog->IsShown());
    EXPECT_EQ(otherClicks, 0);
    EXPECT_FALSE(m_Blocker->IsBlocking()) << "the block ends with the frame";

    // Hiding the object directly takes the full-screen backdrop away, so the next tap can reach
    // "Other" again.
    dialog.Dialog->GetSceneObject().SetActive(false);
    Tap(other);
    EXPECT_EQ(otherClicks, 1) << "the next frame is not blocked";
}

// One dialog serves all three cases in turn, so this also shows that a closed dialog can be shown
// again with a new callback. No and the backdrop both report false.
TEST_F(DialogBoxTest, ResultsArriveAfterTheDialogHid)
{
    Canvas& canvas = MakeCanvas();
    TestDialog dialog = MakeDialog(*this, canvas, 1);
    Frame();

    struct Case
    {
        const char* Name;
        Button* Press;
        bool Expected;
    };
    for (const Case& c : {Case{"yes", dialog.Yes, true}, Case{"no", dialog.No, false},
                          Case{"background", dialog.Background, false}})
    {
        std::vector<bool> results;
        bool hiddenWhenCalled = false;
        dialog.Dialog->Show(
            [&](bool result)
            {
                results.push_back(result);
                // Visibility is recorded inside the callback, because checking after the tap could
                // not tell whether hiding came before or after the call.
                hiddenWhenCalled = !dialog.Dialog->IsShown();
            });
        Frame(); // the blocker swallows nothing in the frame after Show
        // The backdrop is the dialog's own rectangle; tap a corner away from the two buttons.
        if (c.Press == dialog.Background)
        {
            // The buttons sit near (100, 100) and (300, 100), so this point hits just the
            // backdrop.
            QueueTap({500, 900});
            Frame();
        }
        else
            Tap(*c.Press);
        ASSERT_EQ(results.size(), 1u) << c.Name;
        EXPECT_EQ(results[0], c.Expected) << c.Name;
        EXPECT_TRUE(hiddenWhenCalled) << c.Name;
    }
}

// If the dialog hid itself after running the callback, the Show made inside it would be undone.
// The second round answers No without another Show, so the count ends at 2 and the dialog stays
// hidden.
TEST_F(DialogBoxTest, ACallbackMayShowTheSameDialogAgain)
{
    Canvas& canvas = MakeCanvas();
    TestDialog dialog = MakeDialog(*this, canvas, 1);
    Frame();
    int calls = 0;
    // The lambda passes itself to Show, so it needs a named std::function captured by reference;
    // an auto variable could not be used in its own initialiser.
    std::function<void(bool)> again = [&](bool)
    {
        if (++calls == 1)
            dialog.Dialog->Show(again);
    };
    dialog.Dialog->Show(again);
    Frame();
    Tap(*dialog.Yes);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(dialog.Dialog->IsShown());
    Frame();
    Tap(*dialog.No);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(dialog.Dialog->IsShown());
}

// IDs 1 and 2 are plain dialogs, 3 is an ErrorDialog and 4 is never activated. Lookup filters by
// class and, when one is given, by ID; without an ID the first plain dialog is returned.
TEST_F(DialogBoxTest, LookupByClassAndID)
{
    Canvas& canvas = MakeCanvas();
    TestDialog first = MakeDialog(*this, canvas, 1);
    TestDialog second = MakeDialog(*this, canvas, 2);
    TestDialog error = MakeDialog<ErrorDialog>(*this, canvas, 3);
    MakeDialog(*this, canvas, 4, false);
    Frame();

    EXPECT_EQ(DialogBox::FindDialog<DialogBox>(2), second.Dialog);
    EXPECT_EQ(DialogBox::FindDialog<DialogBox>(1), first.Dialog);
    EXPECT_EQ(DialogBox::FindDialog<DialogBox>(), first.Dialog);
    EXPECT_EQ(DialogBox::FindDialog<ErrorDialog>(), error.Dialog);
    EXPECT_EQ(DialogBox::FindDialog<ErrorDialog>(1), nullptr) << "the class filter skips a matching ID";
    EXPECT_EQ(DialogBox::FindDialog<TutorialUI>(), nullptr);
    EXPECT_EQ(DialogBox::FindDialog<DialogBox>(4), nullptr) << "a dialog inactive at load never registers";
    DialogBox* found = nullptr;
    EXPECT_TRUE(DialogBox::TryFindDialog<DialogBox>(2, found));
    EXPECT_EQ(found, second.Dialog);
    // found still holds the second dialog here, so the null afterwards proves that a failed lookup
    // clears the output instead of leaving the old pointer.
    EXPECT_FALSE(DialogBox::TryFindDialog<DialogBox>(7, found));
    EXPECT_EQ(found, nullptr);

    SceneObject::Destroy(second.Dialog->GetSceneObject());
    Frame();
    EXPECT_EQ(DialogBox::FindDialog<DialogBox>(2), nullptr) << "destruction unregisters";
}

TEST_F(DialogBoxTest, AStartHiddenFalseDialogIsVisibleFromTheStart)
{
    Canvas& canvas = MakeCanvas();
    SceneObject& root = SceneObject::Create("Dialog", &canvas.GetTransform());
    root.AddComponent<RectTransform>();
    // The flag is set after AddComponent on an active object, which is early enough because the
    // dialog does not decide to hide until its first frame.
    root.AddComponent<DialogBox>().StartHidden = false;
    Frame(2);
    EXPECT_TRUE(root.ActiveSelf());
}

// Open is static and is given no dialog, so the single ErrorDialog built here has to be the one it
// uses. The first round cancels; the second opens twice before a frame runs, and just the later
// callback may survive.
TEST_F(DialogBoxTest, ErrorDialogCallsItsCallbackOnlyOnAcceptAndOnlyTheLatestOne)
{
    Canvas& canvas = MakeCanvas();
    TestDialog error = MakeDialog<ErrorDialog>(*this, canvas, 0);
    Frame();
    int first = 0, second = 0;
    const LocalizedString message("UI", "NetworkError");

    ErrorDialog::Open(message, "", ErrorDialog::ButtonType::OK, [&] { ++first; });
    Frame();
    Tap(*error.No);
    EXPECT_FALSE(error.Dialog->IsShown());
    EXPECT_EQ(first, 0) << "cancelling does not call the callback";

    ErrorDialog::Open(message, "", ErrorDialog::ButtonType::OK, [&] { ++first; });
    ErrorDialog::Open(&message, "", ErrorDialog::ButtonType::Retry, [&] { ++second; });
    Frame();
    Tap(*error.Yes);
    EXPECT_EQ(first, 0) << "a replaced callback is never called";
    EXPECT_EQ(second, 1);
    Frame();
    Tap(*error.Yes);
    EXPECT_EQ(second, 1) << "a hidden dialog's button is not hit";
}

// No pages are assigned, and the dialog still counts as having one page: the label reads 1/1 and
// both arrows are disabled.
TEST_F(DialogBoxTest, TutorialWithOnePageCannotMove)
{
    Canvas& canvas = MakeCanvas();
    TestDialog dialog = MakeDialog<TutorialUI>(*this, canvas, 0);
    auto& tutorial = static_cast<TutorialUI&>(*dialog.Dialog);
    Button& prev = MakeButton("Prev", canvas, 20, 400);
    Button& next = MakeButton("Next", canvas, 300, 400);
    Text& pageNum = SceneObject::Create("PageNum", &canvas.GetTransform()).AddComponent<Text>();
    tutorial.PrevButton = &prev;
    tutorial.NextButton = &next;
    tutorial.PageNum = &pageNum;
    Frame();
    EXPECT_FALSE(prev.Interactable);
    EXPECT_FALSE(next.Interactable);
    EXPECT_EQ(pageNum.GetText(), "1/1");
    // Steps past either end, even by more than one page, must leave the index at 0 instead of
    // going out of range.
    tutorial.MovePage(+1);
    tutorial.MovePage(-3);
    EXPECT_EQ(tutorial.PageIndex(), 0);
    EXPECT_EQ(pageNum.GetText(), "1/1");
}

// Cloning happens while the original is shown and holds a callback. The copy must take over
// neither that visibility nor the callback, and its button references must point into its own
// hierarchy.
TEST_F(DialogBoxTest, ACloneOfAShownDialogStartsHiddenWithItsOwnButtons)
{
    Canvas& canvas = MakeCanvas();
    TestDialog original = MakeDialog(*this, canvas, 1);
    Frame();
    int originalResults = 0;
    original.Dialog->Show([&](bool) { ++originalResults; });
    Frame();

    DialogBox& copy = SceneObject::Clone(*original.Dialog, &canvas.GetTransform());
    Frame();
    EXPECT_FALSE(copy.IsShown()) << "the copy was never shown";
    EXPECT_EQ(InstanceList<DialogBox>::All().size(), 2u);
    ASSERT_NE(copy.Yes.Get(), original.Yes);
    EXPECT_EQ(&copy.Yes->GetSceneObject().GetTransform().Parent()->GetSceneObject(), &copy.GetSceneObject());

    std::vector<bool> results;
    copy.Show([&](bool yes) { results.push_back(yes); });
    // Both dialogs fill the same area with their buttons in the same places, so the original is
    // hidden to make sure the tap reaches the copy.
    original.Dialog->GetSceneObject().SetActive(false);
    Frame();
    Tap(*copy.Yes);
    EXPECT_EQ(results, (std::vector<bool>{true}));
    EXPECT_EQ(originalResults, 0);
}
