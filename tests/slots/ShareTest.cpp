// Shared pictures: the size and background options of the export, the recipe in every variant,
// and reopening a picture as an undoable edit, with a notice for every file that cannot be.

#include "platform/device/Share.h"

#include "SlotsFixture.h"
#include "app/AppMode.h"
#include "platform/device/FileOpenRequests.h"
#include "platform/render/PngCodec.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextureImage.h"
#include "slots/ShareCapture.h"
#include "slots/ShareOpener.h"
#include "slots/SharePreviewUI.h"
#include "support/FramePump.h"
#include "ui/LocalizedText.h"

#include <cmath>
#include <fmt/format.h>
#include <sys/stat.h>

using namespace slots_test;
using platform::SceneObject;
using Failure = ShareRecipe::Failure;

namespace
{
// Overrides nothing: it is registered as PhotoMode's screen so that the tests can enter that mode
// without the real one.
class NullScreen final : public ModeScreen
{
};

// Puts one known figure on the stage in dress mode and sends shares to a folder under the test's
// directory. Tests go through Share(), which captures, steps frames until the notice appears and
// returns the written file, or read the current edit with Edited(). The two notice dialogs are
// what the code under test reports through: m_Notice for a finished share, m_OpenNotice for a
// picture that could not be opened completely.
class ShareTest : public SlotsTest
{
protected:
    // Built from the base class's m_Dir, which is constructed before any member here.
    fs::path m_Shares = m_Dir / "shares";
    platform::ServiceRegistration m_ShareFolder;
    ShareNoticeDialog* m_Notice = nullptr;
    OpenNoticeDialog* m_OpenNotice = nullptr;
    NullScreen m_PhotoScreen;
    // Declared after the screen it registers: members are built in this order and destroyed in
    // reverse, so the registration goes before the screen does.
    platform::ServiceRegistration m_PhotoScreenRegistration = ModeScreen::Register<PhotoMode>(m_PhotoScreen);

    ShareTest()
    {
        m_ShareFolder = platform::OverrideShareFolder(m_Shares);
        m_Notice = &SceneObject::Create("ShareNotice").AddComponent<ShareNoticeDialog>();
        m_OpenNotice = &SceneObject::Create("OpenNotice").AddComponent<OpenNoticeDialog>();
        m_App->Stage().SelectionFrame =
            &SceneObject::Create("SelectionFrame").AddComponent<platform::SpriteDrawer>();
        // The history is given the figure before dress mode starts, so Edited() finds a character
        // on the stage from the first frame.
        m_App->Histories().ClearCharacterDataBuffer(Figure());
        m_App->SetMode<DressMode>();
        Frame();
    }

    // The fixture's 10 x 20 shirt, six times its size from the origin up and to the right: it
    // covers the picture's upper right quarter and leaves its corners to the background.
    static CharacterData Figure(const std::string& hair = "Brown")
    {
        CharacterData character = CharacterData::CreateEmpty();
        character.HairColor = hair;
        character.SkinColor = "Fair";
        // The 10 x 20 shirt becomes 60 x 120: as wide as the half of the picture right of the
        // origin (120 / 2), and taller than the 100 pixels above it, so the top edge cuts it off.
        character.Scale = 6.0f;
        character.Decorations = {{"shirt", 0, false}};
        return character;
    }
    // A pixel of the figure in the x1 picture (120 x 200, the origin at its centre).
    static constexpr int FigureX = 90, FigureY = 50;

    // What the dress screen asks for, at a small share size: 120 x 200 rendered at twice that.
    static ShareRequest CharacterRequest(const CharacterData& record)
    {
        ShareRequest request;
        request.CaptureWidth = 240;
        request.CaptureHeight = 400;
        request.RenderScale = 2.0f;
        request.ShareWidth = 120;
        request.ShareHeight = 200;
        // The recipe comes from the record passed in, while the pixels come from the stage. A test
        // can therefore share a record that differs from the current edit.
        request.Recipe = ShareRecipe::Of(record);
        request.TransparentAllowed = true;
        return request;
    }

