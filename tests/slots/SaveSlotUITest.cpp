/*
 * Drives a slot window built in code, with its grid of slots, and also the review prompt, the
 * share capture and the share preview. Tests fill slots with a record in the user data and a
 * thumbnail file, build the window, then call its click handlers or raise its buttons and step
 * frames. The grid reads thumbnails from a queue as frames pass, while new captures take several
 * frames and a writer thread, so the order of saving, opening and stepping decides what a check
 * can see. Questions need a dialog with the matching ID in the scene.
 */
#include "slots/SaveSlotUI.h"

#include "SlotsFixture.h"
#include "app/AppFrame.h"
#include "app/ReviewPrompt.h"
#include "platform/device/Share.h"
#include "platform/device/UrlOpener.h"
#include "platform/render/Camera.h"
#include "platform/render/PngCodec.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextureImage.h"
#include "slots/SaveManagementUI.h"
#include "slots/ShareCapture.h"
#include "slots/SharePreviewUI.h"
#include "slots/ThumbnailFile.h"
#include "support/FramePump.h"
#include "ui/DialogBox.h"
#include "ui/ErrorDialog.h"
#include "ui/LoadingIndicator.h"
#include "ui/LocalizedText.h"

#include <algorithm>

using namespace slots_test;
using platform::SceneObject;

namespace
{
// The using declarations make both handlers callable from a test, so a dialog can be answered
// without building any buttons for it.
class AnswerableDialog final : public DialogBox
{
public:
    using DialogBox::OnAccept;
    using DialogBox::OnCancel;
};

// A slot window as the scene builds one, reduced to what the grid and the window use: a template
// slot with save, load and edit buttons, a label and a 100 x 200 image, under a content object.
struct Window
{
    // Both pointers refer to components on scene objects that MakeWindow creates; this struct does
    // not destroy them.
    SaveManagementUI* Management = nullptr;
    SaveSlotUI* Grid = nullptr;
};

// Creates an object whose two anchors share one point, so it does not stretch with its parent and
// the size delta is its real size: a thumbnail made with {100, 200} is 100 x 200. A null parent
// makes a root object.
SceneObject& Rect(platform::Transform* parent, const std::string& name, glm::vec2 size = {100, 100})
{
    SceneObject& object = SceneObject::Create(name, parent);
    auto& rect = object.AddComponent<platform::RectTransform>();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetSizeDelta(size);
    return object;
}

// Builds a window around the given provider type and returns it closed. Without the edit button
// the grid's SlotEditButton stays null, which is how the photo window is built here.
template <class Provider> Window MakeWindow(bool withEdit = true)
{
    SceneObject& root = Rect(nullptr, "Window", {400, 800});
    // The root stays inactive while the parts are added, so no component becomes active with its
    // references still unset.
    root.SetActive(false);
    SceneObject& content = Rect(&root.GetTransform(), "Content", {400, 800});
    SceneObject& slot = Rect(&content.GetTransform(), "Slot");
    auto& save = Rect(&slot.GetTransform(), "SaveButton").AddComponent<platform::Button>();
    auto& load = Rect(&slot.GetTransform(), "LoadButton").AddComponent<platform::Button>();
    platform::Button* edit =
        withEdit ? &Rect(&slot.GetTransform(), "EditButton").AddComponent<platform::Button>() : nullptr;
    auto& label = Rect(&slot.GetTransform(), "Index").AddComponent<platform::Text>();
    auto& image = Rect(&slot.GetTransform(), "Thumbnail", {100, 200}).AddComponent<platform::TextureImage>();
    auto& preview = Rect(&root.GetTransform(), "Preview", {100, 200}).AddComponent<platform::TextureImage>();

    SceneObject& gridObject = Rect(&root.GetTransform(), "Grid");
    // The provider sits on the grid's own object and is added first. None of the fields set below
    // names it, so sharing the object is the one link made here between the two.
    gridObject.AddComponent<Provider>();
    auto& grid = gridObject.AddComponent<SaveSlotUI>();
    grid.Content = &content;
    grid.SlotTemplate = &slot;
    grid.SlotSaveButton = &save;
    grid.SlotLoadButton = &load;
    grid.SlotEditButton = edit;
    grid.SlotIndexText = &label;
    grid.SlotImage = &image;
    // The grid's question and the window's own reset get different IDs, 11 and 12, so a test can
    // supply and answer one dialog without touching the other.
    grid.ResetDialogID = 11;
    auto& window = root.AddComponent<SaveManagementUI>();
    window.PreviewImage = &preview;
    window.ResetDialogID = 12;
    // The window hides itself once activated, so callers receive it closed and have to call Open
    // before anything is read.
    root.SetActive(true);
    return {&window, &grid};
}

// Adds to the slots fixture what the window tests share: filled slots with small thumbnail files,
// access to a slot's picture, and a way to step frames until work on other threads has come back.
class SlotWindowTest : public SlotsTest
{
protected:
    // Gives the scene an indicator that could be shown, so that the opening test can tell that it
    // stays hidden.
    LoadingIndicator& m_Indicator = SceneObject::Create("LoadingIndicator").AddComponent<LoadingIndicator>();

