// The dialogs of the title: the download size text, the cache dialog's three states, and the
// promotion's random entry and link.

#include "UIFixture.h"
#include "platform/device/Random.h"
#include "platform/device/UrlOpener.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/TextureImage.h"
#include "ui/AppAdDialog.h"
#include "ui/CacheClearDialog.h"
#include "ui/DownloadConfirmDialog.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

using namespace platform;

// The table covers rounding and the change of unit. 1023 MB stays in megabytes while 1024 MB turns
// into 1 GB, and whole values drop their decimals. One byte would round to zero, so it is raised
// to 0.01 MB.
TEST(DownloadConfirmDialog, SizesReadInMegabytesOrGigabytesWithAtMostTwoDecimals)
{
    constexpr int64_t MB = 1024 * 1024;
    struct Case
    {
        int64_t Bytes;
        const char* Text;
    };
    const Case cases[] = {
        {1, "0.01 MB"}, // never reads as nothing
        {MB, "1 MB"},
        {MB + MB / 2, "1.5 MB"},
        {MB + MB / 4, "1.25 MB"},
        {MB * 1023, "1023 MB"},
        {MB * 1024, "1 GB"},
        {MB * 1024 * 2048, "2048 GB"}, // no larger unit
        {MB / 8, "0.12 MB"},           // 0.125: the half goes to the even neighbour
        {MB * 3 / 8, "0.38 MB"},       // 0.375
    };
    for (const Case& c : cases)
        EXPECT_EQ(DownloadConfirmDialog::BytesToStringFormat(c.Bytes), c.Text) << c.Bytes;
}

// Builds the title's dialogs by hand, since each class needs different parts wired up. Tests ask
// Make for the class they want and get back the hidden dialog, plus the buttons they intend to
// tap.
class TitleDialogsTest : public ui_test::UIFixture
{
public:
    // A dialog root with yes, no and backdrop buttons and a text; active, so it registers.
    template <class T> T& Make(Button** yes = nullptr, Button** no = nullptr, Button** backdrop = nullptr)
    {
        Canvas& canvas = MakeCanvas("Dialog", 100);
        SceneObject& root = canvas.GetSceneObject();
        // Inactive while the parts are wired, so the dialog first becomes active with its buttons
        // and texts in place.
        root.SetActive(false);
        Button& background = MakeButton("Backdrop", canvas, 0, 0, 540, 960);
        SceneObject& buttons = SceneObject::Create("ButtonRoot", &canvas.GetTransform());
        buttons.AddComponent<RectTransform>();
        Button& accept = MakeButton("Yes", canvas, 100, 100);
        Button& cancel = MakeButton("No", canvas, 300, 100);
        // Both buttons go under one root so that the cache dialog can take them away together by
        // switching that root off; the backdrop stays outside it and remains tappable.
        accept.GetTransform().SetParent(&buttons.GetTransform(), false);
        cancel.GetTransform().SetParent(&buttons.GetTransform(), false);
        auto& dialog = root.AddComponent<T>();
        dialog.Yes = &accept;
        dialog.No = &cancel;
        dialog.Background = &background;
        // These members belong to CacheClearDialog. With if constexpr the block is discarded for
        // other classes, which would not compile with a plain if.
        if constexpr (std::is_same_v<T, CacheClearDialog>)
        {
            SceneObject& textObject = SceneObject::Create("Text", &canvas.GetTransform());
            textObject.AddComponent<RectTransform>();
            dialog.Text = &textObject.AddComponent<LocalizedText>();
            // The text lies over the backdrop and must not take taps meant for it.
            dialog.Text->ReceivesPointer = false;
            dialog.ButtonRoot = &buttons;
            dialog.CacheClearConfirmText = {"UI", "CacheClearConfirm"};
            dialog.CacheClearingText = {"UI", "CacheClearing"};
            dialog.CacheClearedText = {"UI", "CacheCleared"};
            dialog.DoneButton = &MakeButton("Done", canvas, 200, 300);
        }
        root.SetActive(true);
        // Runs the frame in which the dialog hides itself, so callers start from a hidden dialog
        // and can call Show straight away.
        Frame();
        if (yes)
            *yes = &accept;
        if (no)
            *no = &cancel;
        if (backdrop)
            *backdrop = &background;
        return dialog;
    }
};