    CharacterData Edited() const
    {
        // Reads the stage and not the history, so a comparison proves that a change reached what
        // is shown. The stage must hold at least one character, since front() of an empty list is
        // undefined.
        CharacterData record;
        m_App->Stage().Characters().front()->CopyTo(record);
        return record;
    }

    // Captures complete in frames, the file on the share thread: frames until the notice shows, or
    // a generous limit.
    void WaitForNotice()
    {
        // The wait also ends at its limit, so a caller that needs the notice has to check
        // IsShown() afterwards.
        test::FrameUntil([this] { Frame(); }, [this] { return m_Notice->IsShown(); });
    }

    // Shares with `options` and returns the file written.
    fs::path Share(const ShareRequest& request, ShareCapture::Options options)
    {
        // A notice left from an earlier share would end the wait at once and return that share's
        // path.
        m_Notice->GetSceneObject().SetActive(false);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(ShareCapture::Capture(request, options));
        WaitForNotice();
        EXPECT_TRUE(m_Notice->IsShown());
        return m_Notice->SharedPath();
    }

    static platform::png::Image Load(const fs::path& path)
    {
        platform::png::Image image;
        std::ifstream in(path, std::ios::binary);
        // The empty braces are the end-of-stream iterator, so the whole file is read. A file that
        // cannot be opened gives no bytes, and the decode check then fails with its path.
        const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
        EXPECT_TRUE(platform::png::Decode(file, image)) << path;
        return image;
    }

    static const uint8_t* Pixel(const platform::png::Image& image, int x, int y)
    {
        // Four bytes per pixel, row 0 at the top: (90, 50) in a picture 120 wide is (50 * 120 +
        // 90) * 4 = 24360. The cast makes the product size_t. Nothing checks the range, and the
        // pointer is valid only as long as the image.
        return &image.Rgba[(static_cast<size_t>(y) * image.Width + x) * 4];
    }
};
} // namespace

TEST_F(ShareTest, TwiceTheSizeIsTheSamePictureWithTwiceThePixelsAndEveryVariantCarriesTheRecipe)
{
    const CharacterData record = Edited();
    const ShareRequest request = CharacterRequest(record);
    // The options are the scale and then whether the background is left out. All three shares use
    // one request, so the scale is the only difference between them.
    const platform::png::Image one = Load(Share(request, {1, false}));
    const platform::png::Image two = Load(Share(request, {2, false}));
    const fs::path fourPath = Share(request, {4, false});
    ASSERT_EQ(one.Width, 120);
    ASSERT_EQ(one.Height, 200);
    ASSERT_EQ(two.Width, 240);
    ASSERT_EQ(two.Height, 400);
    EXPECT_EQ(Load(fourPath).Width, 480);

    // The x2 picture scaled down by averaging 2 x 2 blocks matches the x1 picture.
    double error = 0.0;
    for (int y = 0; y < one.Height; ++y)
        for (int x = 0; x < one.Width; ++x)
            for (int c = 0; c < 3; ++c)
            {
                // Pixel (x, y) of the x1 picture corresponds to the block from (2x, 2y) to (2x +
                // 1, 2y + 1) of the x2 picture. Dividing by 4.0 keeps the fraction, which an
                // integer division would drop.
                const int sum = Pixel(two, 2 * x, 2 * y)[c] + Pixel(two, 2 * x + 1, 2 * y)[c] +
                                Pixel(two, 2 * x, 2 * y + 1)[c] + Pixel(two, 2 * x + 1, 2 * y + 1)[c];
                error += std::abs(sum / 4.0 - Pixel(one, x, y)[c]);
            }
    // The mean runs over 120 * 200 * 3 = 72000 values, so single pixels along the figure's edges
    // may differ more, while a shifted or differently framed picture would raise the whole sum.
    EXPECT_LT(error / (one.Width * one.Height * 3), 2.0) << "mean difference per channel";
    // Two empty pictures would also match each other, so the figure itself is checked too.
    EXPECT_GT(Pixel(one, FigureX, FigureY)[0], 150) << "the figure is there";

    // Compared as bytes, so any field that the recipe stores and a variant changed would show up.
    // The loop takes its files from the folder rather than from the returned paths.
    const std::vector<uint8_t> expected = ShareRecipe::Of(record).Bytes();
    for (const fs::path& path : fs::directory_iterator(m_Shares))
    {
        const ShareRecipeReadResult read = ShareRecipe::FromFile(path);
        ASSERT_TRUE(read.Recipe) << path << ": " << read.Detail;
        EXPECT_EQ(read.Recipe->Bytes(), expected) << path;
    }
}

