/*
 * Runs the application component on a fake stage, frame by frame, and checks its pools, draw
 * order, histories, modes, review prompt and saved session. The fixture registers content and a
 * dress screen, builds a small catalogue and the scene objects the app needs, then starts the app
 * and runs its first frame, so a test begins in dress mode with the default character. Tests act
 * through the app's stage, histories and modes, and mostly need a further frame before deferred
 * work such as sorting shows. User data and session lie in a directory per process that survives a
 * restart of the app within a test.
 */
#include "app/AppSubsystem.h"

#include "app/AppContent.h"
#include "app/AppFrame.h"
#include "character/StageFixture.h"
#include "data/SessionData.h"
#include "data/UserDataManager.h"
#include "platform/device/Paths.h"
#include "platform/device/UrlOpener.h"
#include "ui/DialogBox.h"
#include "ui/LoadingIndicator.h"

#include <filesystem>
#include <fstream>

using namespace stage_test;

namespace
{
// The fixture's catalogue served as the app's content.
class FixtureContent final : public AppContent
{
public:
    explicit FixtureContent(FakeStage& stage) : m_Stage(stage) {}
    std::shared_ptr<const AppDataSet> LoadAppData(const std::string&) override
    {
        // Shares a pointer without owning it: the aliasing constructor gets an empty owner, so
        // letting go of the last copy deletes nothing. The data belongs to the fixture's stage and
        // must outlive whoever holds the result.
        return std::shared_ptr<const AppDataSet>(std::shared_ptr<void>(), &m_Stage.Data);
    }
    std::unique_ptr<SpriteRequest> LoadSprite(const std::string& key) override
    {
        return m_Stage.LoadSprite(key);
    }

private:
    FakeStage& m_Stage;
};

// Counts calls rather than keeping a visible flag, so a test can tell a mode that was left and
// entered again (one more of both) from one that was not touched.
class CountingScreen final : public ModeScreen
{
public:
    int Shown = 0, Hidden = 0;
    void Show() override { ++Shown; }
    void Hide() override { ++Hidden; }
};

// A dialog the test answers as the user would.
class AnswerableDialog final : public DialogBox
{
public:
    using DialogBox::OnAccept;
    using DialogBox::OnCancel;
};

class AppSubsystemTest : public CatalogFixture
{
protected:
    // The content and the screen are declared before their registrations. Members are destroyed in
    // reverse order, so the registrations end while the objects they refer to still exist.
    FixtureContent m_Content{m_Stage};
    CountingScreen m_DressScreen;
    platform::ServiceRegistration m_ContentRegistration = AppContent::SetCurrent(m_Content);
    platform::ServiceRegistration m_ScreenRegistration = ModeScreen::Register<DressMode>(m_DressScreen);
    std::filesystem::path m_Dir;
    // Belongs to its scene object, not to the fixture. A test that destroys the app must set this
    // to null, because the destructor uses it to decide whether there is still an app to destroy.
    AppSubsystem* m_App = nullptr;
    platform::SpriteDrawer* m_Frame = nullptr;
    platform::SceneObject* m_Bubble = nullptr;
    LoadingIndicator* m_Loading = nullptr;

