// The photo screen in the main scene with the built content: the way in from the dress screen and
// back, items and their limit, backgrounds replacing each other, undo of a pick and of a drag, and
// a dressed figure placed from a slot.

#include "screens/PhotoModeUI.h"

#include "DressSceneFixture.h"
#include "app/SceneShare.h"
#include "character/Character.h"
#include "core/DecorationCatalog.h"
#include "data/UserData.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputScript.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SceneQuery.h"
#include "platform/ui/ScreenKeyboard.h"
#include "scenes/UITemplates.h"
#include "screens/ColorPalette.h"
#include "screens/ColorPicker.h"
#include "screens/VariantSelector.h"
#include "slots/SceneCaptureRequest.h"
#include "support/FramePump.h"
#include "ui/DialogBox.h"
#include "ui/ErrorDialog.h"
#include "ui/LocalizedText.h"
#include "widgets/ToggleButton.h"

#include <algorithm>
#include <glm/glm.hpp>
#include <set>

using dress_test::DressScene;
using platform::Input;

namespace
{
// Runs the photo screen inside a live scene and compares three views of one state: the pieces on
// the stage, the photo's undo history and the widgets. The tests enter through the dress screen's
// button, then act by calling the screen's handlers or by feeding pointer, wheel and key events to
// the input service. Pieces load over several frames, so frames are pumped between an action and
// its checks. Both screens share one stage, which holds the dressed character or the photo's
// pieces depending on the screen shown. Limits, sizes and colours come from the built content, so
// the checks follow it.
class PhotoModeUITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a scene
        // that did not start.
        ASSERT_TRUE(m_Scene.Start());
        // The app clones its error dialog from the preloaded template; here it is built directly.
        scenes::BuildErrorDialog(nullptr);
        m_Scene.Frame(2); // it hides on its first frame
    }

    // Through the dress screen's own button, as a person goes.
    void EnterPhoto()
    {
        // ASSERT returns from this helper alone and the calling test runs on. When several
        // failures follow one another, read the first.
        platform::SceneObject* button = FindActive("PhotoButton");
        ASSERT_NE(button, nullptr) << "the dress screen offers the photo screen";
        m_Scene.Tap(*button->GetComponent<platform::Button>());
        ASSERT_NE(PhotoModeUI::Current(), nullptr);
        ASSERT_TRUE(PhotoModeUI::Current()->GetSceneObject().ActiveSelf());
        m_Scene.Frame(90); // the mode's loading overlay goes
    }

    // Dereferences without a check, so call it after EnterPhoto has confirmed that the screen
    // exists.
    static PhotoModeUI& Screen() { return *PhotoModeUI::Current(); }
    // The live list, ordered from the back of the photo to the front: a background sits at index 0
    // and a new piece goes to the end. An index can mean another piece after a pick, an undo or a
    // change of order.
    static const std::vector<Character*>& Stage() { return DressScene::App().Stage().Characters(); }
    static const DecorationCatalog& Photo() { return *DressScene::Data().PhotoAssetCatalog; }

    static const DecorationCategory* PhotoCategory(const std::string& key)
    {
        for (const DecorationCategory* category : Photo().Categories)
            if (category && category->Key.ends_with("/" + key))
                return category;
        return nullptr;
    }
    // Finds the first asset whose key ends in a slash and `key`, so "Cookie" matches a key ending
    // in "/Cookie" but not one ending in "/BigCookie". It gives null when nothing matches, and
    // many callers dereference the result at once, so the names used must exist in the content.
    static const DecorationAsset* Asset(const std::string& key)
    {
        for (const DecorationAsset* asset : Photo().Items)
            if (asset && asset->Key.ends_with("/" + key))
                return asset;
        return nullptr;
    }
    // Picks `key` in its category's palette, as a tap on its button and (when it has some) on a
    // variant does.
    void Pick(const std::string& key, int variant = 0)
    {
        const DecorationAsset* asset = Asset(key);
        ASSERT_NE(asset, nullptr) << key;
        Screen().OnCategoryClick(asset->Category);
        Screen().OnAssetSelect(*asset);
        // For an asset without variants the `variant` argument has no effect.
        if (asset->HasVariants())
            Screen().OnVariantSelect(variant);
        // Waiting here lets a test count and index the stage as soon as Pick returns.
        Settle();
    }
    // Runs frames until the stage reports that nothing is loading, then one more so that per-frame
    // code sees the loaded pieces. Call it after anything that adds or rebuilds pieces.
    void Settle()
    {
        test::FrameUntil([this] { m_Scene.Frame(); },
                         [] { return !DressScene::App().Stage().IsCharacterLoading(); });
        m_Scene.Frame();
    }
    // Lists the decorations from back to front, one entry for each, so comparing two lists checks
    // both content and order. A decoration without an asset still takes a place, as "?", which
    // keeps the count right.
    static std::vector<std::string> Guids()
    {
        std::vector<std::string> result;
        for (const Character* piece : Stage())
            for (const auto& decoration : piece->Decorations())
                result.push_back(decoration->Asset ? decoration->Asset->GUID : "?");
        return result;
    }
    // Null means either that no dialog exists or that it exists but is hidden. SetUp builds one
    // that hides itself, so the mere presence of an instance says nothing about a message.
    static ErrorDialog* ShownMessage()
    {
        ErrorDialog* dialog = InstanceList<ErrorDialog>::FirstOrNull();
        return dialog && dialog->IsShown() ? dialog : nullptr;
    }
    // Screen pixels (bottom-left origin) of a world point through the main camera.
    static glm::vec2 OnScreen(glm::vec3 world)
    {
        // The depth is dropped because pointer events take pixels alone. The answer holds for the
        // camera as it is framed now, so work it out just before the gesture.
        const glm::vec3 p = platform::Camera::Main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    static platform::SceneObject* FindActive(const std::string& name)
    {
        return platform::scenequery::FindActive(name);
    }

    DressScene m_Scene;
};
} // namespace