TEST_F(ShareTest, ATransparentCharacterLeavesTheBackgroundOutAndAPhotoKeepsIt)
{
    ShareRequest request = CharacterRequest(Edited());
    // (0, 0) is the upper left corner and the last pixel the lower right one; the figure, in the
    // upper right quarter, touches neither.
    const platform::png::Image clear = Load(Share(request, {1, true}));
    EXPECT_EQ(Pixel(clear, 0, 0)[3], 0) << "corner";
    EXPECT_EQ(Pixel(clear, clear.Width - 1, clear.Height - 1)[3], 0) << "corner";
    EXPECT_EQ(Pixel(clear, FigureX, FigureY)[3], 255) << "figure";

    request.TransparentAllowed = false; // a photo
    // Transparency is still asked for here. The request's TransparentAllowed overrules the option,
    // so the corner stays opaque.
    const platform::png::Image opaque = Load(Share(request, {2, true}));
    EXPECT_EQ(Pixel(opaque, 0, 0)[3], 255);
}

TEST_F(ShareTest, ThePreviewSharesWithTheChosenOptionsAndKeepsThemForTheNextShare)
{
    SceneObject& root = SceneObject::Create("Preview");
    auto& preview = root.AddComponent<SharePreviewUI>();
    preview.PreviewUIRoot = &root;
    preview.PreviewImage =
        &SceneObject::Create("Image", &root.GetTransform()).AddComponent<platform::TextureImage>();
    preview.PreviewCamera = &SceneObject::Create("PreviewCamera").AddComponent<platform::Camera>();
    // Each size button gets a graphic, whose colour marks the choice, and a child label, which the
    // check below finds through GetComponentInChildren.
    for (size_t i = 0; i < preview.ShareScaleButtons.size(); ++i)
    {
        SceneObject& button = SceneObject::Create("Scale", &root.GetTransform());
        button.AddComponent<platform::Button>().TargetGraphic = &button.AddComponent<platform::Image>();
        SceneObject::Create("Label", &button.GetTransform()).AddComponent<LocalizedText>();
        preview.ShareScaleButtons[i] = button.GetComponent<platform::Button>();
    }
    SceneObject& toggle = SceneObject::Create("Transparent", &root.GetTransform());
    toggle.AddComponent<platform::Button>().TargetGraphic = &toggle.AddComponent<platform::Image>();
    preview.ShareTransparentToggle = toggle.GetComponent<platform::Button>();
    preview.ShareButton =
        &SceneObject::Create("Share", &root.GetTransform()).AddComponent<platform::Button>();
    SceneObject& object = SceneObject::Create("ShareCapture");
    // Kept inactive until Preview is assigned, so that the component does not become active
    // without its preview.
    object.SetActive(false);
    auto& share = object.AddComponent<ShareCapture>();
    share.Preview = &preview;
    object.SetActive(true);
    Frame();

    // Goes through the current SceneShare and not through ShareCapture::Capture, so this covers
    // the way from a screen's request to the opened preview.
    ASSERT_TRUE(SceneShare::Current().Request(CharacterRequest(Edited())));
    EXPECT_TRUE(root.ActiveSelf());
    EXPECT_EQ(preview.PreviewTexture()->Width(), 120) << "previewed at the share size";
    // Taken from the texture instead of assuming 200, since the labels are expected to follow the
    // previewed height. For x2 the label reads 240 by twice this height.
    const int height = preview.PreviewTexture()->Height();
    for (size_t i = 0; i < preview.ShareScaleButtons.size(); ++i)
    {
        const int scale = SharePreviewUI::Scales[i];
        EXPECT_EQ(
            preview.ShareScaleButtons[i]->GetSceneObject().GetComponentInChildren<LocalizedText>()->GetText(),
            fmt::format("×{}\n{} × {}", scale, 120 * scale, height * scale))
            << "each size names the pixels it makes";
    }
    preview.ShareScaleButtons[1]->Tapped.Raise(); // x2
    preview.ShareTransparentToggle->Tapped.Raise();
    EXPECT_TRUE(toggle.ActiveSelf());
    preview.ShareButton->Tapped.Raise();
    // The preview closes as soon as the share button is tapped; the capture and the file follow in
    // later frames, which is why the wait comes after these checks.
    EXPECT_FALSE(root.ActiveSelf());
    EXPECT_FALSE(share.IsPreviewing());
    WaitForNotice();
    const platform::png::Image picture = Load(m_Notice->SharedPath());
    EXPECT_EQ(picture.Width, 240);
    EXPECT_EQ(Pixel(picture, 0, 0)[3], 0);

    // The next share (a photo: no transparent option) starts from the same choices.
    ShareRequest photo = CharacterRequest(Edited());
    photo.TransparentAllowed = false;
    ASSERT_TRUE(SceneShare::Current().Request(photo));
    // The transparent choice survives although this request does not allow it: the toggle is
    // hidden, but the option is not reset, so a later character share still has it.
    EXPECT_EQ(share.ChosenOptions().Scale, 2);
    EXPECT_TRUE(share.ChosenOptions().Transparent);
    EXPECT_FALSE(toggle.ActiveSelf());
    // The cast holds because each button above was given an Image as its TargetGraphic.
    auto colorOf = [](const platform::Button& button)
    { return static_cast<const platform::Image*>(button.TargetGraphic.Get())->GetColor(); };
    EXPECT_NE(colorOf(*preview.ShareScaleButtons[0]).R, colorOf(*preview.ShareScaleButtons[1]).R)
        << "the chosen size is marked";
    share.ClosePreview();
    EXPECT_FALSE(root.ActiveSelf());
}