    AppSubsystemTest()
    {
        // The process ID keeps test processes that run at the same time out of each other's files.
        // An earlier process may have had the same ID, so leftovers are removed before the
        // directory is made.
        m_Dir = std::filesystem::temp_directory_path() / ("paperdoll-app-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
        m_Services.UseDataDirectory(m_Dir);

        m_Stage.AutoComplete = true;
        // Tests pick pieces by their place in m_Dress.Items, so new assets belong after these. The
        // first two become the default character: one layer for the body and two for the hair, the
        // three active layers that the undo test counts.
        AddAsset("body", *Body, {{"body"}}, DecorationImageColor::Skin);
        AddAsset("bob", *Hair, {{"front"}, {"back"}}, DecorationImageColor::Hair);
        AddAsset("shirt", *Top, {{"shirt"}}, DecorationImageColor::None);
        DecorationAsset& round =
            AddAsset("round", *Bubble, {{"round"}}, DecorationImageColor::None, 200, 120, {0.0f, 0.0f}, true);
        round.IsTextContainer = true;
        m_Stage.Data.DefaultCharacterAssets = {m_Dress.Items[0], m_Dress.Items[1]};
        m_Stage.Data.DefaultHairColorID = "Black";
        m_Stage.Data.DefaultSkinColorID = "Tan";

        m_Loading = &platform::SceneObject::Create("Loading").AddComponent<LoadingIndicator>();

        platform::SceneObject& frame = platform::SceneObject::Create("SelectionFrame");
        m_Frame = &frame.AddComponent<platform::SpriteDrawer>();
        m_Frame->SetDrawMode(platform::SpriteDrawer::DrawMode::Sliced);
        m_Bubble = &platform::SceneObject::Create("BubbleTemplate");
        m_Bubble->AddComponent<TextAttachment>();
        StartApp();
    }

    void StartApp()
    {
        platform::SceneObject& object = platform::SceneObject::Create("App");
        // The object stays inactive while the component is added and its fields are filled in, so
        // the app comes up with the frame, the bubble template and the undo limit already in
        // place.
        object.SetActive(false);
        m_App = &object.AddComponent<AppSubsystem>();
        m_App->Stage().SelectionFrame = m_Frame;
        m_App->TextAttachmentTemplate = m_Bubble;
        // Deliberately below the 20 records of the burst test, which still expects one undo to
        // work after the limit has been passed.
        m_App->MaxUndoCount = 4;
        object.SetActive(true);
        Frame(); // first frame: default character, empty photo, dress mode (or the session's)
    }

    // Quits the app and starts it again on the same data directory, as a new process would.
    void RestartApp()
    {
        // The order matters: the old app has to be gone, with its pending session written, before
        // the user data restarts and the new app reads the same directory. The frame after Destroy
        // lets the destruction run its course.
        platform::SceneObject::Destroy(m_App->GetSceneObject());
        m_App = nullptr;
        Frame();
        m_Services.RestartUserData();
        StartApp();
    }

    // Frames of 1/60 s until `seconds` of frame time have passed.
    void RunFor(double seconds)
    {
        // Adding 0.5 rounds to the nearest whole frame, so a product that lands just under an
        // integer does not lose one: 0.1 s gives 6 frames, 0.3 s gives 18.
        for (int frames = static_cast<int>(seconds * 60.0 + 0.5); frames > 0; --frames)
            Frame();
    }

    ~AppSubsystemTest() override
    {
        if (m_App)
            platform::SceneObject::Destroy(m_App->GetSceneObject());
        std::filesystem::remove_all(m_Dir);
    }

    // Starts from the empty record and replaces only the decorations, so Record({}) stands for a
    // character that wears nothing.
    CharacterData Record(std::vector<DecorationRef> decorations)
    {
        CharacterData data = CharacterData::CreateEmpty();
        data.Decorations = std::move(decorations);
        return data;
    }
};

TEST_F(AppSubsystemTest, FirstFrameStartsBothHistoriesAndEntersDressMode)
{
    EXPECT_EQ(AppSubsystem::Current(), m_App);
    ASSERT_EQ(m_App->Stage().Characters().size(), 1u);
    Character& dressed = *m_App->Stage().Characters()[0];
    EXPECT_EQ(dressed.HairColor(), "Black");
    ASSERT_EQ(dressed.Decorations().size(), 2u);
    // The one entry is the starting state itself, not an edit. That is why the photo buffer can
    // hold a valid, empty photo and still have nothing to undo.
    EXPECT_EQ(m_App->Histories().CharacterDataBuffer().Size(), 1);
    EXPECT_EQ(m_App->Histories().CharacterDataBuffer().Current().Decorations.size(), 2u);
    EXPECT_EQ(m_App->Histories().PhotoDataBuffer().Size(), 1);
    EXPECT_TRUE(m_App->Histories().PhotoDataBuffer().Current().IsValid);
    EXPECT_TRUE(m_App->Histories().PhotoDataBuffer().Current().Characters.empty());
    EXPECT_FALSE(m_App->Histories().PhotoDataBuffer().CanUndo());
    EXPECT_EQ(UserData::Current().Characters().size(), 100u);

    EXPECT_NE(dynamic_cast<DressMode*>(m_App->CurrentMode()), nullptr);
    EXPECT_EQ(m_DressScreen.Shown, 1);
    EXPECT_EQ(m_Loading->LoaderCount(), 0) << "released on the mode's first update";
    AppMode* dress = m_App->CurrentMode();
    // Choosing the current mode again keeps the same mode object but still leaves and enters it:
    // the screen is hidden once and shown a second time.
    m_App->SetMode<DressMode>();
    EXPECT_EQ(m_App->CurrentMode(), dress);
    EXPECT_EQ(m_DressScreen.Hidden, 1);
    EXPECT_EQ(m_DressScreen.Shown, 2);
    // Modes are kept and reused by type. Going to the photo mode and back leaves two of them, not
    // three.
    m_App->SetMode<PhotoMode>();
    m_App->SetMode<DressMode>();
    EXPECT_EQ(m_App->ModeCount(), 2u);
}

// A removed character goes to the pool, and an addition takes from the pool only while it holds
// more characters than the stage does. The steps below meet both sides of that comparison.
TEST_F(AppSubsystemTest, CharactersArePooledAndReusedOnlyWhileThePoolExceedsTheStage)
{
    m_App->Stage().ClearCharacters();
    EXPECT_EQ(m_App->Stage().PooledCharacterCount(), 1u);
    Character* a = &m_App->Stage().AddCharacter(Record({}), false);
    m_App->Stage().RemoveCharacter(a);
    EXPECT_EQ(&m_App->Stage().AddCharacter(Record({}), false), a) << "pool 1 > stage 0: reused";

    // With the first character reused, the pool is empty. These two additions bring the stage to
    // three, and removing the last leaves two on stage and one in the pool.
    m_App->Stage().AddCharacter(Record({}), false);
    Character* third = &m_App->Stage().AddCharacter(Record({}), false);
    m_App->Stage().RemoveCharacter(third);
    // If a second removal pooled the character again, the pool would list it twice and could hand
    // it out for two places on the stage. The count of 1 below rules that out.
    m_App->Stage().RemoveCharacter(third); // not on stage: nothing
    ASSERT_EQ(m_App->Stage().Characters().size(), 2u);
    ASSERT_EQ(m_App->Stage().PooledCharacterCount(), 1u);
    Character* fresh = &m_App->Stage().AddCharacter(Record({}), false);
    EXPECT_NE(fresh, third) << "pool 1 <= stage 2: a new character is made";
    EXPECT_EQ(m_App->Stage().PooledCharacterCount(), 1u);
    EXPECT_FALSE(third->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(fresh->GetSceneObject().ActiveSelf());
}

TEST_F(AppSubsystemTest, MovingSelectingAndTheSortPass)
{
    m_App->Stage().ClearCharacters();
    // Later additions stand further forward: index 0 is the back of the stage. The pieces have
    // one, two and one layers, which the sorting numbers below depend on.
    Character& back = m_App->Stage().AddCharacter(Record({{"shirt", 0, false}}), true);
    Character& middle = m_App->Stage().AddCharacter(Record({{"body", 0, false}, {"shirt", 0, false}}), true);
    Character& front = m_App->Stage().AddCharacter(Record({{"shirt", 0, false}}), true);

    // The result tells whether the order changed. The last character cannot go further forward,
    // and null moves nothing; a step of -100 stops at index 0, after which -1 has no room left.
    EXPECT_FALSE(m_App->Stage().MoveCharacter(&front, +1));
    EXPECT_FALSE(m_App->Stage().MoveCharacter(nullptr, 1));
    EXPECT_TRUE(m_App->Stage().MoveCharacter(&front, -100));
    EXPECT_EQ(m_App->Stage().Characters()[0], &front);
    EXPECT_FALSE(m_App->Stage().MoveCharacter(&front, -1));

    m_App->Stage().SelectCharacter(&middle);
    EXPECT_TRUE(m_Frame->GetSceneObject().ActiveSelf());
    Frame(); // the move requested a pass: front 0, back 1, middle 2..3, frame 4
    EXPECT_EQ(front.LayerAt(0).Renderer->SortingOrder(), 0);
    EXPECT_EQ(back.LayerAt(0).Renderer->SortingOrder(), 1);
    EXPECT_EQ(middle.GetDecorationLayerSortingOrderMax(), 3);
    EXPECT_EQ(m_Frame->SortingOrder(), 4);
    // Around a piece with another in front, the frame still draws over both.
    m_App->Stage().SelectCharacter(&front);
    // The selected character now has order 0, yet the frame stays at 4: it is placed above the
    // highest layer on the stage, not just above the selection.
    EXPECT_EQ(m_Frame->SortingOrder(), 4);
    // Swaps the back character with the middle one: front 0, middle 1 to 2, back 3. The total
    // number of layers is the same, so the frame keeps order 4.
    EXPECT_TRUE(m_App->Stage().MoveCharacter(&back, +1));
    Frame();
    EXPECT_EQ(m_Frame->SortingOrder(), 4);
    m_App->Stage().SelectCharacter(&middle);

    // The frame hugs the selected character's bounds (10 x 20 sprites at the origin), padded.
    m_App->Stage().SelectionFramePadding = 1.0f;
    middle.SetScale(2.0f);
    middle.GetTransform().SetLocalPosition({5.0f, 0.0f, 0.0f});
    Frame();
    // The padding grows with the character's scale: 1 becomes 2 on each side, so the size is 20 +
    // 4 by 40 + 4, that is 24 x 44.
    EXPECT_EQ(m_Frame->Size(), glm::vec2(2 * 10 + 2 * 2, 2 * 20 + 2 * 2));
    // The frame is positioned by its upper left corner: x is 5 - 2 = 3 and y is the scaled height
    // plus padding, 40 + 2 = 42.
    EXPECT_EQ(m_Frame->GetTransform().LocalPosition(), glm::vec3(5.0f - 2.0f, 40.0f + 2.0f, 0.0f));

    // Removing the selected character must also drop the selection, or the stage would go on
    // framing a character that has gone to the pool.
    m_App->Stage().RemoveCharacter(&middle);
    EXPECT_EQ(m_App->Stage().SelectedCharacter(), nullptr);
    EXPECT_FALSE(m_Frame->GetSceneObject().ActiveSelf());
}

TEST_F(AppSubsystemTest, PhotoRecordsRoundTripWithTexts)
{
    m_App->Stage().ClearCharacters();
    // A stage without texts leaves the list of texts absent, which differs from a list that is
    // present but empty. The photo still counts as valid.
    PhotoData empty;
    m_App->Stage().CopyPhotoData(empty);
    EXPECT_TRUE(empty.IsValid);
    EXPECT_TRUE(empty.Characters.empty());
    EXPECT_FALSE(empty.TextAttachments.has_value());

    m_App->Stage().AddCharacter(Record({{"body", 0, false}, {"bob", 0, true}}), true);
    // Only the second of three characters has a text, so its target index has to be 1, its place
    // in the photo's characters. A wrong count of characters without text would show here.
    m_App->Stage().AddCharacter(Record({{"round", 0, false}}), true).SetAttachedText("hello");
    m_App->Stage().AddCharacter(Record({{"shirt", 0, false}}), true);
    PhotoData photo;
    m_App->Stage().CopyPhotoData(photo);
    ASSERT_EQ(photo.Characters.size(), 3u);
    ASSERT_TRUE(photo.TextAttachments.has_value());
    ASSERT_EQ(photo.TextAttachments->size(), 1u);
    EXPECT_EQ((*photo.TextAttachments)[0].TargetIndex, 1);
    EXPECT_EQ(m_App->Stage().Bubbles().NumActiveTextAttachments(), 1);

    // Loads onto a stage that still holds the same three characters. The load has to replace them,
    // bubble included; if it added to them, the copy taken afterwards would not equal the first.
    m_App->Stage().LoadPhotoData(photo, true);
    EXPECT_EQ(m_App->Stage().Bubbles().NumActiveTextAttachments(), 1)
        << "the old bubble went back before the new one was taken";
    PhotoData again;
    m_App->Stage().CopyPhotoData(again);
    EXPECT_EQ(again, photo);

    PhotoData none;
    // A photo record that was never filled in clears the stage as well, instead of leaving the
    // previous characters standing.
    m_App->Stage().LoadPhotoData(none, true);
    EXPECT_TRUE(m_App->Stage().Characters().empty());
}

TEST_F(AppSubsystemTest, UndoThroughTheBuffersRebuildsTheStage)
{
    Character& dressed = *m_App->Stage().Characters()[0];
    dressed.AddDecoration(*m_Dress.Items[2], 0, false);
    // The buffer takes its entry from what is on the stage, so the piece has to be added first.
    // The history is then two pieces, followed by three.
    m_App->Histories().CharacterDataBuffer().Record();
    Frame();
    ASSERT_EQ(m_App->Stage().Characters()[0]->Decorations().size(), 3u);

    ASSERT_TRUE(m_App->Histories().CharacterDataBuffer().Undo());
    // Looked up again from the stage, because the undo rebuilds it; the reference taken at the
    // start should not be relied on from here on.
    ASSERT_EQ(m_App->Stage().Characters().size(), 1u);
    EXPECT_EQ(m_App->Stage().Characters()[0]->Decorations().size(), 2u);
    EXPECT_EQ(m_App->Stage().Characters()[0]->NumActiveLayers(), 3) << "restores load synchronously";

    m_App->Stage().ClearCharacters();
    m_App->Stage().AddCharacter(Record({{"shirt", 0, false}}), false);
    // The photo history becomes the empty start, then shirt alone, then shirt and body. One undo
    // leads back to the shirt alone.
    m_App->Histories().PhotoDataBuffer().Record();
    m_App->Stage().AddCharacter(Record({{"body", 0, false}}), false);
    m_App->Histories().PhotoDataBuffer().Record();
    ASSERT_TRUE(m_App->Histories().PhotoDataBuffer().Undo());
    ASSERT_EQ(m_App->Stage().Characters().size(), 1u);
    EXPECT_EQ(m_App->Stage().Characters()[0]->Decorations()[0]->Asset->GUID, "shirt");
}

// The pool is one list with the bubbles in use at the front and the free ones behind them.
// Releasing moves a bubble to the end and lowers the count; creating takes the one just past the
// count. Here a, b, c becomes b, c, a with two in use, so the next one handed out is a.
TEST_F(AppSubsystemTest, BubblePoolHandsOutAndTakesBackInOrder)
{
    TextAttachment* a = m_App->Stage().CreateTextAttachment();
    TextAttachment* b = m_App->Stage().CreateTextAttachment();
    TextAttachment* c = m_App->Stage().CreateTextAttachment();
    EXPECT_FALSE(a->GetSceneObject().ActiveSelf());
    m_App->Stage().ReleaseTextAttachment(a);
    m_App->Stage().ReleaseTextAttachment(a); // not in use any more: the count must not drop twice
    ASSERT_EQ(m_App->Stage().Bubbles().TextAttachments().size(), 3u);
    EXPECT_EQ(m_App->Stage().Bubbles().TextAttachments()[0].Get(), b);
    EXPECT_EQ(m_App->Stage().Bubbles().TextAttachments()[1].Get(), c);
    EXPECT_EQ(m_App->Stage().Bubbles().TextAttachments()[2].Get(), a);
    EXPECT_EQ(m_App->Stage().Bubbles().NumActiveTextAttachments(), 2);
    // Text set on a bubble while it lies in the pool must not reach its next user, so handing it
    // out has to clear the override.
    a->OverrideText("left over");
    EXPECT_EQ(m_App->Stage().CreateTextAttachment(), a);
    EXPECT_FALSE(a->OverrideText().has_value());
}

TEST_F(AppSubsystemTest, ModeSwitchesHoldTheLoadingIndicatorUntilTheModesFirstUpdate)
{
    m_App->SetMode<PhotoMode>();
    // Checked before a frame runs, since the new mode's first update already gives the indicator
    // back.
    EXPECT_EQ(m_Loading->LoaderCount(), 1);
    Frame();
    EXPECT_EQ(m_Loading->LoaderCount(), 0);
    EXPECT_EQ(m_DressScreen.Hidden, 1);
}

// The slot window and the screen frame are found through their registrations; the window's close
// leads back to dressing. Without a window the mode still hides the frame and opens nothing.
TEST_F(AppSubsystemTest, SlotModeHidesTheFrameOpensItsWindowAndGoesBackOnClose)
{
    struct FakeFrame final : AppFrame
    {
        // Keeps each call in order, so comparing with a list of one value also fails when the
        // frame is switched more often than expected.
        std::vector<bool> Active;
        void SetAppViewActive(bool active) override { Active.push_back(active); }
    } frame;
    struct Window final : SlotWindow
    {
        // Holds the callback the mode passed in, so the test can close the window at a moment of
        // its choosing.
        std::function<void()> OnClose;
        void Open(std::function<void()> onClose) override { OnClose = std::move(onClose); }
    } window;
    const platform::ServiceRegistration frameRegistration = AppFrame::SetCurrent(frame);

    m_App->SetMode<CharacterSaveLoadMode>();
    EXPECT_EQ(frame.Active, std::vector<bool>{false});
    EXPECT_EQ(m_DressScreen.Hidden, 1);
    m_App->SetMode<DressMode>();

    const platform::ServiceRegistration windowRegistration =
        SlotWindow::Register<CharacterSaveLoadMode>(window);
    EXPECT_FALSE(SlotWindow::Exists<PhotoSaveLoadMode>()) << "each mode has its own window";
    m_App->SetMode<CharacterSaveLoadMode>();
    ASSERT_TRUE(window.OnClose);
    // Taken as a baseline, because the dress screen has already been shown at the start and on the
    // return from the first visit.
    const int shown = m_DressScreen.Shown;
    window.OnClose();
    EXPECT_NE(dynamic_cast<DressMode*>(m_App->CurrentMode()), nullptr);
    EXPECT_EQ(m_DressScreen.Shown, shown + 1);
}

TEST_F(AppSubsystemTest, ReviewPromptCountsOneSavingVisitAtATimeAndOpensThePageOnYes)
{
    platform::SceneObject& object = platform::SceneObject::Create("ReviewDialog");
    auto& dialog = object.AddComponent<AnswerableDialog>();
    // The app finds its dialog by this number; the value itself does not matter as long as both
    // sides agree.
    dialog.ID = m_App->ReviewDialogID = 7;
    Frame(); // the dialog hides itself on its first frame
    std::vector<std::string> opened;
    // Stands in for the system's browser: the comma expression notes the address and then returns
    // true.
    const platform::ServiceRegistration urlHandler =
        platform::RegisterUrlHandler([&](const std::string& url) { return opened.push_back(url), true; });
    m_Stage.Data.AndroidReviewURL = "https://example.com/review";

    // One below a threshold. The first increment reaches 20 and the second adds nothing, because a
    // visit counts once until ConditionalOpenReviewURL ends it; the next increment then gives 21.
    UserData::Current().ReviewCondition = 19;
    m_App->IncrementReviewCondition();
    m_App->IncrementReviewCondition();
    EXPECT_EQ(UserData::Current().ReviewCondition, 20);
    m_App->ConditionalOpenReviewURL();
    EXPECT_TRUE(dialog.IsShown());
    dialog.OnCancel();
    EXPECT_TRUE(opened.empty()) << "refusing opens nothing";

    m_App->IncrementReviewCondition();
    m_App->ConditionalOpenReviewURL();
    EXPECT_EQ(UserData::Current().ReviewCondition, 21);
    EXPECT_FALSE(dialog.IsShown()) << "21 is no threshold";

    // Jumps to just before the next threshold the test uses. The increment makes 40, the dialog
    // appears again, and this time accepting opens the page and marks the app as reviewed.
    UserData::Current().ReviewCondition = 39;
    m_App->IncrementReviewCondition();
    m_App->ConditionalOpenReviewURL();
    dialog.OnAccept();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/review"});
    EXPECT_TRUE(UserData::Current().HasReviewedApp());
}

// The options dialog's review button reaches the prompt of the running app, and nothing once the
// app is gone.
TEST_F(AppSubsystemTest, TheReviewPageIsTheRunningAppsPrompt)
{
    std::vector<std::string> opened;
    const platform::ServiceRegistration urlHandler =
        platform::RegisterUrlHandler([&](const std::string& url) { return opened.push_back(url), true; });
    m_Stage.Data.AndroidReviewURL = "https://example.com/review";
    // Opens the page directly, with no dialog and no look at the visit count.
    ReviewPage::Current().Open();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(UserData::Current().HasReviewedApp());

    platform::SceneObject::Destroy(m_App->GetSceneObject());
    m_App = nullptr;
    Frame();
    // The page object can still be asked for without an app. The handler is also still registered,
    // so an unchanged count means that the call itself did nothing.
    ReviewPage::Current().Open();
    EXPECT_EQ(opened.size(), 1u);
}
} // namespace

TEST_F(AppSubsystemTest, TheNextStartResumesTheEditsTheScreenAndTheClearedStars)
{
    CountingScreen photoScreen;
    // Optional, so that the photo screen can be withdrawn and registered again between starts.
    std::optional<platform::ServiceRegistration> photoRegistration(
        ModeScreen::Register<PhotoMode>(photoScreen));
    Character& dressed = *m_App->Stage().Characters()[0];
    dressed.AddDecoration(*m_Dress.Items[2], 0, false);
    UserData::Current().TouchAsset("shirt");
    m_App->Histories().SetCategoryLocked("cat-hair", true);
    m_App->Histories().SetCategoryLocked("cat-shoes", true);
    // A lock that was set and then lifted has to come back as lifted, not merely a set lock as
    // set.
    m_App->Histories().SetCategoryLocked("cat-shoes", false);
    m_App->Histories().CharacterDataBuffer().Record();
    // Comes after the character was recorded, because that record reads the stage, which from here
    // on holds the photo's characters.
    m_App->Stage().ClearCharacters();
    m_App->Stage().AddCharacter(Record({{"round", 0, false}}), true).SetAttachedText("hi");
    m_App->Stage().AddCharacter(Record({{"body", 0, false}}), true);
    m_App->Histories().PhotoDataBuffer().Record();
    m_App->SetMode<PhotoMode>();
    // Taken before the app ends, as the state the next start must reproduce. The size checks after
    // it keep the comparison from passing on two empty sessions.
    const SessionData expected = m_App->Histories().SessionSnapshot();
    ASSERT_EQ(expected.Character.Decorations.size(), 3u);
    ASSERT_EQ(expected.Photo.Characters.size(), 2u);

    RestartApp(); // at once: the quit writes what is pending
    EXPECT_EQ(m_App->Histories().CharacterDataBuffer().Current(), expected.Character);
    EXPECT_EQ(m_App->Histories().PhotoDataBuffer().Current(), expected.Photo);
    EXPECT_FALSE(m_App->Histories().CharacterDataBuffer().CanUndo())
        << "a resumed session starts a new history";
    EXPECT_NE(dynamic_cast<PhotoMode*>(m_App->CurrentMode()), nullptr);
    ASSERT_EQ(m_App->Stage().Characters().size(), 2u) << "the photo is on the stage";
    EXPECT_EQ(m_App->Stage().Characters()[0]->GetAttachedText(), std::optional<std::string>("hi"));
    EXPECT_TRUE(UserData::Current().IsAssetTouched("shirt"))
        << "no slot was saved, yet the star stays cleared";
    EXPECT_TRUE(m_App->Histories().IsCategoryLocked("cat-hair")) << "the dice's locks stay";
    EXPECT_FALSE(m_App->Histories().IsCategoryLocked("cat-shoes"));
    EXPECT_EQ(m_App->Histories().Session().WriteCount(), 0) << "resuming is not an edit";

    // A photo screen that appears only after the start is still where the session resumes.
    photoRegistration.reset();
    // The session still asks for the photo mode, but with no screen registered for it the app
    // begins in dress mode. The wish is kept and fulfilled on the first frame after the screen
    // appears.
    RestartApp();
    EXPECT_NE(dynamic_cast<DressMode*>(m_App->CurrentMode()), nullptr);
    photoRegistration.emplace(ModeScreen::Register<PhotoMode>(photoScreen));
    Frame();
    EXPECT_NE(dynamic_cast<PhotoMode*>(m_App->CurrentMode()), nullptr);
    EXPECT_EQ(m_App->Stage().Characters().size(), 2u);

    // An edit in the dress screen before it appears settles where the user is.
    photoRegistration.reset();
    RestartApp();
    // Recording while the app still waits for the photo screen gives up that wait: the screen's
    // arrival no longer moves the user, and the session now names the dress screen.
    m_App->Histories().CharacterDataBuffer().Record();
    photoRegistration.emplace(ModeScreen::Register<PhotoMode>(photoScreen));
    Frame();
    EXPECT_NE(dynamic_cast<DressMode*>(m_App->CurrentMode()), nullptr);
    EXPECT_EQ(m_App->Histories().SessionSnapshot().CurrentScreen, SessionData::Screen::Dress);
}

TEST_F(AppSubsystemTest, ABurstOfEditsIsWrittenOnceItHasSettled)
{
    const std::filesystem::path file = SessionData::SessionPath();
    EXPECT_FALSE(std::filesystem::exists(file)) << "a fresh start writes nothing";
    Character& dressed = *m_App->Stage().Characters()[0];
    // Adds the shirt on even turns and removes it on odd ones, so consecutive records differ. The
    // last turn, 19, removes it and leaves two pieces.
    for (int edit = 0; edit < 20; ++edit)
    {
        if (edit % 2 == 0)
            dressed.AddDecoration(*m_Dress.Items[2], 0, false);
        else
            dressed.RemoveDecoration(m_Dress.Items[2]->Category);
        m_App->Histories().CharacterDataBuffer().Record();
        // The burst lasts 2 s in all, far longer than the settling time, so it stays unwritten
        // only if each edit starts the wait anew.
        RunFor(0.1);
    }
    RunFor(0.3);
    EXPECT_FALSE(std::filesystem::exists(file)) << "0.4 s after the last edit";
    // Now 0.6 s have passed since the last edit. The wait may therefore end anywhere between 0.4 s
    // and 0.6 s without failing this test.
    RunFor(0.2);
    EXPECT_EQ(m_App->Histories().Session().WriteCount(), 1);
    EXPECT_EQ(SessionData::LoadFrom(file), m_App->Histories().SessionSnapshot());
    RunFor(2.0);
    EXPECT_EQ(m_App->Histories().Session().WriteCount(), 1) << "nothing new, nothing written";

    // An undo and a switch of screens change what resumes too.
    ASSERT_TRUE(m_App->Histories().CharacterDataBuffer().Undo());
    RunFor(0.6);
    EXPECT_EQ(m_App->Histories().Session().WriteCount(), 2);
    // The undo returns to turn 18, which had added the shirt: three pieces.
    EXPECT_EQ(SessionData::LoadFrom(file)->Character.Decorations.size(), 3u);
    m_App->SetMode<PhotoMode>();
    RunFor(0.6);
    EXPECT_EQ(m_App->Histories().Session().WriteCount(), 3);
    EXPECT_EQ(SessionData::LoadFrom(file)->CurrentScreen, SessionData::Screen::Photo);
}

TEST_F(AppSubsystemTest, ADamagedSessionIsSetAsideAndTheStartIsClean)
{
    // The app has to end before the file is planted; otherwise its own write on quitting could
    // replace the damaged bytes.
    platform::SceneObject::Destroy(m_App->GetSceneObject());
    m_App = nullptr;
    Frame();
    std::filesystem::remove(SessionData::SessionPath());
    // The length is given because the text contains zero bytes, at the first of which a plain C
    // string would end: eight bytes and seven letters make 15.
    const std::string garbage("\x01\x00\x00\x00\x03\x00\x00\x00garbage", 15); // breaks off in the character
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // app starts and reads it.
    std::ofstream(SessionData::SessionPath(), std::ios::binary).write(garbage.data(), 15);
    m_Services.RestartUserData();
    StartApp();

    // The damaged file is moved to a name of its own rather than left in place, and the clean
    // start writes no new session until something is edited.
    EXPECT_FALSE(std::filesystem::exists(SessionData::SessionPath()));
    EXPECT_TRUE(std::filesystem::exists(SessionData::DamagedPathFor(SessionData::SessionPath())));
    ASSERT_EQ(m_App->Stage().Characters().size(), 1u);
    EXPECT_EQ(m_App->Stage().Characters()[0]->Decorations().size(), 2u) << "the default character";
    EXPECT_NE(dynamic_cast<DressMode*>(m_App->CurrentMode()), nullptr);
    m_App->Histories().CharacterDataBuffer().Record();
    RunFor(0.6);
    EXPECT_TRUE(SessionData::LoadFrom(SessionData::SessionPath())) << "the next edit starts a sound session";
}