TEST_F(PhotoModeUITest, GoingToThePhotoAndBackRebuildsEachStageFromItsRecords)
{
    // Copied before entering the photo, because the stage is emptied on the way in and this record
    // is what the return is compared with.
    const CharacterData dressed = DressScene::App().Histories().CharacterDataBuffer().Current();
    EnterPhoto();
    EXPECT_TRUE(Stage().empty()) << "a new photo is empty";
    EXPECT_EQ(Screen().SelectedCategory(), DressScene::Data().DefaultPhotoAssetCategory);
    // The square shows the world square a share renders, whatever its size on screen.
    const AppDataSet& data = DressScene::Data();
    // Orthographic size is half the visible height. With a scale of 2.5 and a share 1000 high, the
    // world square is 2 * 1000 / 2.5 = 800 high, so the camera size is 400. With a whole scale it
    // is just half the share's height.
    EXPECT_FLOAT_EQ(platform::Camera::Main()->OrthographicSize(),
                    std::floor(data.RenderScale) * data.PhotoShareResolution.y / data.RenderScale * 0.5f);
    Pick("BgBeach");
    Pick("Strawberry");
    ASSERT_EQ(Stage().size(), 2u);
    ASSERT_TRUE(Screen().SaveButton);
    EXPECT_TRUE(SlotWindow::Exists<PhotoSaveLoadMode>());
    EXPECT_TRUE(Screen().SaveButton->GetSceneObject().ActiveSelf()) << "the photo slots are offered";

    m_Scene.Tap(*Screen().DressModeButton);
    ASSERT_TRUE(DressScene::Screen().GetSceneObject().ActiveSelf());
    m_Scene.Settle();
    ASSERT_EQ(Stage().size(), 1u) << "the dress screen shows its character again";
    CharacterData now;
    // Reads the figure back from the stage, so the check covers what was rebuilt and not merely
    // the record it came from.
    Stage()[0]->CopyTo(now);
    EXPECT_EQ(now.Decorations.size(), dressed.Decorations.size());

    // Waits out the loading overlay of the switch back, as EnterPhoto does for the switch in,
    // before the photo button is tapped again.
    m_Scene.Frame(90);
    EnterPhoto();
    // EnterPhoto waits a fixed number of frames and does not ask about loading, so the restored
    // pieces need this wait of their own.
    Settle();
    EXPECT_EQ(Guids(), (std::vector<std::string>{Asset("BgBeach")->GUID, Asset("Strawberry")->GUID}))
        << "the photo comes back as it was left";
}

TEST_F(PhotoModeUITest, ANewItemStandsAtTheOriginAndSkinItemsTakeTheChosenSkin)
{
    EnterPhoto();
    const AppDataSet& data = DressScene::Data();
    EXPECT_EQ(Screen().SelectedColorID(), data.DefaultSkinColorID);
    Pick("Strawberry");
    ASSERT_EQ(Stage().size(), 1u);
    const Character& item = *Stage()[0];
    EXPECT_EQ(item.GetTransform().Position().x, 0.0f);
    EXPECT_EQ(item.GetTransform().Position().y, 0.0f);
    EXPECT_EQ(item.GetScale(), 1.0f);
    EXPECT_FALSE(item.GetFlip());
    EXPECT_TRUE(DressScene::App().Histories().PhotoDataBuffer().CanUndo());
    ASSERT_TRUE(Screen().UndoButton);
    EXPECT_TRUE(Screen().UndoButton->Interactable);

    ASSERT_FALSE(data.SkinCategories.empty());
    const DecorationCategory* skin = nullptr;
    // The skin categories also serve the dress screen, so the one needed here must appear in the
    // photo catalogue too. There is no break, so the last match is taken.
    for (const DecorationCategory* category : data.SkinCategories)
        if (std::find(Photo().Categories.begin(), Photo().Categories.end(), category) !=
            Photo().Categories.end())
            skin = category;
    ASSERT_NE(skin, nullptr) << "the photo catalogue has a skin-tinted category";
    const DecorationAsset* hand = nullptr;
    for (const DecorationAsset* asset : Photo().Items)
        if (asset && asset->Category == skin)
            hand = asset;
    ASSERT_NE(hand, nullptr);
    const std::string chosen = data.SkinColors.Colors.back().ID;
    // The colour is chosen before the pick because a new piece takes the skin selected at that
    // moment. Pick then opens the same category again, so this also checks that reopening it does
    // not reset the colour.
    Screen().OnCategoryClick(skin);
    Screen().OnColorSelect(chosen);
    // Pick puts a slash before the name it looks for, so it needs the last part of the key:
    // "A/B/HandWave" gives "HandWave".
    Pick(hand->Key.substr(hand->Key.rfind('/') + 1));
    ASSERT_EQ(Stage().size(), 2u);
    EXPECT_EQ(Stage()[1]->SkinColor(), chosen);
}

TEST_F(PhotoModeUITest, NewPiecesStepAwayFromTheLastAndTheButtonsActOnTheNewest)
{
    EnterPhoto();
    AppSubsystem& app = DressScene::App();
    Pick("BgBeach");
    EXPECT_EQ(app.Stage().SelectedCharacter(), nullptr) << "a background takes no selection";
    Pick("Strawberry");
    Pick("Cookie");
    ASSERT_EQ(Stage().size(), 3u);
    // These refer to the pieces and not to places in the list, so they still name the same two
    // after the order changes below.
    Character& strawberry = *Stage()[1];
    Character& cookie = *Stage()[2];
    EXPECT_EQ(strawberry.GetTransform().Position(), glm::vec3(0.0f)) << "the first piece at the centre";
    // World y grows upwards, so the new piece is expected to the right of the last one and below
    // it, by more than 10 units each way.
    const glm::vec3 step = cookie.GetTransform().Position() - strawberry.GetTransform().Position();
    EXPECT_GT(step.x, 10.0f);
    EXPECT_LT(step.y, -10.0f);
    EXPECT_EQ(app.Stage().SelectedCharacter(), &cookie);
    EXPECT_EQ(Screen().LastSelectedCharacter(), &cookie);

    // The buttons act on the new piece without a tap on it first.
    m_Scene.Tap(*Screen().FlipButton.Get());
    EXPECT_TRUE(cookie.GetFlip());
    EXPECT_FALSE(strawberry.GetFlip());
    m_Scene.Tap(*Screen().MoveBack);
    m_Scene.Frame();
    // The cookie goes from index 2 to 1, changing places with the strawberry, while the background
    // stays at 0.
    EXPECT_EQ(Stage()[1], &cookie);
    // Behind the strawberry now, its frame still draws over both.
    const int frameOrder = app.Stage().SelectionFrame->SortingOrder();
    for (const Character* piece : Stage())
        EXPECT_GT(frameOrder, piece->GetDecorationLayerSortingOrderMax());

    // One piece after another stays in the middle of the photo: the steps start again there.
    const AppDataSet& data = DressScene::Data();
    // Half the side of the world square, by the same formula as the camera size in the first test.
    const float half =
        std::floor(data.RenderScale) * float(data.PhotoShareResolution.y) / data.RenderScale / 2;
    // Six more picks, alternating from the cookie, bring the stage to nine pieces. Steps that
    // simply went on adding up would carry the later ones away from the centre.
    for (int i = 0; i < 6; ++i)
        Pick(i % 2 ? "Strawberry" : "Cookie");
    for (const Character* piece : Stage())
    {
        // Positions must stay within the middle half of the photo, with half a unit of tolerance:
        // for a half side of 400, x and y may reach 200.5 either way.
        EXPECT_LE(std::abs(piece->GetTransform().Position().x), half * 0.5f + 0.5f);
        EXPECT_LE(std::abs(piece->GetTransform().Position().y), half * 0.5f + 0.5f);
    }
}