TEST_F(ShareTest, ASharedCharacterReopensAsOneUndoStepToAnIdenticalRecord)
{
    // Taken from the stage and not from Figure(), so that both sides of the later comparison have
    // passed through the stage.
    const CharacterData shared = Edited();
    const fs::path picture = Share(CharacterRequest(shared), {1, false});
    // Another hair colour makes the current edit differ from the shared one; otherwise neither the
    // reopening nor the undo would change anything that can be compared.
    m_App->Histories().ClearCharacterDataBuffer(Figure("Black"));
    const std::vector<uint8_t> before = ShareRecipe::Of(Edited()).Bytes();
    const int32_t steps = m_App->Histories().CharacterDataBuffer().Size();

    ASSERT_EQ(ShareOpener::Open(picture), ShareOpener::Outcome::Opened);
    EXPECT_EQ(ShareRecipe::Of(Edited()).Bytes(), ShareRecipe::Of(shared).Bytes());
    EXPECT_EQ(ShareRecipe::Of(m_App->Histories().CharacterDataBuffer().Current()).Bytes(),
              ShareRecipe::Of(shared).Bytes());
    // Exactly one more entry: a reopening that recorded several steps would need several undos to
    // get back.
    EXPECT_EQ(m_App->Histories().CharacterDataBuffer().Size(), steps + 1);
    EXPECT_FALSE(UserData::Current().IsCharacterValid(0)) << "no slot is written";
    EXPECT_FALSE(m_OpenNotice->IsShown());

    m_App->Histories().CharacterDataBuffer().Undo();
    EXPECT_EQ(ShareRecipe::Of(Edited()).Bytes(), before) << "undo brings back the edit before";
}