    // Fills character slot `index` with the stage's character and writes a tiny thumbnail for it.
    void Fill(int32_t index, std::span<const uint8_t> thumbnail)
    {
        CharacterData record;
        // The record is a copy of the first character on the stage, so a slot filled this way
        // equals the work in progress until that character is changed. The stage must hold at
        // least one character.
        m_App->Stage().Characters().front()->CopyTo(record);
        UserData::Current().SetCharacter(index, record);
        std::ofstream(m_Characters->GetThumbnailPath(index), std::ios::binary)
            .write(reinterpret_cast<const char*>(thumbnail.data()),
                   static_cast<std::streamsize>(thumbnail.size()));
    }
    static std::vector<uint8_t> TinyThumbnail()
    {
        // 4 x 8 RGB24, the shape of a character thumbnail.
        const auto header = ThumbnailFile::Header(4, 8, 3);
        std::vector<uint8_t> file(header.begin(), header.end());
        // The pixels take 4 * 8 * 3 = 96 bytes of mid grey. With the 16 header bytes the file is
        // 112 bytes long, far smaller than a real capture, which lets a test tell the two apart by
        // size.
        file.resize(file.size() + 4 * 8 * 3, 0x80);
        return file;
    }
    static platform::TextureImage& Image(const Window& window, int32_t index)
    {
        // The index is zero-based and not checked here, so the grid must have made its slots
        // before this is called.
        return *window.Grid->Slots()[static_cast<size_t>(index)]->SlotImage;
    }
    // Frames until `done` or a generous limit; captures complete in frames, files on a thread.
    template <class Done> void FramesUntil(Done done)
    {
        // Reaching the limit does not fail the test, so callers check their condition again
        // afterwards. One test passes a condition that is never true just to let the frames run
        // out.
        test::FrameUntil([this] { Frame(); }, done);
    }
};
} // namespace

TEST_F(SlotWindowTest, OpeningReadsFilledSlotsInOrderWithinTheFramesBudgetWithoutAnIndicator)
{
    const std::vector<uint8_t> good = TinyThumbnail();
    // Keeps the 16 header bytes and drops all the pixels, so the file announces a picture that it
    // does not contain.
    const std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 16);
    Fill(0, good);
    Fill(5, headerOnly); // damaged: read in its turn, shows nothing, the queue goes on
    Fill(7, good);
    Window window = MakeWindow<CharacterSaveSlotProvider>();
    ASSERT_FALSE(window.Management->GetSceneObject().ActiveSelf()) << "built hidden";

    // With no budget one file a frame, oldest first; the window takes input all along.
    window.Grid->ThumbnailReadBudget = 0.0f;
    window.Management->Open({});
    EXPECT_EQ(window.Grid->LoadRequests(), (std::deque<int32_t>{0, 5, 7}));
    // Each frame takes one request off the front. Slot 5 uses up its frame like the others
    // although its file yields no picture, so a damaged file cannot hold up slot 7.
    const std::deque<int32_t> steps[] = {{5, 7}, {7}, {}};
    for (const std::deque<int32_t>& queued : steps)
    {
        Frame();
        EXPECT_EQ(window.Grid->LoadRequests(), queued);
        EXPECT_FALSE(m_Indicator.GetSceneObject().ActiveSelf());
    }
    EXPECT_NE(Image(window, 0).GetTexture(), nullptr);
    EXPECT_TRUE(Image(window, 0).GetSceneObject().ActiveSelf());
    EXPECT_EQ(Image(window, 5).GetTexture(), nullptr) << "a header-only file shows no picture";
    EXPECT_FALSE(Image(window, 5).GetSceneObject().ActiveSelf());
    EXPECT_EQ(fs::file_size(m_Characters->GetThumbnailPath(5)), 16u) << "and is left alone";
    ASSERT_NE(Image(window, 7).GetTexture(), nullptr);
    // A 4 x 8 picture in a 100 x 200 control: same aspect, the whole picture.
    const platform::Rect uv = Image(window, 7).UVRect();
    EXPECT_FLOAT_EQ(uv.Y, 0.0f);
    EXPECT_FLOAT_EQ(uv.Height, 1.0f);

    const auto& slots = window.Grid->Slots();
    ASSERT_EQ(slots.size(), 100u);
    // Labels count from one while indices count from zero, so index 99 reads "100".
    EXPECT_EQ(slots[0]->IndexText->GetText(), "1");
    EXPECT_EQ(slots[99]->IndexText->GetText(), "100");
    EXPECT_FALSE(slots[0]->Empty);
    // Slot 1 was not filled: it can be saved into, but there is nothing to load or edit.
    EXPECT_TRUE(slots[1]->LoadButton->Interactable == false && slots[1]->EditButton->Interactable == false);
    EXPECT_TRUE(slots[1]->SaveButton->Interactable);
    EXPECT_TRUE(slots[7]->LoadButton->Interactable && slots[7]->EditButton->Interactable);
}