TEST_F(PhotoModeUITest, TheItemLimitIsRefusedWithItsMessageWhileABackgroundStillChanges)
{
    EnterPhoto();
    Pick("BgBeach");
    const int limit = DressScene::Data().MaxPhotoItems;
    // Fills the photo exactly to its limit, and no pick here may be refused. With a limit of 30
    // the stage then holds 31 pieces, the background included.
    for (int i = 0; i < limit; ++i)
        Pick("Strawberry");
    ASSERT_EQ(static_cast<int>(Stage().size()), limit + 1) << "the background does not count";
    EXPECT_EQ(ShownMessage(), nullptr);

    Pick("Cookie");
    EXPECT_EQ(static_cast<int>(Stage().size()), limit + 1) << "nothing is added";
    ErrorDialog* message = ShownMessage();
    ASSERT_NE(message, nullptr);
    ASSERT_TRUE(message->Text);
    // The entry name identifies the message in whatever language is active. The check after it
    // shows that the limit's number was really put into the text.
    EXPECT_EQ(message->Text->StringReference().Entry(), "MaxItemCount");
    EXPECT_NE(message->Text->GetText().find(std::to_string(limit)), std::string::npos)
        << message->Text->GetText();
    m_Scene.Shot("photo-item-limit");
    ASSERT_TRUE(message->Yes);
    // Closes the message before the next pick, so the background is changed on an uncovered
    // screen.
    m_Scene.Tap(*message->Yes);
    m_Scene.Frame(2);

    // A background replaces the one there in place, and keeps its place behind everything.
    Pick("BgNight");
    // The same count shows a replacement and not an addition, and index 0 shows that the new
    // background took the old one's place.
    EXPECT_EQ(static_cast<int>(Stage().size()), limit + 1);
    EXPECT_EQ(Stage()[0]->Decorations().front()->Asset, Asset("BgNight"));
    const auto guids = Guids();
    // Looks through the whole stage, so an old background left behind the new one would be caught
    // as well.
    EXPECT_EQ(std::count(guids.begin(), guids.end(), Asset("BgBeach")->GUID), 0);
}

TEST_F(PhotoModeUITest, UndoTakesBackADragAndThenThePick)
{
    EnterPhoto();
    Pick("BgBeach");
    Pick("Strawberry");
    ASSERT_EQ(Stage().size(), 2u);
    // Used up to the undo and no further. Undo may rebuild the pieces from the record, so the
    // checks after it read Stage()[1] again.
    Character* item = Stage()[1];

    // A drag on the prop, frame by frame as the mouse goes.
    const glm::vec2 from = OnScreen({0, 0, 0});
    const glm::vec2 to = from + glm::vec2(60.0f, 40.0f);
    Input::Instance().PointerDown(Input::MousePointerId, from);
    m_Scene.Frame();
    for (int i = 1; i <= 6; ++i)
    {
        // Six equal moves: the third puts the pointer 30 pixels right and 20 up from the start.
        // Dividing by 6.0f matters, as integer division would give 0 until the last step.
        Input::Instance().PointerMove(Input::MousePointerId, from + (to - from) * (i / 6.0f));
        m_Scene.Frame();
    }
    Input::Instance().PointerUp(Input::MousePointerId, to);
    m_Scene.Frame(2);
    // The drag is measured in pixels and the position in world units, and their ratio depends on
    // the camera, so the test asks for a clear movement and not an exact one.
    const glm::vec3 moved = item->GetTransform().Position();
    EXPECT_GT(moved.x, 10.0f) << "the prop followed the mouse";
    EXPECT_GT(moved.y, 10.0f);
    EXPECT_EQ(Screen().LastSelectedCharacter(), item);

    // One undo must cover the whole drag although it came as six moves, and must leave the pick
    // itself in place for the second undo.
    Screen().OnUndo();
    Settle();
    ASSERT_EQ(Stage().size(), 2u);
    EXPECT_NEAR(Stage()[1]->GetTransform().Position().x, 0.0f, 1e-3f) << "the drag is undone";
    EXPECT_NEAR(Stage()[1]->GetTransform().Position().y, 0.0f, 1e-3f);
    EXPECT_EQ(Screen().LastSelectedCharacter(), nullptr) << "undo forgets the touched piece";
    EXPECT_EQ(DressScene::App().Stage().SelectedCharacter(), nullptr);

    Screen().OnUndo();
    Settle();
    EXPECT_EQ(Guids(), std::vector<std::string>{Asset("BgBeach")->GUID}) << "the pick is undone";
}

TEST_F(PhotoModeUITest, ASavedFigureComesWithoutItsPhotoPropsAndTheAvatarLimitHolds)
{
    // A saved figure holding a photo prop: the slot keeps it, the photo places the figure alone.
    CharacterData saved = DressScene::App().Histories().CharacterDataBuffer().Current();
    // Counted before the prop is added. If the figure wears 5 things, the slot holds 6 and the
    // figure placed in the photo must show 5.
    const size_t worn = saved.Decorations.size();
    saved.Decorations.emplace_back(Asset("HandWave")->GUID, 0, false);
    // The slot is filled before the screen is entered, so the screen finds a saved character when
    // it chooses its first category. Slots count from 0 here and from 1 in the widget names, so
    // index 3 is "Slot4".
    UserData::Current().SetCharacter(3, saved);
    EnterPhoto();

    // The character category (the first) shows the saved characters instead of a palette.
    EXPECT_EQ(Screen().SelectedCategory(), DressScene::Data().PhotoCharacterCategory);
    platform::SceneObject* slot = FindActive("Slot4/LoadButton");
    ASSERT_NE(slot, nullptr) << "the character slots show";
    EXPECT_EQ(FindActive("DecorationButton"), nullptr) << "the decoration palette makes way";
    m_Scene.Tap(*slot->GetComponent<platform::Button>());
    Settle();
    ASSERT_EQ(Stage().size(), 1u);
    EXPECT_EQ(Stage()[0]->Decorations().size(), worn);
    EXPECT_EQ(UserData::Current().GetCharacter(3).Decorations.size(), worn + 1) << "the slot keeps the prop";

    Screen().OnCharacterSlotClick(4); // an empty slot
    Settle();
    EXPECT_EQ(Stage().size(), 1u);

    const int limit = DressScene::Data().MaxPhotoAvatars;
    // Starts at 1 because one figure already stands in the photo: with a limit of 3, two more
    // clicks fill it. The clicks come without a wait between them, so figures still loading must
    // count as well.
    for (int i = 1; i < limit; ++i)
        Screen().OnCharacterSlotClick(3);
    Settle();
    ASSERT_EQ(static_cast<int>(Stage().size()), limit);
    // One click past the limit: the stage must stay as it is and the message must appear.
    Screen().OnCharacterSlotClick(3);
    Settle();
    EXPECT_EQ(static_cast<int>(Stage().size()), limit);
    ErrorDialog* message = ShownMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->Text->StringReference().Entry(), "MaxAvatarCount");
    EXPECT_NE(message->Text->GetText().find(std::to_string(limit)), std::string::npos);
}