TEST_F(ShareTest, ASharedPhotoReopensInThePhotoScreenToAnIdenticalRecord)
{
    PhotoData photo;
    photo.IsValid = true;
    photo.Characters = {Figure(), Figure("Black")};
    photo.Characters[1].Position = {30.0f, -10.0f};
    photo.Characters[1].Rotation = 20.0f; // a turned piece keeps its angle to the bit
    photo.TextAttachments = std::vector<TextAttachmentData>{{1, "hello"}};
    // Shared as the photo screen shares: what its stage holds.
    m_App->SetMode<PhotoMode>();
    m_App->Stage().LoadPhotoData(photo, true);
    // Copied back over the original, so `photo` is the record as the stage returns it, with
    // whatever loading changed. The later byte comparisons rely on that.
    m_App->Stage().CopyPhotoData(photo);
    m_App->Histories().ClearPhotoDataBuffer();
    // Back to the dress screen with its own history restored, so that the opening has to switch
    // modes by itself.
    m_App->SetMode<DressMode>();
    m_App->Histories().RestoreCharacterDataBuffer();
    ShareRequest request = CharacterRequest(Figure());
    // Only the recipe is a photo's; size and pixels remain those of the character request. The
    // opener is expected to choose the screen by the recipe.
    request.Recipe = ShareRecipe::Of(photo);
    const fs::path picture = Share(request, {1, false});

    ASSERT_EQ(ShareOpener::Open(picture), ShareOpener::Outcome::Opened);
    EXPECT_NE(dynamic_cast<PhotoMode*>(m_App->CurrentMode()), nullptr);
    PhotoData staged;
    m_App->Stage().CopyPhotoData(staged);
    EXPECT_EQ(ShareRecipe::Of(staged).Bytes(), ShareRecipe::Of(photo).Bytes());
    EXPECT_EQ(ShareRecipe::Of(m_App->Histories().PhotoDataBuffer().Current()).Bytes(),
              ShareRecipe::Of(photo).Bytes());
    EXPECT_TRUE(m_App->Histories().PhotoDataBuffer().CanUndo());
    EXPECT_EQ(ShareRecipe::Of(m_App->Histories().CharacterDataBuffer().Current()).Bytes(),
              ShareRecipe::Of(Figure()).Bytes())
        << "the dress edit is kept";
}

TEST_F(ShareTest, EveryFileThatCannotBeOpenedIsToldAndTheEditIsKept)
{
    // The black-haired recipe differs from the brown-haired edit, so an opening that got through
    // by mistake would change the bytes compared in the loop.
    const fs::path picture = Share(CharacterRequest(Figure("Black")), {1, false});
    std::ifstream in(picture, std::ios::binary);
    const std::vector<uint8_t> good{std::istreambuf_iterator<char>(in), {}};
    const auto write = [&](const std::string& name, std::span<const uint8_t> bytes)
    {
        const fs::path path = m_Dir / name;
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before the path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    };
    const std::string text = "just some text";
    const std::vector<uint8_t> plainPixels(4 * 4 * 3, 0x40);
    // The stride is 12 bytes: 4 pixels of 3 channels.
    const std::vector<uint8_t> plain = platform::png::Encode(plainPixels.data(), 12, 4, 4, 3);
    // The recipe's keyword is present but its text is no usable recipe, which sets Damaged apart
    // from the NoRecipe of the plain picture.
    const std::vector<platform::png::Text> broken = {{ShareRecipe::PngKeyword, "QUJD", true}};
    const std::vector<uint8_t> damaged = platform::png::Encode(plainPixels.data(), 12, 4, 4, 3, {}, broken);
    // Opening a FIFO for reading normally blocks until a writer appears, and there is none: an
    // opener that simply opened it would hang here instead of failing.
    const fs::path fifo = m_Dir / "fifo.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Sound recipes asking for more than a screen makes: a crowd of a photo, a character wearing
    // one piece a hundred times.
    PhotoData crowd;
    crowd.IsValid = true;
    // One more than the item and avatar limits added together, so the count is too high however
    // the two are shared out.
    crowd.Characters.assign(
        static_cast<size_t>(m_Stage.Data.MaxPhotoItems + m_Stage.Data.MaxPhotoAvatars + 1), Figure());
    CharacterData overdressed = Figure();
    overdressed.Decorations.assign(100, DecorationRef("shirt", 0, false));
    const auto recipePng = [&](const ShareRecipe& recipe)
    {
        const std::vector<platform::png::Text> text = {{ShareRecipe::PngKeyword, recipe.ToText(), true}};
        return platform::png::Encode(plainPixels.data(), 12, 4, 4, 3, {}, text);
    };
    struct Case
    {
        fs::path Path;
        Failure Expected;
    };
    // The truncated file loses its last 30 bytes: the 12-byte IEND chunk and 18 bytes before it.
    // Its signature is intact, so it still counts as a PNG, though a damaged one.
    const Case cases[] = {
        {write("text.png", {reinterpret_cast<const uint8_t*>(text.data()), text.size()}), Failure::NotPng},
        {write("truncated.png", std::span(good).first(good.size() - 30)), Failure::DamagedPng},
        {write("plain.png", plain), Failure::NoRecipe},
        {write("damaged.png", damaged), Failure::Damaged},
        {write("crowd.png", recipePng(ShareRecipe::Of(crowd))), Failure::Damaged},
        {write("overdressed.png", recipePng(ShareRecipe::Of(overdressed))), Failure::Damaged},
        {fifo, Failure::Unreadable},
        {m_Dir, Failure::Unreadable},
        {m_Dir / "missing.png", Failure::Unreadable},
    };
    const std::vector<uint8_t> edit = ShareRecipe::Of(Edited()).Bytes();
    const int32_t steps = m_App->Histories().CharacterDataBuffer().Size();
    for (const Case& c : cases)
    {
        // Hidden before each case, so that the notice of the case before cannot satisfy this one's
        // check.
        m_OpenNotice->GetSceneObject().SetActive(false);
        EXPECT_EQ(ShareOpener::Open(c.Path), ShareOpener::Outcome::Failed) << c.Path;
        EXPECT_TRUE(m_OpenNotice->IsShown()) << c.Path;
        EXPECT_EQ(m_OpenNotice->ShownFailure(), c.Expected) << c.Path;
        EXPECT_EQ(ShareRecipe::Of(Edited()).Bytes(), edit) << c.Path;
        EXPECT_EQ(m_App->Histories().CharacterDataBuffer().Size(), steps) << c.Path;
    }
}