TEST_F(SlotWindowTest, AFramesBudgetReadsManyAndThoseLeftWhenClosingAreReadAtTheNextOpening)
{
    for (int32_t i = 0; i < 100; ++i)
        Fill(i, TinyThumbnail());
    Window window = MakeWindow<CharacterSaveSlotProvider>();
    window.Grid->ThumbnailReadBudget = 60.0f; // a budget no loaded machine runs out of
    window.Management->Open({});
    Frame();
    EXPECT_TRUE(window.Grid->LoadRequests().empty()) << "all within one frame's budget";
    EXPECT_NE(Image(window, 99).GetTexture(), nullptr);

    window.Management->Close();
    // With no budget, the one frame after the next opening reads a single file, which leaves 99 of
    // the 100 requests when the window closes.
    window.Grid->ThumbnailReadBudget = 0.0f;
    window.Management->Open({});
    Frame();
    window.Management->Close();
    // These frames pass with the window closed; any read in them would bring the count below 99.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(window.Grid->LoadRequests().size(), 99u) << "a closed window reads nothing";
    window.Management->Open({});
    // Opening starts the queue over instead of adding to what was left, otherwise it would hold
    // 199 requests here.
    EXPECT_EQ(window.Grid->LoadRequests().size(), 100u) << "every filled slot again, none twice";
}

TEST_F(SlotWindowTest, SlotsAreMadeWhileTheWindowIsHiddenAndOpeningUsesThem)
{
    Fill(3, TinyThumbnail());
    Window window = MakeWindow<CharacterSaveSlotProvider>();
    const platform::Transform& content = window.Grid->Content->GetTransform();
    // The window has not been opened yet, so the slots found after this frame cannot be the work
    // of Open.
    Frame();
    ASSERT_FALSE(window.Management->GetSceneObject().ActiveSelf());
    ASSERT_EQ(window.Grid->Slots().size(), 100u) << "made in the frame after the window";
    EXPECT_EQ(content.ChildCount(), 101u) << "the template and its clones";
    EXPECT_EQ(window.Grid->Slots()[41]->IndexText->GetText(), "42");
    EXPECT_TRUE(window.Grid->LoadRequests().empty()) << "nothing is read before the window opens";

    window.Management->Open({});
    EXPECT_EQ(content.ChildCount(), 101u) << "opening makes no second set";
    EXPECT_EQ(window.Grid->LoadRequests(), (std::deque<int32_t>{3}));
    EXPECT_FALSE(window.Grid->Slots()[3]->Empty);
    Frame();
    EXPECT_NE(Image(window, 3).GetTexture(), nullptr);
    // The prebuilt slots' buttons reach the grid.
    int32_t loaded = -1;
    window.Grid->OnLoadButtonClick = [&](int32_t index) { loaded = index; };
    // Raising the button's own event, rather than calling the grid's click handler, shows that the
    // cloned button is connected and passes on its own index.
    window.Grid->Slots()[3]->LoadButton->Tapped.Raise();
    EXPECT_EQ(loaded, 3);
}

TEST_F(SlotWindowTest, ThumbnailFitKeepsTheWholeWidthAndCentresVertically)
{
    struct Case
    {
        // Both are width divided by height, so 0.5 is a shape twice as tall as it is wide. For the
        // tall picture in the square control, 0.5 / 1.0 gives a UV height of 0.5, and half of the
        // remaining 0.5 gives the offset 0.25.
        float Image, Control;
        platform::Rect Expected;
    };
    const Case cases[] = {
        {0.5f, 0.5f, {0, 0, 1, 1}},        // same shape
        {1.0f, 0.5f, {0, -0.25f, 1, 2}},   // square picture in a tall control: bands above and below
        {0.5f, 1.0f, {0, 0.25f, 1, 0.5f}}, // tall picture in a square control: middle half
    };
    for (const Case& c : cases)
    {
        const platform::Rect uv = slots::FitThumbnailUV(c.Image, c.Control);
        EXPECT_FLOAT_EQ(uv.Y, c.Expected.Y) << c.Image << " in " << c.Control;
        EXPECT_FLOAT_EQ(uv.Height, c.Expected.Height) << c.Image << " in " << c.Control;
        EXPECT_FLOAT_EQ(uv.Width, 1.0f);
    }
}