TEST_F(PhotoModeUITest, TheKeyboardGivesABubbleItsTextOnlyWhenConfirmed)
{
    EnterPhoto();
    const DecorationAsset* bubbleAsset = nullptr;
    // No break, so the last text container in the catalogue is used. One that takes text is all
    // the test needs.
    for (const DecorationAsset* asset : Photo().Items)
        if (asset && asset->IsTextContainer)
            bubbleAsset = asset;
    ASSERT_NE(bubbleAsset, nullptr);
    Pick(bubbleAsset->Key.substr(bubbleAsset->Key.rfind('/') + 1));
    ASSERT_EQ(Stage().size(), 1u);
    Character& bubble = *Stage()[0];

    struct Case
    {
        // The name goes into the trace, so a failure tells which way of closing the keyboard it
        // belongs to.
        const char* Name;
        Input::Key Finish;
        std::optional<std::string> Expected; // the bubble's text afterwards
    };
    const Case cases[] = {
        {"confirmed", Input::Key::Enter, "Hi!"},
        {"cancelled", Input::Key::Escape, "Hi!"}, // the earlier text stays
    };
    // The order of the cases matters: the cancelled one expects the "Hi!" that the confirmed one
    // left in the bubble.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const PhotoData before = DressScene::App().Histories().PhotoDataBuffer().Current();
        // Opens with the text the bubble has now, or with an empty string when it has none, so the
        // second case starts from "Hi!".
        Screen().OpenKeyboard(bubble, bubble.GetAttachedText().value_or(""), 40);
        m_Scene.Frame(2);
        EXPECT_EQ(Screen().KeyboardTarget(), &bubble);
        // Puts the caret after the existing text. In the cancelled case the field then reads "Hi!
        // there", and Escape must keep that out of the bubble.
        Input::Instance().KeyDown(Input::Key::End);
        Input::Instance().TextInput(c.Finish == Input::Key::Enter ? "Hi!" : " there");
        m_Scene.Frame();
        Input::Instance().KeyDown(c.Finish);
        m_Scene.Frame(3);
        EXPECT_EQ(Screen().KeyboardTarget(), nullptr);
        EXPECT_EQ(bubble.GetAttachedText(), c.Expected);
        // The bubble is the sole piece, so index 0 of the record is its text. Checking the record
        // beside the bubble catches a text that is shown but would be lost on undo or return.
        const PhotoData after = DressScene::App().Histories().PhotoDataBuffer().Current();
        EXPECT_EQ(after.GetTextAttachment(0), c.Expected) << "the history holds what the bubble shows";
        if (c.Finish == Input::Key::Escape)
        {
            EXPECT_EQ(after.GetTextAttachment(0), before.GetTextAttachment(0)) << "nothing is recorded";
        }
    }
}

TEST_F(PhotoModeUITest, TypingAtTheSelectedBubbleWritesInItAsTheKeysGo)
{
    EnterPhoto();
    const DecorationAsset* bubbleAsset = nullptr;
    for (const DecorationAsset* asset : Photo().Items)
        if (asset && asset->IsTextContainer)
            bubbleAsset = asset;
    ASSERT_NE(bubbleAsset, nullptr);
    Pick(bubbleAsset->Key.substr(bubbleAsset->Key.rfind('/') + 1));
    ASSERT_EQ(Stage().size(), 1u);
    Character& bubble = *Stage()[0];
    ASSERT_EQ(Screen().LastSelectedCharacter(), &bubble) << "a new bubble comes selected";
    // Taken after the pick, so the counts below measure the typing alone.
    const int steps = DressScene::App().Histories().PhotoDataBuffer().Size();

    // Space and letters go into the bubble, not to the focused palette (whose Space would pick
    // another bubble and open its styles).
    Input::Instance().KeyDown(Input::Key::Space, 0, " ");
    Input::Instance().TextInput(" ");
    m_Scene.Frame();
    EXPECT_EQ(Screen().KeyboardTarget(), &bubble);
    EXPECT_FALSE(VariantSelector::Current()->GetSceneObject().ActiveSelf());
    Input::Instance().TextInput("Hi");
    m_Scene.Frame(2);
    EXPECT_EQ(bubble.GetAttachedText(), std::optional<std::string>(" Hi")) << "shown while typed";
    EXPECT_EQ(DressScene::App().Histories().PhotoDataBuffer().Size(), steps) << "typing is not yet a step";

    // Past the limit nothing more goes in, and the bubble keeps what fits.
    Input::Instance().TextInput(std::string(40, 'x'));
    m_Scene.Frame(2);
    ASSERT_NE(platform::ScreenKeyboard::Current(), nullptr);
    EXPECT_EQ(platform::ScreenKeyboard::Current()->CharacterLimit(), 24);
    // size() counts bytes, which equals characters here because everything typed is ASCII.
    EXPECT_EQ(bubble.GetAttachedText()->size(), 24u);

    // Escape gives the bubble back its text; Enter keeps what was typed, as one step.
    Input::Instance().KeyDown(Input::Key::Escape);
    m_Scene.Frame(3);
    EXPECT_EQ(Screen().KeyboardTarget(), nullptr);
    // The bubble had no text before, and both ways of holding none are accepted: no value, or an
    // empty string.
    EXPECT_FALSE(bubble.GetAttachedText().has_value() && !bubble.GetAttachedText()->empty());
    // The bubble is still selected after Escape, so typing opens the keyboard again without
    // another tap.
    Input::Instance().TextInput("Yo");
    m_Scene.Frame(2);
    Input::Instance().KeyDown(Input::Key::Enter);
    m_Scene.Frame(3);
    EXPECT_EQ(bubble.GetAttachedText(), std::optional<std::string>("Yo"));
    // One step for both rounds of typing: the cancelled round adds nothing and the confirmed one
    // adds a single record.
    EXPECT_EQ(DressScene::App().Histories().PhotoDataBuffer().Size(), steps + 1);

    // With nothing selected the letters open nothing.
    Screen().ClearSelection();
    Input::Instance().TextInput("z");
    m_Scene.Frame(2);
    EXPECT_EQ(Screen().KeyboardTarget(), nullptr);
    EXPECT_EQ(platform::ScreenKeyboard::Current(), nullptr);
}