TEST_F(ShareTest, ItemsTheContentLacksAreLeftOutWithANotice)
{
    CharacterData record = Figure();
    // Placed before the shirt, so an opener that stopped at the first unknown item would lose the
    // shirt as well.
    record.Decorations.insert(record.Decorations.begin(), DecorationRef("from-a-later-catalogue", 0, false));
    ShareRequest request = CharacterRequest(record);
    const fs::path picture = Share(request, {1, false});

    EXPECT_EQ(ShareOpener::Open(picture), ShareOpener::Outcome::OpenedWithoutUnknownItems);
    EXPECT_TRUE(m_OpenNotice->IsShown());
    // The notice is shown without a failure: the picture did open, only not with everything in it.
    EXPECT_FALSE(m_OpenNotice->ShownFailure());
    EXPECT_EQ(Edited().Decorations, Figure().Decorations) << "the known items are worn";
}

TEST_F(ShareTest, ARequestWaitsUntilTheAppIsReadyAndThenOpensOnce)
{
    const fs::path picture = Share(CharacterRequest(Figure("Black")), {1, false});
    // Starts from brown hair, so the colour alone tells whether the black-haired picture has been
    // opened.
    m_App->Histories().ClearCharacterDataBuffer(Figure());
    SceneObject& object = SceneObject::Create("Opener");
    object.AddComponent<ShareOpener>();
    // This only leaves a request behind; the ShareOpener component picks it up during a frame.
    platform::RequestFileOpen(picture);
    m_Notice->Show(); // a dialog is open: the request waits
    Frame();
    EXPECT_EQ(Edited().HairColor, "Brown");
    // The request must be kept and not dropped while the dialog is open, or the picture would be
    // lost.
    EXPECT_TRUE(platform::HasFileOpenRequest());
    m_Notice->GetSceneObject().SetActive(false);
    Frame();
    EXPECT_EQ(Edited().HairColor, "Black");
    // The request is used up by the opening, so later frames have nothing to open again.
    EXPECT_FALSE(platform::HasFileOpenRequest());
}