TEST_F(SlotWindowTest, ThePhotoGridShowsItsOwnCountOfTheSlotsEveryGridBuilds)
{
    m_Stage.Data.MaxPhotoSlots = 50;
    Window window = MakeWindow<PhotoSaveSlotProvider>(false);
    window.Management->Open({});
    const auto& slots = window.Grid->Slots();
    ASSERT_EQ(slots.size(), 100u);
    const auto shown = std::count_if(slots.begin(), slots.end(),
                                     [](const auto& slot) { return slot->GetSceneObject().ActiveSelf(); });
    // All 100 slots exist whatever the configured count is; those from index 50 on are merely
    // inactive.
    EXPECT_EQ(shown, 50);
    EXPECT_TRUE(slots[49]->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(slots[50]->GetSceneObject().ActiveSelf());

    // More slots configured than built: the grid shows what it has and addresses nothing beyond.
    m_Stage.Data.MaxPhotoSlots = 150;
    // The changed count is applied by this reload, with no new window. At 150 the grid must stop
    // at index 99, the last slot it has.
    window.Grid->ReloadThumbnails();
    EXPECT_TRUE(slots[99]->GetSceneObject().ActiveSelf());
}

TEST_F(SlotWindowTest, SavingQueuesTheSlotsThumbnailOnceAndReadsTheNewFile)
{
    const std::vector<uint8_t> good = TinyThumbnail();
    for (int32_t i = 0; i < 60; ++i)
        Fill(i, good);
    Window window = MakeWindow<CharacterSaveSlotProvider>();
    window.Grid->ThumbnailReadBudget = 0.0f;
    window.Management->Open({});
    // Slot 59 waits at the end of the queue while its new thumbnail is captured and written.
    window.Grid->OnSaveClick(59);
    const fs::path path = m_Characters->GetThumbnailPath(59);
    // This refers to the grid's live queue, so every check below sees its current state.
    const std::deque<int32_t>& queue = window.Grid->LoadRequests();
    // The capture needs frames, the file only the writer thread: once the capture is long done,
    // stop stepping frames, so a slow disk cannot drain the queue before the file is there.
    for (int i = 0; i < 20000 && fs::file_size(path) == good.size(); ++i)
    {
        // With no budget each frame takes one entry, so stepping stops after at most 50 frames,
        // when 10 of the 60 are left. From then on the loop just sleeps, for about ten seconds in
        // all at 20000 turns of 500 microseconds.
        if (queue.size() > 10)
            Frame();
        usleep(500);
    }
    // The loop leaves at least ten entries, so these two frames cannot reach slot 59 at the end of
    // the queue.
    Frame(), Frame(); // the writer's completion arrives on the frame thread
    ASSERT_FALSE(queue.empty()) << "the test needs slot 59 still queued";
    // The finished thumbnail asks for slot 59 while its first request is still waiting; the two
    // have to become one entry.
    EXPECT_EQ(std::count(queue.begin(), queue.end(), 59), 1);

    // A slot read already is queued again for its new picture, once, and reads as 256 x 512.
    window.Grid->OnSaveClick(0);
    // Slot 0 was at the front and has long been read, so its return to the queue shows that the
    // new thumbnail was reported as written.
    FramesUntil([&] { return std::count(queue.begin(), queue.end(), 0) == 1; });
    EXPECT_EQ(std::count(queue.begin(), queue.end(), 0), 1);
    FramesUntil([&] { return queue.empty(); });
    ASSERT_NE(Image(window, 0).GetTexture(), nullptr);
    // The file written by Fill is 4 pixels wide, so a width of 256 proves that the picture comes
    // from the new capture.
    EXPECT_EQ(Image(window, 0).GetTexture()->Width(), 256);
}

TEST_F(SlotWindowTest, TheReviewPromptComesAfterTheFirstTwentiethAndFortiethVisitWithASave)
{
    auto& dialog = SceneObject::Create("ReviewDialog").AddComponent<AnswerableDialog>();
    dialog.ID = ReviewPrompt::DialogID;
    SceneObject::Create("Tutorial").AddComponent<AnswerableDialog>(); // ID 0 must never open
    Window window = MakeWindow<CharacterSaveSlotProvider>();
    Frame();
    std::vector<int> prompted;
    for (int visit = 1; visit <= 41; ++visit)
    {
        // Entering the mode begins a visit and closing the window ends it; the prompt is looked
        // for right after the close.
        m_App->SetMode<CharacterSaveLoadMode>();
        window.Grid->OnSaveClick(visit % 3);
        window.Grid->OnSaveClick(visit % 3 + 1); // a second save in one visit counts once
        window.Management->Close();
        if (dialog.IsShown())
        {
            prompted.push_back(visit);
            // The prompt has to be dismissed, or the next visits would find it still shown and be
            // recorded as well.
            dialog.OnCancel();
        }
        // Looks through every dialog in the scene, so a prompt that opened the wrong one, such as
        // the dialog with the default ID, is caught on the visit where it happens.
        for (DialogBox* other : InstanceList<DialogBox>::All())
            EXPECT_FALSE(other != &dialog && other->IsShown()) << "visit " << visit;
    }
    // A visit without a save does not count.
    m_App->SetMode<CharacterSaveLoadMode>();
    window.Management->Close();
    EXPECT_EQ(prompted, (std::vector<int>{1, 20, 40}));
    // The counter follows visits, not saves: 41 visits with two saves each make 41 rather than 82,
    // and the last visit, without a save, adds nothing.
    EXPECT_EQ(UserData::Current().ReviewCondition, 41);
    EXPECT_NE(dynamic_cast<DressMode*>(m_App->CurrentMode()), nullptr) << "closing goes back to dressing";
    FramesUntil([] { return false; }); // let the thumbnail writes finish before the folder goes
}

TEST_F(SlotWindowTest, AcceptingTheReviewWithDamagedUserDataWritesNothing)
{
    const std::vector<uint8_t> damaged = {3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    std::ofstream(UserData::UserDataPath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    // The damaged file has to be on disk before the restart, since that is when it is read and the
    // error is set.
    m_Services.RestartUserData();
    ASSERT_TRUE(UserData::Current().HasError());
    std::vector<std::string> opened;
    // The lambda notes the URL and then returns true, the value after the comma, so the opening
    // counts as a success.
    const platform::ServiceRegistration urlHandler =
        platform::RegisterUrlHandler([&](const std::string& url) { return opened.push_back(url), true; });
    m_Stage.Data.AndroidReviewURL = "https://example.com/review";
    m_App->OpenReviewURL();
    EXPECT_EQ(opened.size(), 1u) << "the page still opens";
    EXPECT_EQ(Slurp(UserData::UserDataPath()), damaged) << "the damaged file is kept for the user";
}

TEST_F(SlotWindowTest, EditAndResetAskFirstAndDoNothingWithoutTheirDialog)
{
    Fill(3, TinyThumbnail());
    Window window = MakeWindow<CharacterSaveSlotProvider>();
    m_App->SetMode<CharacterSaveLoadMode>();
    // Brings the history to two entries, so that the single entry after the accepted edit shows a
    // new history and not an untouched one.
    m_App->Histories().CharacterDataBuffer().Record();
    ASSERT_EQ(m_App->Histories().CharacterDataBuffer().Size(), 2);

    window.Grid->OnEditClick(3); // no dialog with its ID
    window.Management->Reset();
    EXPECT_NE(dynamic_cast<CharacterSaveLoadMode*>(m_App->CurrentMode()), nullptr);

    auto& edit = SceneObject::Create("EditDialog").AddComponent<AnswerableDialog>();
    // The edit question is found through the grid's ResetDialogID, while Reset on the window uses
    // the window's own field of the same name.
    edit.ID = window.Grid->ResetDialogID;
    auto& reset = SceneObject::Create("ResetDialog").AddComponent<AnswerableDialog>();
    reset.ID = window.Management->ResetDialogID;
    Frame();
    window.Grid->OnEditClick(3);
    ASSERT_TRUE(edit.IsShown());
    edit.OnCancel();
    EXPECT_NE(dynamic_cast<CharacterSaveLoadMode*>(m_App->CurrentMode()), nullptr) << "no: nothing";
    window.Grid->OnEditClick(3);
    edit.OnAccept();
    EXPECT_NE(dynamic_cast<DressMode*>(m_App->CurrentMode()), nullptr);
    EXPECT_FALSE(window.Management->GetSceneObject().ActiveSelf()) << "the window goes with its mode";
    EXPECT_EQ(m_App->Histories().CharacterDataBuffer().Size(), 1) << "the slot's record starts a new history";

    // Accepting the edit switched to dressing and hid the window, so the mode is entered again
    // before the reset is tried.
    m_App->SetMode<CharacterSaveLoadMode>();
    window.Management->Reset();
    ASSERT_TRUE(reset.IsShown());
    reset.OnAccept();
    // Accepting marks the preview as out of date, and the refresh follows in a later frame, so the
    // flag must still be set here.
    EXPECT_TRUE(window.Management->PreviewNeedsUpdate());
    FramesUntil([&] { return !window.Management->PreviewNeedsUpdate(); });
    EXPECT_FALSE(window.Management->PreviewNeedsUpdate()) << "refreshed once no character loads";
}

TEST_F(SlotWindowTest, ThePreviewTargetLivesWhileTheWindowIsShown)
{
    Window window = MakeWindow<CharacterSaveSlotProvider>();
    window.Management->Open({});
    Frame();
    const auto target = window.Management->PreviewTarget();
    ASSERT_NE(target, nullptr);
    // The target has the size the character provider captures at, 256 x 512, and not the 100 x 200
    // of the control that shows it.
    EXPECT_EQ(target->Width(), 256);
    EXPECT_EQ(target->Height(), 512);
    EXPECT_EQ(window.Management->PreviewImage->GetTexture(), target);
    int closed = 0;
    window.Management->OnClose = [&] { ++closed; };
    window.Management->Close();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(window.Management->PreviewTarget(), nullptr) << "handed back when hidden";
    EXPECT_EQ(window.Management->PreviewImage->GetTexture(), nullptr);
    // A closed window can still be found. The lookup goes by provider type, so with no photo
    // window in the scene the second one gives null.
    EXPECT_EQ(SaveManagementUI::Find<CharacterSaveSlotProvider>(), window.Management);
    EXPECT_EQ(SaveManagementUI::Find<PhotoSaveSlotProvider>(), nullptr);
}

TEST_F(SlotWindowTest, AShareWritesTheDownscaledPictureWithItsTitleAndOffersToOpenIt)
{
    const fs::path shares = m_Dir / "shares";
    const platform::ServiceRegistration shareFolder = platform::OverrideShareFolder(shares);
    SceneObject& noticeObject = SceneObject::Create("ShareNotice");
    auto& notice = noticeObject.AddComponent<ShareNoticeDialog>();
    notice.Yes = &SceneObject::Create("Open", &noticeObject.GetTransform()).AddComponent<platform::Button>();
    SceneObject::Create("Share").AddComponent<ShareCapture>();
    Frame();

    ShareRequest request;
    // The capture is twice the share size in both directions, 1280 to 640 and 1790 to 895, in step
    // with the render scale of 2, so the saved picture is scaled down by half.
    request.CaptureWidth = 1280;
    request.CaptureHeight = 1790;
    request.RenderScale = 2.0f;
    request.OrthographicSizeOffset = -150.0f;
    request.ShareWidth = 640;
    request.ShareHeight = 895;
    request.Text = "Made with Paperdoll";
    ASSERT_TRUE(SceneShare::Current().Request(request));
    FramesUntil([&] { return notice.IsShown(); });
    ASSERT_TRUE(notice.IsShown());
    const fs::path path = notice.SharedPath();
    ASSERT_EQ(path.parent_path(), shares);
    EXPECT_EQ(path.extension(), ".png");
    const std::vector<uint8_t> file = Slurp(path);
    platform::png::Image image;
    ASSERT_TRUE(platform::png::Decode(file, image));
    EXPECT_EQ(image.Width, 640);
    EXPECT_EQ(image.Height, 895);
    const std::string bytes(file.begin(), file.end());
    // The search runs over the raw bytes of the file, so the text has to be stored uncompressed; a
    // compressed text chunk would not be found.
    EXPECT_NE(bytes.find("Made with Paperdoll"), std::string::npos) << "title and text travel in the file";

    std::vector<std::string> opened;
    const platform::ServiceRegistration urlHandler =
        platform::RegisterUrlHandler([&](const std::string& what) { return opened.push_back(what), true; });
    notice.Yes->Tapped.Raise();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_FALSE(notice.IsShown());

    // With no viewer to open it, the user is told where the picture is.
    SceneObject& errorObject = SceneObject::Create("ErrorDialog");
    auto& error = errorObject.AddComponent<ErrorDialog>();
    error.Text = &SceneObject::Create("Text", &errorObject.GetTransform()).AddComponent<LocalizedText>();
    error.ErrorCode =
        &SceneObject::Create("Code", &errorObject.GetTransform()).AddComponent<platform::Text>();
    Frame();
    // The first press closed the notice, so the same result is shown again by hand instead of
    // making a second capture.
    notice.ShowResult({true, path, {}});
    // The first handler is still registered at this point, so this case relies on the later
    // registration being the one that is asked.
    const platform::ServiceRegistration failingUrlHandler =
        platform::RegisterUrlHandler([](const std::string&) { return false; });
    notice.Yes->Tapped.Raise();
    ASSERT_TRUE(error.IsShown()) << "a failed open says so";
    EXPECT_EQ(error.Text->StringReference().Entry(), "SharedNotOpened");
    // The error code field carries the path, so the user can find the picture without a viewer.
    EXPECT_EQ(error.ErrorCode->GetText(), path.string());
}

TEST_F(SlotWindowTest, SharePreviewStartsHiddenTakesTheBackgroundWhenShownAndSharesOncePerPress)
{
    platform::Camera& main = SceneObject::Create("Main Camera").AddComponent<platform::Camera>();
    main.SetMainCamera(true);
    SceneObject& root = Rect(nullptr, "Preview");
    auto& preview = root.AddComponent<SharePreviewUI>();
    SceneObject& panel = Rect(&root.GetTransform(), "Panel");
    preview.PreviewUIRoot = &panel;
    preview.PreviewImage = &Rect(&panel.GetTransform(), "Image").AddComponent<platform::TextureImage>();
    preview.Background = &Rect(&panel.GetTransform(), "Background").AddComponent<platform::Image>();
    preview.ShareButton = &Rect(&panel.GetTransform(), "Share").AddComponent<platform::Button>();
    preview.PreviewCamera = &SceneObject::Create("PreviewCamera").AddComponent<platform::Camera>();
    int shared = 0;
    preview.Initialize(
        640, 895, {0, 0}, 1, 2.0f, {}, [&] { ++shared; }, -150.0f);
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_FALSE(preview.PreviewCamera->GetSceneObject().ActiveSelf());
    ASSERT_NE(preview.PreviewTexture(), nullptr);
    EXPECT_EQ(preview.PreviewImage->GetTexture(), preview.PreviewTexture());
    // Half of 895 is 447.5, halved again for the scale of 2 it is 223.75, and the offset of -150
    // leaves 73.75.
    EXPECT_FLOAT_EQ(preview.PreviewCamera->OrthographicSize(), 895.0f / 2.0f * 0.5f - 150.0f);

    // The colour is set after Initialize, so the preview can have picked it up only when it was
    // shown. Its alpha of 0.5 must not carry over: the preview camera is expected to clear with an
    // alpha of 1.
    main.SetBackgroundColor({0.2f, 0.4f, 0.6f, 0.5f});
    preview.ShowOrHide(true);
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_FLOAT_EQ(preview.Background->GetColor().B, 0.6f);
    EXPECT_FLOAT_EQ(preview.PreviewCamera->BackgroundColor().A, 1.0f);
    preview.ShareButton->Tapped.Raise();
    EXPECT_EQ(shared, 1);
}

TEST_F(SlotWindowTest, OnlySlotsNearTheViewStayActiveAsTheContentScrolls)
{
    Window window = MakeWindow<CharacterSaveSlotProvider>();
    SceneObject& viewport = Rect(&window.Management->GetTransform(), "Viewport", {400, 400});
    // The viewport is set before opening; the other windows in these tests are built without one.
    window.Grid->Viewport = viewport.GetComponent<platform::RectTransform>();
    window.Management->Open({});
    auto* content = window.Grid->Content->GetComponent<platform::RectTransform>();
    auto* far = window.Grid->Slots()[50]->GetSceneObject().GetComponent<platform::RectTransform>();
    far->SetAnchoredPosition({0, -5000}); // three views and more below
    content->SetAnchoredPosition({0, 1});
    Frame();
    EXPECT_FALSE(far->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(window.Grid->Slots()[0]->GetSceneObject().ActiveSelf());
    // Moving the content up by 5000 cancels the slot's own -5000 and brings it into view, while
    // slot 0 leaves by the same distance.
    content->SetAnchoredPosition({0, 5000}); // scrolled down to it
    Frame();
    EXPECT_TRUE(far->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(window.Grid->Slots()[0]->GetSceneObject().ActiveSelf());
}

TEST_F(SlotWindowTest, SaveOverAndLoadAskOnlyWhenTheyWouldLoseWork)
{
    Fill(3, TinyThumbnail()); // slot 3 holds the work in progress as it is
    Window window = MakeWindow<CharacterSaveSlotProvider>();
    // Two different IDs let the checks tell which of the questions was asked.
    window.Grid->OverwriteDialogID = 21;
    window.Grid->LoadDialogID = 22;
    auto& overwrite = SceneObject::Create("OverwriteDialog").AddComponent<AnswerableDialog>();
    overwrite.ID = 21;
    auto& load = SceneObject::Create("LoadDialog").AddComponent<AnswerableDialog>();
    load.ID = 22;
    window.Management->Open({});
    Frame();
    Character& work = *m_App->Stage().Characters().front();

    // Nothing would be lost: saving the same work again, or loading while a slot keeps the work.
    window.Grid->OnSaveClick(3);
    EXPECT_FALSE(overwrite.IsShown());
    window.Grid->OnLoadClick(3);
    EXPECT_FALSE(load.IsShown());

    // Other work over a filled slot: asked; No keeps the slot, Yes replaces it.
    work.SetFlip(!work.GetFlip());
    window.Grid->OnSaveClick(3);
    ASSERT_TRUE(overwrite.IsShown());
    overwrite.OnCancel();
    EXPECT_NE(UserData::Current().GetCharacter(3).Flip, work.GetFlip()) << "no: the slot is kept";
    window.Grid->OnSaveClick(4); // an empty slot takes it without a question
    EXPECT_FALSE(overwrite.IsShown());
    EXPECT_EQ(UserData::Current().GetCharacter(4).Flip, work.GetFlip());

    // Work that is in no slot: a load asks first, and only Yes replaces the work.
    work.SetScale(work.GetScale() * 1.5f);
    window.Grid->OnLoadClick(3);
    ASSERT_TRUE(load.IsShown());
    load.OnCancel();
    // Compares addresses, so an equal character put in place of the old one would not pass.
    EXPECT_EQ(m_App->Stage().Characters().front(), &work) << "no: the work stays";
    window.Grid->OnLoadClick(3);
    load.OnAccept();
    ASSERT_FALSE(m_App->Stage().Characters().empty());
    CharacterData loaded;
    // The character is fetched from the stage again rather than read through the earlier
    // reference, because the accepted load may have replaced it.
    m_App->Stage().Characters().front()->CopyTo(loaded);
    EXPECT_EQ(loaded, UserData::Current().GetCharacter(3));
}

TEST_F(SlotWindowTest, DeleteAsksThenEmptiesTheSlotForGoodEvenWithItsThumbnailStillBeingWritten)
{
    Fill(2, TinyThumbnail());
    Fill(5, TinyThumbnail());
    Window window = MakeWindow<CharacterSaveSlotProvider>();
    window.Grid->DeleteDialogID = 23;
    window.Management->Open({});
    // Lets the opening's thumbnail reads finish first, so none of them is pending when the slots
    // are deleted.
    FramesUntil([&] { return !window.Grid->IsLoading(); });
    const fs::path thumbnail = m_Characters->GetThumbnailPath(2);

    window.Grid->OnDeleteClick(2); // without its dialog nothing is deleted
    EXPECT_FALSE(m_Characters->IsSlotEmpty(2));
    auto& confirm = SceneObject::Create("DeleteDialog").AddComponent<AnswerableDialog>();
    confirm.ID = 23;
    Frame();
    window.Grid->OnDeleteClick(2);
    ASSERT_TRUE(confirm.IsShown());
    confirm.OnCancel();
    EXPECT_FALSE(m_Characters->IsSlotEmpty(2)) << "no: kept";
    EXPECT_TRUE(fs::exists(thumbnail));

    window.Grid->OnDeleteClick(2);
    confirm.OnAccept();
    EXPECT_TRUE(m_Characters->IsSlotEmpty(2));
    EXPECT_FALSE(fs::exists(thumbnail));
    // A separate object loaded from the file shows what reached the disk, which the live user data
    // could not prove. Slot 5 must still be valid in it, so the delete touched one record and not
    // its neighbours.
    UserData stored;
    stored.Setup(100, 100);
    stored.LoadFrom(UserData::UserDataPath());
    EXPECT_FALSE(stored.IsCharacterValid(2)) << "the user data file was written";
    EXPECT_TRUE(stored.IsCharacterValid(5));
    const SaveSlotUI::SaveSlot& slot = *window.Grid->Slots()[2];
    EXPECT_TRUE(slot.Empty);
    EXPECT_FALSE(slot.LoadButton->Interactable);
    EXPECT_FALSE(Image(window, 2).GetSceneObject().ActiveSelf()) << "its picture went";

    // Saved and deleted before the capture is back: the late thumbnail does not bring it back.
    const fs::path late = m_Characters->GetThumbnailPath(5);
    // The work still equals the record in slot 5, so this save replaces nothing different; the
    // delete follows at once, with no frame in between for the capture to finish.
    window.Grid->OnSaveClick(5);
    window.Grid->OnDeleteClick(5);
    confirm.OnAccept();
    // The old thumbnail goes as soon as the delete is accepted, so a file seen at this path later
    // comes from the capture under way.
    ASSERT_FALSE(fs::exists(late));
    // The write comes later on its own thread, the removal in a frame after it.
    bool written = false;
    FramesUntil(
        [&]
        {
            written = written || fs::exists(late);
            return written && !fs::exists(late);
        });
    // If the file came and went between two looks, the wait above runs to its limit and this check
    // still decides the outcome.
    EXPECT_FALSE(fs::exists(late));
    EXPECT_TRUE(m_Characters->IsSlotEmpty(5));
    EXPECT_TRUE(window.Grid->Slots()[5]->Empty);
}