namespace
{
// Gestures on the prop at the centre of the photo, as the input service delivers them.
struct GestureCase
{
    const char* Name;
    // Receives the prop's centre in screen pixels. It must lift every pointer it puts down and let
    // the wheel come to rest, because the checks afterwards expect a finished gesture.
    std::function<void(glm::vec2 centre)> Run;
    int Steps; // records the gesture leaves in the history
};
} // namespace

TEST_F(PhotoModeUITest, AGestureIsOneStepUndoneAndRedoneInOnePress)
{
    EnterPhoto();
    Pick("BgBeach");
    Pick("Strawberry");
    ASSERT_EQ(Stage().size(), 2u);
    AppSubsystem& app = DressScene::App();
    // Copies the photo from the stage and not from the history, so the comparisons below test what
    // is really shown after an undo or redo.
    auto photo = [&app]
    {
        PhotoData now;
        app.Stage().CopyPhotoData(now);
        return now;
    };
    auto frames = [this](int count) { m_Scene.Frame(count); };
    // The wheel's fingers lift after the wheel has rested.
    constexpr int Rest = static_cast<int>(Input::GestureQuietFrames) + 3;

    // The cases run in this order on one photo, and each starts from what the one before left. The
    // lambdas use the test's locals by reference, so they must be run within this test.
    const GestureCase cases[] = {
        {"two fingers pinch and turn over 40 frames",
         [&](glm::vec2 c)
         {
             // The fingers start 40 pixels apart with the prop's centre midway between them.
             Input::Instance().PointerDown(0, c - glm::vec2(20.0f, 0.0f));
             Input::Instance().PointerDown(1, c + glm::vec2(20.0f, 0.0f));
             frames(1);
             for (int i = 1; i <= 40; ++i)
             {
                 // By the last step the angle is 40 * 0.02 = 0.8 radians and the reach is 20 + 40
                 // * 1.5 = 80 pixels, four times the starting reach. The middle point is also
                 // shifted by (5, 3), so the prop is moved, turned and scaled in one gesture.
                 const float angle = 0.02f * static_cast<float>(i),
                             reach = 20.0f + 1.5f * static_cast<float>(i);
                 const glm::vec2 arm = reach * glm::vec2(std::cos(angle), std::sin(angle));
                 Input::Instance().PointerMove(0, c + glm::vec2(5.0f, 3.0f) - arm);
                 Input::Instance().PointerMove(1, c + glm::vec2(5.0f, 3.0f) + arm);
                 frames(1);
             }
             // One finger lifts, the other drags on before it lifts too: still the same gesture.
             Input::Instance().PointerUp(1, Input::Instance().PointerPosition(1));
             frames(1);
             for (int i = 1; i <= 5; ++i)
             {
                 // Five moves of 3 pixels, 15 in all, with one finger left. They must join the
                 // same record, since the gesture ends when the last finger lifts.
                 Input::Instance().PointerMove(0,
                                               Input::Instance().PointerPosition(0) + glm::vec2(3.0f, 0.0f));
                 frames(1);
             }
             Input::Instance().PointerUp(0, Input::Instance().PointerPosition(0));
             frames(2);
         },
         1},
        {"a burst of wheel steps",
         [&](glm::vec2 c)
         {
             // Puts the mouse over the prop before the wheel turns there.
             Input::Instance().PointerMove(Input::MousePointerId, c);
             for (int tick = 0; tick < 5; ++tick)
             {
                 // The four frames between ticks must stay shorter than the input's quiet time. A
                 // longer gap would end the burst and leave more than one record.
                 Input::Instance().Wheel(c, {0.0f, 1.0f}, 0);
                 frames(4);
             }
             frames(Rest);
         },
         1},
        {"a pinch and a turn in one burst",
         [&](glm::vec2 c)
         {
             Input::Instance().PointerMove(Input::MousePointerId, c);
             // The plain wheel pinches and the wheel with Shift turns. Changing from one to the
             // other without a rest must not split the step.
             Input::Instance().Wheel(c, {0.0f, -2.0f}, 0);
             frames(3);
             Input::Instance().Wheel(c, {0.0f, 3.0f}, Input::Shift);
             frames(Rest);
         },
         1},
        {"two bursts with a rest between",
         [&](glm::vec2 c)
         {
             Input::Instance().PointerMove(Input::MousePointerId, c);
             Input::Instance().Wheel(c, {0.0f, 2.0f}, 0);
             // This rest is the one difference in kind from the case before: it ends the first
             // burst, so the second leaves a record of its own.
             frames(Rest);
             Input::Instance().Wheel(c, {0.0f, 2.0f}, Input::Shift);
             frames(Rest);
         },
         2},
        {"a still tap on the front-most piece",
         [&](glm::vec2 c)
         {
             // The prop is already in front, so pressing it changes nothing. A press on a piece
             // further back would bring it forward and so alter the photo.
             Input::Instance().PointerDown(Input::MousePointerId, c);
             frames(1);
             Input::Instance().PointerUp(Input::MousePointerId, c);
             frames(2);
         },
         0},
    };
    for (const GestureCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const PhotoData before = photo();
        const int size = app.Histories().PhotoDataBuffer().Size();
        // The centre is worked out anew for each case, because the earlier gestures have moved the
        // prop.
        c.Run(OnScreen(Stage()[1]->GetTransform().Position()));
        // A pointer still down would hold the gesture open, and the counts below would then mean
        // nothing.
        ASSERT_EQ(Screen().InputSurface->NumPointers(), 0) << "every finger lifted";
        const PhotoData after = photo();
        EXPECT_EQ(app.Histories().PhotoDataBuffer().Size(), size + c.Steps);
        if (c.Steps == 0)
        {
            EXPECT_EQ(after, before);
            continue;
        }
        if (c.Steps > 1)
            continue; // one undo per step, as the history shows
        // Without this, a gesture that did nothing would also pass the undo check, as before and
        // after would be equal.
        ASSERT_NE(after, before) << "the gesture changed the photo";
        EXPECT_FALSE(Screen().RedoButton->Interactable);

        m_Scene.Tap(*Screen().UndoButton);
        Settle();
        EXPECT_EQ(photo(), before) << "one undo takes the whole gesture back";
        EXPECT_TRUE(Screen().RedoButton->Interactable);
        // The redo also leaves the gesture's result on the stage, ready for the next case.
        m_Scene.Tap(*Screen().RedoButton);
        Settle();
        EXPECT_EQ(photo(), after) << "one redo brings it all again";
        EXPECT_FALSE(Screen().RedoButton->Interactable);
    }
}