// Accepting starts the work instead of closing, so the states go Confirm, Clearing, Complete with
// the dialog visible throughout. The callback waits until the dialog closes.
TEST_F(TitleDialogsTest, CacheDialogCannotBeCancelledWhileClearingAndClosesFromItsBackdropWhenDone)
{
    Button *yes = nullptr, *no = nullptr, *backdrop = nullptr;
    auto& dialog = Make<CacheClearDialog>(&yes, &no, &backdrop);
    // An optional tells "not called yet" apart from "called with false"; a plain bool could not.
    std::optional<bool> result;
    dialog.Show([&](bool accepted) { result = accepted; });
    Frame();
    EXPECT_EQ(dialog.CurrentState(), CacheClearDialog::State::Confirm);
    EXPECT_EQ(dialog.Text->StringReference().Entry(), "CacheClearConfirm");

    Tap(*yes);
    EXPECT_EQ(dialog.CurrentState(), CacheClearDialog::State::Clearing);
    EXPECT_EQ(dialog.Text->StringReference().Entry(), "CacheClearing");
    EXPECT_FALSE(dialog.ButtonRoot->ActiveSelf());
    EXPECT_TRUE(dialog.IsShown()) << "accepting does not close it";
    Tap(*backdrop); // the routine's frame: clearing, then done
    EXPECT_TRUE(dialog.IsShown()) << "a cancel while clearing is ignored";
    Frame();
    EXPECT_EQ(dialog.CurrentState(), CacheClearDialog::State::Complete);
    EXPECT_EQ(dialog.Text->StringReference().Entry(), "CacheCleared");
    EXPECT_FALSE(result.has_value());

    Tap(*backdrop);
    EXPECT_FALSE(dialog.IsShown());
    // Closing from the finished state reports false even though the user had accepted, so callers
    // cannot read the result as "the cache was cleared".
    EXPECT_EQ(result, false);

    dialog.Show();
    Frame();
    EXPECT_EQ(dialog.CurrentState(), CacheClearDialog::State::Confirm) << "every showing asks again";
    EXPECT_TRUE(dialog.ButtonRoot->ActiveSelf());

    // Its OK button shows only with the done text, and closes it like the backdrop.
    Button& done = *dialog.DoneButton;
    EXPECT_FALSE(done.GetSceneObject().ActiveInHierarchy());
    Tap(*yes);
    EXPECT_FALSE(done.GetSceneObject().ActiveInHierarchy()) << "not while clearing";
    // The first round spent one of these frames on the ignored backdrop tap; here both are run
    // plainly to get from Clearing to Complete.
    Frame(2);
    ASSERT_EQ(dialog.CurrentState(), CacheClearDialog::State::Complete);
    ASSERT_TRUE(done.GetSceneObject().ActiveInHierarchy());
    Tap(done);
    EXPECT_FALSE(dialog.IsShown());
}

TEST_F(TitleDialogsTest, PromotionShowsARandomEntryAndAcceptingOpensItsLink)
{
    std::vector<std::string> opened;
    // The handler records each link instead of opening it, and the registration is kept in a local
    // so that it lasts for the whole test.
    const platform::ServiceRegistration urlHandler = platform::RegisterUrlHandler(
        [&](const std::string& url)
        {
            opened.push_back(url);
            return true;
        });
    Button* yes = nullptr;
    Button* no = nullptr;
    auto& dialog = Make<AppAdDialog>(&yes, &no);
    // Each entry gets its own texture object, so comparing pointers later identifies the entry
    // that is on display.
    for (const char* url : {"https://example.com/a", "https://example.com/b", "https://example.com/c"})
        dialog.Entries.push_back({std::make_shared<Texture2D>(4, 4), url, "ios-unused"});

    // Accepting without a picture to show picks nothing and only closes.
    std::optional<bool> result;
    dialog.Show([&](bool accepted) { result = accepted; });
    Frame(); // showing swallows the rest of the frame's input
    // The entries exist but the dialog has no Image to draw them in, so the index is -1. Accepting
    // must cope with that index: it still reports true but opens no link.
    EXPECT_EQ(dialog.EntryIndex(), -1);
    Tap(*yes);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(result, true);

    SceneObject& picture = SceneObject::Create("Image", &dialog.GetTransform());
    picture.AddComponent<RectTransform>();
    dialog.Image = &picture.AddComponent<TextureImage>();
    // A fixed seed makes the run repeatable. With even picks among three entries, 30 showings
    // would miss one of them about once in 64,000 seeds.
    platform::SeedRandom(7);
    std::set<int32_t> seen;
    for (int i = 0; i < 30; ++i)
    {
        dialog.Show([&](bool accepted) { result = accepted; });
        // Show has already picked the entry when it returns, so the index can be read before a
        // frame runs. It changes from one showing to the next and must be read again each time.
        const int32_t index = dialog.EntryIndex();
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 3);
        seen.insert(index);
        Frame();
        EXPECT_EQ(dialog.Image->GetTexture(), dialog.Entries[static_cast<size_t>(index)].Texture);
        // Just the first round accepts; the other 29 decline, so the list of opened links must
        // still hold one item at the end.
        if (i == 0)
        {
            Tap(*yes);
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], dialog.Entries[static_cast<size_t>(index)].AndroidURL);
        }
        else
            Tap(*no);
    }
    EXPECT_EQ(seen.size(), 3u) << "every entry comes up";
    EXPECT_EQ(opened.size(), 1u) << "declining opens nothing";
    EXPECT_EQ(result, false);
}