TEST_F(PhotoModeUITest, RedoFollowsTheHistoryAndItsKeys)
{
    EnterPhoto();
    Pick("BgBeach");
    Pick("Strawberry");
    // This replaces the first background, so the records read: beach, then beach with strawberry,
    // then night with strawberry.
    Pick("BgNight");
    const std::vector<std::string> all = Guids();
    ASSERT_TRUE(Screen().RedoButton);
    EXPECT_FALSE(Screen().RedoButton->Interactable) << "nothing undone";

    struct Key
    {
        // Held as text because the modifiers change it: with Shift the same key arrives as "Z".
        const char* Character;
        uint32_t Modifiers;
    };
    // Ctrl+Z twice, then Ctrl+Shift+Z and Ctrl+Y bring both back.
    for (const Key key : {Key{"z", Input::Ctrl}, Key{"z", Input::Ctrl}})
    {
        Input::Instance().KeyDown(Input::Key::Character, key.Modifiers, key.Character);
        m_Scene.Frame();
        Settle();
    }
    // Two undos pass back over the new background and the strawberry to the first pick.
    EXPECT_EQ(Guids(), std::vector<std::string>{Asset("BgBeach")->GUID});
    EXPECT_TRUE(Screen().RedoButton->Interactable);
    // The two redo shortcuts are used once each, so both must work for the full list to return.
    for (const Key key : {Key{"Z", Input::Ctrl | Input::Shift}, Key{"y", Input::Ctrl}})
    {
        Input::Instance().KeyDown(Input::Key::Character, key.Modifiers, key.Character);
        m_Scene.Frame();
        Settle();
    }
    EXPECT_EQ(Guids(), all);
    EXPECT_FALSE(Screen().RedoButton->Interactable) << "everything is back";

    // A new edit after an undo drops the redo.
    m_Scene.Tap(*Screen().UndoButton);
    Settle();
    ASSERT_TRUE(Screen().RedoButton->Interactable);
    // The undo brought back the beach with one strawberry, and this pick branches off from there.
    // The button and the history are both checked, as one could be right without the other.
    Pick("Strawberry");
    EXPECT_FALSE(Screen().RedoButton->Interactable);
    EXPECT_FALSE(DressScene::App().Histories().PhotoDataBuffer().CanRedo());
}

namespace
{
// Stands in for the share: keeps what the photo screen asked to capture.
class RecordingShare final : public SceneShare
{
public:
    // Empty until a request arrives, which lets the test tell that the share button reached the
    // service. A later request replaces the one before.
    std::optional<ShareRequest> Last;
    bool Request(const ShareRequest& request) override
    {
        Last = request;
        return true;
    }
};

// Pixels of the two RGB captures whose largest channel difference is above 8.
int DifferentPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // Two captures that cannot be compared give -1, which fails both kinds of check in use: equal
    // to 0 and greater than 200.
    if (a.size() != b.size() || a.empty())
        return -1;
    int count = 0;
    // Three bytes make a pixel, and an incomplete one at the end is left out.
    for (size_t i = 0; i + 2 < a.size(); i += 3)
    {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int(a[i + c]) - int(b[i + c])));
        // The threshold absorbs slight rendering differences: blue going from 10 to 18 differs by
        // 8 and is not counted, while 10 to 19 differs by 9 and is.
        count += worst > 8 ? 1 : 0;
    }
    return count;
}
} // namespace

TEST_F(PhotoModeUITest, AnEmptyBubblesHintShowsOnScreenButInNoCapture)
{
    EnterPhoto();
    Pick("BgBeach");
    const DecorationAsset* bubbleAsset = nullptr;
    for (const DecorationAsset* asset : Photo().Items)
        if (asset && asset->IsTextContainer)
            bubbleAsset = asset;
    ASSERT_NE(bubbleAsset, nullptr);
    Pick(bubbleAsset->Key.substr(bubbleAsset->Key.rfind('/') + 1));
    ASSERT_EQ(Stage().size(), 2u);
    Character& bubble = *Stage()[1];
    TextAttachment* text = bubble.GetTextAttachment();
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->ShowsPlaceholder());
    ASSERT_FALSE(text->Placeholder().empty());

    // What the share asks for, through the screen's own share button.
    RecordingShare share;
    // Must be in place before OnShare runs. It is declared after the recorder, so it is destroyed
    // first and the registration ends while the object it names still exists.
    platform::ServiceRegistration registration = SceneShare::SetCurrent(share);
    Screen().OnShare();
    ASSERT_TRUE(share.Last);
    const ShareRequest request = *share.Last;
    const AppDataSet& data = DressScene::Data();
    struct Capture
    {
        const char* Name;
        int Width, Height;
        uint32_t Mask;
        float Scale;
    };
    // Built from the screen's own request, so the capture tests the size, layers and scale that a
    // real share would use.
    const Capture shared{"the shared picture", request.CaptureWidth, request.CaptureHeight, request.LayerMask,
                         request.RenderScale};
    const Capture thumbnail{"the photo slot thumbnail", data.PhotoSlotThumbnailWidth,
                            data.PhotoSlotThumbnailHeight, data.PhotoThumbnailCullingMask,
                            data.PhotoSlotThumbnailScale};
    // The editing camera draws every layer.
    const Capture screen{"the screen", request.CaptureWidth, request.CaptureHeight, 0xFFFFFFFFu,
                         request.RenderScale};

    // The result arrives through a callback while frames run, so this pumps up to ten frames until
    // the pixels are there. A capture that never comes is reported under its name.
    auto capture = [this](const Capture& c)
    {
        std::vector<uint8_t> pixels;
        SceneCaptureRequest::Create(
            c.Width, c.Height, {0.0f, 0.0f}, c.Mask, c.Scale, false,
            [&pixels](SceneCaptureRequest& done)
            {
                const auto bytes = done.Bytes();
                // Copies the bytes out, because they are read after the callback has returned.
                pixels.assign(bytes.begin(), bytes.end());
            },
            0.0f);
        for (int i = 0; i < 10 && pixels.empty(); ++i)
            m_Scene.Frame();
        EXPECT_FALSE(pixels.empty()) << c.Name;
        return pixels;
    };
    // The same photo with the bubble's text canvas taken away: the bubble's art alone.
    auto withoutText = [&](const Capture& c)
    {
        // Switches the text object off for one capture and on again afterwards. Restoring it
        // matters because a comparison takes its two captures as function arguments, whose order
        // C++ leaves open: the full capture may come second.
        text->GetSceneObject().SetActive(false);
        std::vector<uint8_t> pixels = capture(c);
        text->GetSceneObject().SetActive(true);
        m_Scene.Frame();
        return pixels;
    };

    for (const Capture& c : {shared, thumbnail})
    {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DifferentPixels(capture(c), withoutText(c)), 0) << "no hint in the picture";
    }
    // This capture differs from the shared one in its layer mask alone, so the hint is kept out of
    // the picture by its layer. It also shows that the zero differences above do not come from a
    // hint that was never drawn.
    EXPECT_GT(DifferentPixels(capture(screen), withoutText(screen)), 200) << "the hint shows while editing";

    // Typed text is part of the picture.
    bubble.SetAttachedText("Hello!");
    m_Scene.Frame();
    EXPECT_FALSE(text->ShowsPlaceholder());
    EXPECT_GT(DifferentPixels(capture(shared), withoutText(shared)), 200);
    // The hint returns with the empty text, so it must also be left out after the bubble has
    // changed from hint to text and back.
    bubble.SetAttachedText(std::nullopt);
    m_Scene.Frame();
    EXPECT_EQ(DifferentPixels(capture(shared), withoutText(shared)), 0)
        << "emptied again, the hint is left out";
}

TEST_F(PhotoModeUITest, TheColourPickerTintsTheSkinPropLiveAndADragIsOneStep)
{
    EnterPhoto();
    const AppDataSet& data = DressScene::Data();
    const DecorationAsset* hand = nullptr;
    // Any asset in a skin category will do, and without a break the last one found is used. Only
    // such a prop takes the colour chosen in the palette.
    for (const DecorationAsset* asset : Photo().Items)
        if (asset && std::find(data.SkinCategories.begin(), data.SkinCategories.end(), asset->Category) !=
                         data.SkinCategories.end())
            hand = asset;
    ASSERT_NE(hand, nullptr) << "a skin-tinted prop";
    Pick(hand->Key.substr(hand->Key.rfind('/') + 1));
    ASSERT_EQ(Stage().size(), 1u);
    Character& prop = *Stage()[0];
    m_Scene.TapAt(OnScreen(prop.GetTransform().Position())); // touched last: the colours' target
    m_Scene.Frame(2);
    ASSERT_EQ(Screen().LastSelectedCharacter(), &prop);
    const std::string before = prop.SkinColor();
    // A copy of the record before the drag, which the single undo at the end must bring back
    // exactly.
    const PhotoData recorded = DressScene::App().Histories().PhotoDataBuffer().Current();
    const int records = DressScene::App().Histories().PhotoDataBuffer().Size();

    ColorPalette& palette = *ColorPalette::Current();
    palette.OpenPicker();
    m_Scene.Frame();
    ColorPicker& picker = *palette.Picker();
    ASSERT_TRUE(picker.IsOpen());
    // The picker has just opened, so its layout is brought up to date before the corners are read.
    // Old corners would send the drag to the wrong place.
    platform::Canvas::ForceUpdateCanvases();
    std::array<glm::vec3, 4> corners;
    picker.SquareArea->GetSceneObject().GetComponent<platform::RectTransform>()->GetWorldCorners(corners);
    // Turns a position within the square into a screen point: (0, 0) is corner 0, (1, 1) is the
    // opposite corner 2, and (0.5, 0.5) is the middle. The canvas corners are used as pixels
    // directly.
    auto at = [&](glm::vec2 n)
    { return glm::vec2(corners[0]) + (glm::vec2(corners[2]) - glm::vec2(corners[0])) * n; };
    std::set<std::string> seen;
    Input::Instance().PointerDown(Input::MousePointerId, at({0.9f, 0.9f}));
    m_Scene.Frame();
    for (int i = 1; i <= 30; ++i)
    {
        // Moves evenly from (0.9, 0.9) to (0.2, 0.5) in 30 steps: step 15 is at (0.55, 0.7).
        Input::Instance().PointerMove(Input::MousePointerId,
                                      at(glm::mix(glm::vec2(0.9f), glm::vec2(0.2f, 0.5f), i / 30.0f)));
        m_Scene.Frame();
        seen.insert(prop.SkinColor());
    }
    // The set holds distinct colours, so asking for more than 10 out of 30 moves proves a live
    // change and leaves room for neighbouring points that give the same colour.
    EXPECT_GT(seen.size(), 10u) << "the prop follows the drag";
    EXPECT_EQ(DressScene::App().Histories().PhotoDataBuffer().Size(), records)
        << "nothing recorded while dragging";
    Input::Instance().PointerUp(Input::MousePointerId, at({0.2f, 0.5f}));
    m_Scene.Frame(2);
    EXPECT_EQ(DressScene::App().Histories().PhotoDataBuffer().Size(), records + 1) << "the drag is one step";
    EXPECT_EQ(prop.SkinColor(), picker.CurrentId());
    EXPECT_NE(prop.SkinColor(), before);

    // Closing the picker must add no record of its own, or the single undo below would not reach
    // the state before the drag.
    m_Scene.Tap(*picker.DoneButton);
    m_Scene.Tap(*Screen().UndoButton);
    Settle();
    PhotoData now;
    DressScene::App().Stage().CopyPhotoData(now);
    EXPECT_EQ(now, recorded) << "one undo takes the whole drag back";
}

TEST_F(PhotoModeUITest, AFingerStillDownWhenTheScreenGoesLeavesThePhotoHistoryAsItWas)
{
    EnterPhoto();
    Pick("Strawberry");
    Pick("BgBeach");
    Pick("Strawberry");
    ASSERT_EQ(Stage().size(), 3u);
    // The strawberry picked first, behind the second.
    Character& back = **std::find_if(Stage().begin(), Stage().end(),
                                     [](const Character* piece)
                                     { return piece->Decorations().front()->Asset == Asset("Strawberry"); });
    // Confirms the starting position: were this strawberry already in front, the press below would
    // change no order and the test would prove nothing.
    ASSERT_NE(&back, Stage().back());
    // Setting the position directly records nothing, so RecordModification has to follow.
    // Otherwise the history would lack this move and the comparison at the end would start from
    // the wrong state.
    back.GetTransform().SetPosition({-150.0f, 0.0f, back.GetTransform().Position().z}); // clear of the other
    Screen().RecordModification();
    const PhotoData recorded = DressScene::App().Histories().PhotoDataBuffer().Current();
    const int records = DressScene::App().Histories().PhotoDataBuffer().Size();

    // A finger on the first strawberry brings it to the front; another taps the way to dressing.
    Input::Instance().PointerDown(0, OnScreen(back.GetTransform().Position()));
    m_Scene.Frame();
    ASSERT_EQ(Screen().InputSurface->NumPointers(), 1);
    // The order changes at the press, so the stage already differs from the last record while the
    // finger is still down.
    ASSERT_EQ(Stage().back(), &back) << "in front";
    m_Scene.Tap(*Screen().DressModeButton);
    m_Scene.Settle();
    // The finger lifts after the dress screen has taken over the stage. Recording at this point
    // would write the dressed character into the photo's history.
    Input::Instance().PointerUp(0, OnScreen({0, 0, 0}));
    m_Scene.Frame(2);
    ASSERT_TRUE(DressScene::Screen().GetSceneObject().ActiveSelf());
    EXPECT_EQ(DressScene::App().Histories().PhotoDataBuffer().Size(), records);
    EXPECT_EQ(DressScene::App().Histories().PhotoDataBuffer().Current(), recorded)
        << "no dressed figure in the photo's history";
}

TEST_F(PhotoModeUITest, ASavedCharacterIsEditedFromThePaletteAfterAskingAndOnlyWhenThereIsOne)
{
    CharacterData saved = DressScene::App().Histories().CharacterDataBuffer().Current();
    // Takes the first hair colour that differs from the current one, so the saved character can be
    // told from the one being dressed. The check after the loop fails if the content offers no
    // other colour.
    for (const auto& colour : DressScene::Data().HairColors.Colors)
        if (colour.ID != saved.HairColor)
        {
            saved.HairColor = colour.ID;
            break;
        }
    ASSERT_NE(saved.HairColor, DressScene::App().Histories().CharacterDataBuffer().Current().HairColor);
    UserData::Current().SetCharacter(1, saved);
    EnterPhoto();
    // Gives the photo something to keep, which the end of the test looks for. It also leaves the
    // character category, so that one is opened again next.
    Pick("BgBeach");
    Screen().OnCategoryClick(DressScene::Data().PhotoCharacterCategory);
    m_Scene.Frame(60); // the row's loading overlay goes

    // Widget names count from 1: the character saved at index 1 is in "Slot2", and "Slot1" is
    // empty.
    platform::SceneObject* empty = FindActive("Slot1/EditButton");
    ASSERT_NE(empty, nullptr) << "every slot of the row has an edit button";
    EXPECT_FALSE(empty->GetComponent<platform::Button>()->IsInteractable()) << "nothing to edit in slot 1";
    platform::SceneObject* edit = FindActive("Slot2/EditButton");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->GetComponent<platform::Button>()->IsInteractable());

    // Declining keeps the photo screen and the character being dressed.
    m_Scene.Tap(*edit->GetComponent<platform::Button>());
    m_Scene.Frame(20);
    platform::SceneObject* no = FindActive("No");
    ASSERT_NE(no, nullptr) << "it asks first: the character being dressed is replaced";
    m_Scene.Tap(*no->GetComponent<platform::Button>());
    m_Scene.Frame(20);
    EXPECT_TRUE(Screen().GetSceneObject().ActiveSelf());
    EXPECT_NE(DressScene::App().Histories().CharacterDataBuffer().Current().HairColor, saved.HairColor);

    // Uses the button found before the refusal, so declining must also leave the row in place.
    m_Scene.Tap(*edit->GetComponent<platform::Button>());
    m_Scene.Frame(20);
    platform::SceneObject* yes = FindActive("Yes");
    ASSERT_NE(yes, nullptr);
    m_Scene.Tap(*yes->GetComponent<platform::Button>());
    m_Scene.Settle();
    ASSERT_TRUE(DressScene::Screen().GetSceneObject().ActiveSelf()) << "on to the dress screen";
    EXPECT_FALSE(Screen().GetSceneObject().ActiveSelf());
    ASSERT_EQ(Stage().size(), 1u);
    CharacterData now;
    Stage()[0]->CopyTo(now);
    // The hair colour was made different at the start, so a match here can come from the saved
    // character alone.
    EXPECT_EQ(now.HairColor, saved.HairColor) << "the saved character is the one being dressed";
    EXPECT_EQ(now.Decorations, saved.Decorations);

    m_Scene.Frame(90);
    // Editing the saved character must not touch the photo, so its background is expected back by
    // itself, without a figure added.
    EnterPhoto();
    Settle();
    EXPECT_EQ(Guids(), (std::vector<std::string>{Asset("BgBeach")->GUID})) << "the photo is kept";
}

TEST_F(PhotoModeUITest, AnEmptyRowOfSavedCharactersSaysHowToFillIt)
{
    EnterPhoto();
    m_Scene.Frame(30);
    platform::SceneObject* hint = FindActive("CharacterPalette/EmptyHint");
    ASSERT_NE(hint, nullptr) << "no character saved yet";
    // The text must differ from the entry's name, which shows that the hint has a real sentence to
    // display.
    EXPECT_NE(hint->GetComponentInChildren<LocalizedText>()->GetText(), "CharacterSlotsEmpty");
    m_Scene.Shot("photo-no-saved-characters");

    UserData::Current().SetCharacter(5, DressScene::App().Histories().CharacterDataBuffer().Current());
    // Leaves the character category and comes back to it, so the row is shown anew with the slot
    // that was just filled.
    Pick("BgBeach");
    Screen().OnCategoryClick(DressScene::Data().PhotoCharacterCategory);
    m_Scene.Frame(30);
    // Uses the pointer found earlier, because a search for active objects would not find the hint
    // once it is hidden.
    EXPECT_FALSE(hint->ActiveSelf()) << "one saved character is enough";
}
