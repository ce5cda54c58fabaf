/*
 * Builds the main scene in code, in two registered steps. A preparation step starts loading the
 * app data, and the build step then creates the camera, the content provider, the keyboard, the
 * screen canvas and the application component in that order. The canvas is put together by helpers
 * that each create one picker's objects, including a single template button, and hand references
 * to the component that drives them. Both the canvas and the application object stay inactive
 * until their references are set. Sibling order matters throughout, since later siblings draw over
 * earlier ones.
 */
#include "scenes/MainScene.h"

#include "app/AppSubsystem.h"
#include "app/Bootstrap.h"
#include "app/ServiceContent.h"
#include "platform/assets/AssetService.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteDrawer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScale.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutSize.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "scenes/BubbleTemplates.h"
#include "scenes/PhotoScreen.h"
#include "scenes/SlotWindows.h"
#include "screens/AppView.h"
#include "screens/ColorPalette.h"
#include "screens/DecorationPalette.h"
#include "screens/DressModeUI.h"
#include "screens/MatchWidthOrHeight.h"
#include "screens/PhotoModeUI.h"
#include "screens/SafeAreaPadding.h"
#include "screens/Toolbar.h"
#include "screens/VariantSelector.h"
#include "ui/LocalizedText.h"
#include "widgets/ControlName.h"
#include "widgets/Controls.h"
#include "widgets/PointerHold.h"
#include "widgets/ToggleButton.h"

#include <memory>

using platform::Color;
using platform::Image;
using platform::RectTransform;
using platform::SceneObject;
using platform::Transform;
using namespace widgets;

namespace
{
constexpr Color TooltipColor{0.24f, 0.19f, 0.18f, 0.92f};

// Layout of the bottom view, in UI units.
constexpr float ToolbarHeight = 128.0f;
// A cell of 104 in the 128 strip leaves 24 units of height, 12 above and 12 below when centred.
constexpr float ToolbarCell = 104.0f;
constexpr float ColorStripHeight = 96.0f;
// Smaller than its strip as well: 96 - 76 leaves 10 units above and below a centred swatch.
constexpr float Swatch = 76.0f;
constexpr float Spacing = 12.0f;
// Both the distance to the view's edge and the gap between round controls, so the third control of
// a row starts at three margins plus two control sizes.
constexpr float ControlMargin = 22.0f;
// Used twice in the variant selector, as the title's height and in the grid's top padding, so a
// change moves both together.
constexpr float TitleHeight = 56.0f;

// Only one button is built; its icon, lock and hold detector belong to it and are passed to the
// Toolbar as parts of the template. The highlight and the tooltip exist once for the whole strip.
void BuildToolbar(SceneObject& strip)
{
    AddImage(strip, nullptr, palette::Band);
    // Content is a reference member, so it stays valid after the temporary that HorizontalScroll
    // returns is gone.
    SceneObject& content = HorizontalScroll(strip).Content;
    Row(content, 8.0f);

    SceneObject& button =
        Child(T(content), "ToolbarButton", {0, 0.5f}, {0, 0.5f}, {0, 0}, {ToolbarCell, ToolbarCell});
    Image& background = AddImage(button, CellOff(), Color::White(), true);
    auto& control = button.AddComponent<platform::Button>();
    control.TargetGraphic = &background;
    AddClickSound(button);
    SceneObject& icon = FillChild(T(button), "Icon", 10.0f);
    Image& iconImage = AddImage(icon, nullptr, Color::White());
    iconImage.SetKeepsAspect(true);
    // The icon lies over the button's background; letting pointers through leaves the press to the
    // button.
    iconImage.ReceivesPointer = false;

    // The lock sits in the button's corner: open on the selected button (tap to keep the
    // category through rolls), closed on every locked one.
    constexpr float LockSize = 40.0f;
    // Anchor and pivot are both the top right corner, so the offset of 2 pushes the lock 2 units
    // past the button's own corner.
    SceneObject& lock = Child(T(button), "LockToggle", {1, 1}, {1, 1}, {2, 2}, {LockSize, LockSize}, {1, 1});
    AddImage(lock, Disc(), palette::ControlDisc);
    SceneObject& lockIcon = FillChild(T(lock), "Icon", 7.0f);
    Image& lockImage = AddImage(lockIcon, IconSprite(Icon::Unlock), palette::Soft);
    lockImage.ReceivesPointer = false;
    auto& lockToggle = lock.AddComponent<ToggleButton>();
    lockToggle.On = IconSprite(Icon::Lock);
    lockToggle.Off = IconSprite(Icon::Unlock);
    // At this size the two shapes read alike: a locked category's lock is also in the accent
    // colour, an open one quiet.
    lockToggle.OnColor = palette::Accept;
    lockToggle.OffColor = palette::Soft;
    // The toggle changes the icon and not the disc behind it, which keeps its colour and takes the
    // pointer.
    lockToggle.TargetGraphic = &lockImage;
    // The sprites and colours above already show the state, so the control adds no feedback of its
    // own.
    lockToggle.Feedback = platform::ControlBase::StateFeedback::None;
    // Off the arrow keys' path along the strip, which goes from category to category.
    lockToggle.KeyStop = platform::ControlBase::KeyNavigation::Skip;
    AddClickSound(lock);
    // Hidden in the template, so a button shows no lock until it is switched on for that button.
    lock.SetActive(false);
    auto& hold = button.AddComponent<PointerHold>();

    // A child of the scrolled content, so it moves along with the buttons. It has to be left out
    // of the layout, or the row would give it a cell of its own.
    SceneObject& hilit = FillChild(T(content), "Hilit");
    Image& hilitImage = AddImage(hilit, CellOn(), Color::White(), true);
    hilitImage.ReceivesPointer = false;
    hilit.AddComponent<platform::LayoutSize>().SetLeftOutOfLayout(true);

    // The name of the category under the mouse or the finger, over the top view's lower edge.
    SceneObject& tooltip = Child(T(strip), "Tooltip", {0, 1}, {0, 1}, {0, 0}, {320, 58}, {0.5f, 0});
    // The tooltip hangs on the strip and not on the scrolled content. Its pivot at the bottom
    // centre sits on the strip's top edge, so it rises over the top view, where it must not catch
    // touches meant for what lies below.
    AddImage(tooltip, CellOff(), TooltipColor, true).ReceivesPointer = false;
    SceneObject& tooltipLabel = FillChild(T(tooltip), "TooltipLabel", 6.0f);
    LocalizedText& tooltipText =
        Label(T(tooltipLabel), "Text", platform::LocalizedString(), 26.0f, Color::White());
    tooltipText.ReceivesPointer = false;

    auto& toolbar = strip.AddComponent<Toolbar>();
    toolbar.Content = &content;
    toolbar.ButtonTemplate = &control;
    toolbar.ButtonIcon = &iconImage;
    toolbar.Hilit = &hilit;
    toolbar.LockTemplate = &lockToggle;
    toolbar.HoldTemplate = &hold;
    toolbar.Tooltip = &tooltip;
    toolbar.TooltipText = &tooltipText;
    // The options button is 92 of the overlay's 960 units tall with its margin: 133 of the
    // screen canvas's 1386 whenever the canvas matches the height, as every wide screen does.
    toolbar.CornerClearance = 140.0f;
}

// Builds one swatch as the template: a disc that carries the colour and a ring that carries the
// selection. ButtonIcon is the disc, so colouring it leaves the ring alone.
void BuildColorPalette(SceneObject& strip)
{
    auto [content, scroll] = HorizontalScroll(strip);
    Row(content, 14.0f);

    SceneObject& swatch = Child(T(content), "Swatch", {0, 0.5f}, {0, 0.5f}, {0, 0}, {Swatch, Swatch});
    // The disc and the ring let taps through; a clear image over the whole swatch takes them.
    AddImage(swatch, nullptr, {1, 1, 1, 0});
    SceneObject& disc = FillChild(T(swatch), "Icon", 9.0f);
    Image& discImage = AddImage(disc, Disc(), Color::White());
    discImage.ReceivesPointer = false;
    SceneObject& ring = FillChild(T(swatch), "Ring");
    Image& ringImage = AddImage(ring, RingOff(), Color::White());
    ringImage.ReceivesPointer = false;
    auto& toggle = swatch.AddComponent<ToggleButton>();
    toggle.On = RingOn();
    toggle.Off = RingOff();
    // Switching the toggle swaps only the ring's sprite; the disc looks the same in both states.
    toggle.TargetGraphic = &ringImage;
    toggle.Feedback = platform::ControlBase::StateFeedback::None;
    AddClickSound(swatch);

    auto& palette = strip.AddComponent<ColorPalette>();
    palette.Content = &content;
    palette.ButtonTemplate = &toggle;
    palette.ButtonIcon = &discImage;
    palette.ContentScrollRect = &scroll;
}

// The grid fills downwards with three rows. The remove button is created before the cell template
// and so comes first in the content; the fourth cell shown starts the second column.
void BuildDecorationPalette(SceneObject& area)
{
    // The picker stack sets the size of the area itself, so the scroll view gets a child of its
    // own, whose rect the palette receives as ScrollAreaRect.
    SceneObject& scrollArea = FillChild(T(area), "ScrollArea");
    auto [content, scroll] = HorizontalScroll(scrollArea);
    auto& grid = content.AddComponent<platform::GridLayout>();
    grid.CellSize = {CellSize, CellSize};
    grid.Spacing = {Spacing, Spacing};
    grid.Padding = {StripPadding, StripPadding, StripPadding, StripPadding};
    grid.FillAxis = platform::GridLayout::Axis::Vertical;
    grid.ChildrenAlignment = platform::BoxAlignment::TopLeft;
    grid.Rule = platform::GridLayout::CountRule::FixedRows;
    grid.FixedCount = 3;

    ToggleButton& remove = CellToggle(T(content), "RemoveButton");
    SceneObject& removeIcon = FillChild(T(remove.GetSceneObject()), "Icon", 34.0f);
    AddImage(removeIcon, IconSprite(Icon::Remove), palette::Soft).ReceivesPointer = false;

    // The template for a decoration. Its layers are created from back to front: icon, face
    // overlay, then the two markers, which would be covered if they came earlier.
    ToggleButton& cell = CellToggle(T(content), "DecorationButton");
    SceneObject& icon = FillChild(T(cell.GetSceneObject()), "Icon", 8.0f);
    Image& iconImage = AddImage(icon, nullptr, Color::White());
    iconImage.SetKeepsAspect(true);
    iconImage.ReceivesPointer = false;
    // Same rect as the icon, so a face overlay drawn for it lands exactly on its head.
    SceneObject& face = FillChild(T(cell.GetSceneObject()), "Face", 8.0f);
    Image& faceImage = AddImage(face, nullptr, Color::White());
    faceImage.SetKeepsAspect(true);
    faceImage.ReceivesPointer = false;
    SceneObject& variants =
        Child(T(cell.GetSceneObject()), "VariantIcon", {1, 1}, {1, 1}, {-4, -4}, {40, 40}, {1, 1});
    AddImage(variants, VariantMarker(), Color::White()).ReceivesPointer = false;
    // Placed in the top left corner, opposite the variant marker, so that one cell can carry both.
    SceneObject& fresh =
        Child(T(cell.GetSceneObject()), "NewIcon", {0, 1}, {0, 1}, {2, -2}, {42, 42}, {0, 1});
    AddImage(fresh, NewMarker(), Color::White()).ReceivesPointer = false;

    auto& palette = area.AddComponent<DecorationPalette>();
    palette.Content = &content;
    palette.ButtonTemplate = &cell;
    palette.ButtonIcon = &iconImage;
    palette.ButtonFace = &faceImage;
    palette.VariantIcon = &variants;
    palette.NewIcon = &fresh;
    palette.RemoveButton = &remove;
    palette.ContentScrollRect = &scroll;
    palette.ScrollAreaRect = scrollArea.GetComponent<RectTransform>();
}

// The selector is a child of the app view and not of the palette, so its veil spans both halves of
// the screen. It gets the palette area's rect as the region its background has to cover, so that
// area must be built first.
void BuildVariantSelector(SceneObject& appView, SceneObject& paletteArea)
{
    SceneObject& root = FillChild(T(appView), "VariantSelector");
    AddImage(root, nullptr, palette::Dim);
    // Pivot at the bottom: the selector moves only its top edge to cover the palette area.
    SceneObject& background = Child(T(root), "SelectorBg", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0});
    AddImage(background, nullptr, palette::Paper);
    // With anchors stretched across the parent, the width is an offset: -4 * StripPadding around a
    // centred pivot leaves 2 * StripPadding free on either side. The title's top edge lies one
    // StripPadding below the background's.
    SceneObject& title = Child(T(background), "Title", {0, 1}, {1, 1}, {0, -StripPadding},
                               {-4.0f * StripPadding, TitleHeight}, {0.5f, 1});
    Label(T(title), "Label", Entry("VariantTitle"), 30.0f, palette::Soft);
    SceneObject& content = FillChild(T(background), "Content");
    auto& grid = content.AddComponent<platform::GridLayout>();
    grid.CellSize = {CellSize, CellSize};
    grid.Spacing = {Spacing, Spacing};
    // The third value keeps the cells clear of the title. The title ends at StripPadding + 56 from
    // the top and the cells begin at 2 * StripPadding + 56, which leaves one StripPadding between
    // them.
    grid.Padding = {StripPadding * 2, StripPadding * 2, StripPadding * 2 + int(TitleHeight),
                    StripPadding * 2};
    grid.ChildrenAlignment = platform::BoxAlignment::Middle;

    ToggleButton& cell = CellToggle(T(content), "VariantButton");
    SceneObject& icon = FillChild(T(cell.GetSceneObject()), "Icon", 8.0f);
    Image& iconImage = AddImage(icon, nullptr, Color::White());
    iconImage.SetKeepsAspect(true);
    iconImage.ReceivesPointer = false;

    auto& selector = root.AddComponent<VariantSelector>();
    selector.Content = &content;
    selector.ButtonTemplate = &cell;
    selector.ButtonIcon = &iconImage;
    selector.SelectorBgRect = background.GetComponent<RectTransform>();
    selector.DecorationPaletteAreaRect = paletteArea.GetComponent<RectTransform>();
}

// Makes one strip of the picker stack. A negative preferredHeight leaves the natural height unset,
// while 0 is set as a real value; flexible counts only above 0. So (128, 0) gives a fixed strip
// and (0, 1) one that takes the height left over.
SceneObject& LayoutChild(Transform* parent, const std::string& name, float preferredHeight, float flexible)
{
    SceneObject& object = Child(parent, name, {0, 1}, {0, 1});
    auto& element = object.AddComponent<platform::LayoutSize>();
    if (preferredHeight >= 0.0f)
        element.SetNaturalHeight(preferredHeight);
    if (flexible > 0.0f)
        element.SetStretchHeight(flexible);
    return object;
}

// Keeps the content service for the scene's lifetime when no one else provides it.
class MainContent final : public platform::Component
{
protected:
    // Does nothing if content is already provided or no asset service exists; both members then
    // stay empty.
    void OnCreate() override
    {
        if (!AppContent::HasCurrent() && platform::AssetService::Exists())
        {
            // The service must exist before it is registered and outlive its registration, as
            // SetCurrent is given a reference to the object owned here.
            m_Content = std::make_unique<ServiceContent>(platform::AssetService::Current());
            m_Registration = AppContent::SetCurrent(*m_Content);
        }
    }
    // Also runs when nothing was registered, so releasing an empty registration has to be
    // harmless.
    void OnDestroy() override { m_Registration.Release(); }

public:
    // Declaring the copy constructor, even as deleted, suppresses the implicit default
    // constructor, so it is asked for here.
    MainContent() = default;
    MainContent(const MainContent&) = delete;

private:
    // Declared before the registration: members are destroyed in reverse order, so the
    // registration goes first and never refers to a freed service.
    std::unique_ptr<ServiceContent> m_Content;
    platform::ServiceRegistration m_Registration;
};
} // namespace

namespace scenes
{
// Order counts here: the palette area before the variant selector, the photo screen before its
// buttons are named, and all controls before the component that refers to them.
SceneObject& BuildScreenCanvas()
{
    SceneObject& root = SceneObject::Create("ScreenCanvas");
    // Kept inactive while it is built, so that no component starts work with half of its
    // references missing.
    root.SetActive(false);
    root.AddComponent<RectTransform>();
    auto& canvas = root.AddComponent<platform::Canvas>();
    canvas.SetPlacement(platform::Canvas::Placement::Overlay);
    auto& scaler = root.AddComponent<platform::CanvasScale>();
    scaler.Rule = platform::CanvasScale::Sizing::FollowScreen;
    scaler.DesignSize = ScreenReferenceSize;
    root.AddComponent<MatchWidthOrHeight>();

    SceneObject& appObject = FillChild(T(root), "AppView");
    appObject.AddComponent<SafeAreaPadding>();
    // 693 is half of the canvas's 1386 units. Top hangs from the upper edge and Bottom stands on
    // the lower one; AppView gets both rects.
    SceneObject& top = Child(T(appObject), "Top", {0, 1}, {1, 1}, {0, 0}, {0, 693}, {0.5f, 1});
    SceneObject& bottom = Child(T(appObject), "Bottom", {0, 0}, {1, 0}, {0, 0}, {0, 693}, {0.5f, 0});
    AddImage(bottom, nullptr, palette::Paper);
    auto& appView = appObject.AddComponent<AppView>();
    appView.Top = top.GetComponent<RectTransform>();
    appView.Bottom = bottom.GetComponent<RectTransform>();

    // The pickers both editing screens fill, stacked; the colour strip drops out of the stack when
    // hidden. They stay up while the screens come and go.
    SceneObject& pickers = FillChild(T(bottom), "Pickers");
    auto& stack = pickers.AddComponent<platform::ColumnLayout>();
    stack.SizesChildrenHeight = true;
    stack.SizesChildrenWidth = true;
    // Leftover height goes only to strips that ask for it by a stretch height; the toolbar and the
    // colour strip keep theirs.
    stack.ChildrenFillHeight = false;
    stack.ChildrenFillWidth = true;
    stack.Spacing = 0.0f;
    // The strips stack in the order they are created. In a Bottom of 693 units the decoration
    // palette gets 693 - 128 - 96 = 469, or 565 while the colour strip is hidden.
    SceneObject& toolbarStrip = LayoutChild(T(pickers), "Toolbar", ToolbarHeight, 0.0f);
    BuildToolbar(toolbarStrip);
    SceneObject& colorStrip = LayoutChild(T(pickers), "ColorPalette", ColorStripHeight, 0.0f);
    BuildColorPalette(colorStrip);
    SceneObject& paletteArea = LayoutChild(T(pickers), "DecorationPalette", 0.0f, 1.0f);
    BuildDecorationPalette(paletteArea);
    // Adds a further strip with the same stretch of 1, hidden at first. If it were shown together
    // with the decoration palette, the two would share the leftover height.
    BuildCharacterSlotPalette(pickers);
    // Beside the pickers and not around them, so hiding this screen leaves them up. Its component
    // is added further down, once the controls exist.
    SceneObject& screen = FillChild(T(bottom), "DressScreen");

    // Before the dress controls, which are later children of the same view and so draw over it.
    BuildPhotoScreen(top);

    // These controls live in the top view while their screen lives in the bottom one, so the
    // screen reaches them as TopControls and not as its own children.
    SceneObject& controls = FillChild(T(top), "DressControls");
    // With C for ControlSize, the bottom row starts at x = 22 for undo, 44 + C for redo and 66 +
    // 2C for flip.
    auto& undo = RoundControl<platform::Button>(T(controls), "UndoButton", Icon::Undo, {0, 0},
                                                {ControlMargin, ControlMargin});
    auto& redo = RoundControl<platform::Button>(T(controls), "RedoButton", Icon::Redo, {0, 0},
                                                {ControlMargin * 2 + ControlSize, ControlMargin});
    auto& flip = FlipToggle(T(controls), {ControlMargin * 3 + ControlSize * 2, ControlMargin});
    auto& fullscreen = FullscreenControl(T(controls), ControlMargin);
    // The second row hangs from the top left corner, so its vertical offsets are negative; the
    // horizontal steps match the bottom row's.
    auto& save = RoundControl<platform::Button>(T(controls), "SaveButton", Icon::Save, {0, 1},
                                                {ControlMargin, -ControlMargin});
    auto& photo = RoundControl<platform::Button>(T(controls), "PhotoButton", Icon::Photo, {0, 1},
                                                 {ControlMargin * 2 + ControlSize, -ControlMargin});

    // Beside the slot and photo buttons; the top right corner holds the options cog.
    auto& dice = RoundControl<platform::Button>(T(controls), "RandomButton", Icon::Dice, {0, 1},
                                                {ControlMargin * 3 + ControlSize * 2, -ControlMargin});
    // The hold detector sits on the dice button itself and is passed separately, so the screen can
    // tell a hold from a click.
    auto& diceHold = dice.GetSceneObject().AddComponent<PointerHold>();
    // Beside the full-screen toggle, in either layout.
    auto& share = RoundControl<platform::Button>(T(controls), "ShareButton", Icon::Share, {1, 0},
                                                 {-ControlMargin * 2 - ControlSize, ControlMargin});

    // After Top and Bottom, so that it draws over both.
    BuildVariantSelector(appObject, paletteArea);
    // Under the canvas root and not the app view, so these windows lie over the selector and
    // outside the object that carries the safe area padding.
    BuildSlotWindowsAndShare(T(root));

    auto& dress = screen.AddComponent<DressModeUI>();
    dress.ToggleFullscreenButton = &fullscreen;
    dress.UndoButton = &undo;
    dress.RedoButton = &redo;
    dress.RandomButton = &dice;
    dress.RandomHold = &diceHold;
    dress.FlipDecorationButton = &flip;
    dress.OpenSaveMenuButton = &save;
    dress.ShareButton = &share;
    dress.EditModeButton = &photo;
    dress.TopControls = &controls;
    dress.ShareText = {"UI", "ShareText"};

    // Last, so the names draw over every control.
    ControlNameTooltip& names = BuildControlNameTooltip(T(root));
    // Skips a null control, so an unset reference of the photo screen costs only its name. With
    // onHold false, holding the control stays free for another use.
    const auto name = [&](platform::Component* control, const char* entry, bool onHold = true)
    {
        if (control)
            NameControl(control->GetSceneObject(), entry, names, onHold);
    };
    name(&undo, "NameUndo");
    name(&redo, "NameRedo");
    name(&flip, "NameFlip");
    name(&fullscreen, "NameFullscreen");
    name(&save, "NameSave");
    name(&photo, "NamePhotoScreen");
    name(&dice, "NameRandom", false); // holding the dice rolls the selected category
    name(&share, "NameShare");
    // The canvas is still inactive at this point, so the search has to include inactive objects or
    // it would find no photo screen.
    if (PhotoModeUI* photoScreen = top.GetComponentInChildren<PhotoModeUI>(true))
    {
        name(photoScreen->DressModeButton.Get(), "NameDressScreen");
        name(photoScreen->SaveButton.Get(), "NameSave");
        name(photoScreen->ShareButton.Get(), "NameShare");
        name(photoScreen->MoveFront.Get(), "NameMoveFront");
        name(photoScreen->MoveBack.Get(), "NameMoveBack");
        name(photoScreen->FlipButton.Get(), "NameFlip");
        name(photoScreen->UndoButton.Get(), "NameUndo");
        name(photoScreen->RedoButton.Get(), "NameRedo");
        name(photoScreen->ToggleFullscreenButton.Get(), "NameFullscreen");
    }

    // Only now, with every reference set and every control named, may the components start.
    root.SetActive(true);
    return root;
}

// Both registrations use the name "Main", which ties the preparation to the build; rename them
// together.
void RegisterMainScene()
{
    // The configuration names every decoration and so every sprite of the catalogue: loading it
    // reads hundreds of files. It loads on the workers before the build (which takes it from
    // there at once), not inside the build's frame.
    platform::SceneManager::RegisterPreparation(
        "Main",
        []() -> std::function<bool()>
        {
            // The reverse of MainContent's own condition: where that component would not create
            // its service, there is nothing to load ahead, and a null function means no wait.
            if (AppContent::HasCurrent() || !platform::AssetService::Exists())
                return nullptr;
            // A std::function needs a copyable target, so the handle is shared and every copy of
            // the check polls the same load. An invalid handle counts as finished, so a load that
            // could not start does not hold up the scene for ever.
            auto appData = std::make_shared<platform::AssetHandle<void>>(
                platform::AssetService::Current().LoadAssetAsync(AppSubsystem::AppDataKey));
            // Held until the build has taken its own handle to the same asset.
            return [appData] { return !appData->IsValid() || appData->IsDone(); };
        });
    platform::SceneManager::Register(
        "Main",
        [](platform::Scene&)
        {
            auto& camera = SceneObject::Create("Main Camera").AddComponent<platform::Camera>();
            camera.GetTransform().SetPosition({0, 0, -10});
            // A quarter of the reference height: 1386 / 4 = 346.5, which is half of the 693 units
            // the top view starts with.
            camera.SetOrthographicSize(widgets::ScreenReferenceSize.y / 4.0f);
            camera.SetMainCamera(true);

            // Ahead of the bootstrap, the screens and the application component, so that content
            // can be in place before they are created.
            SceneObject::Create("Content").AddComponent<MainContent>();
            SceneObject::Create("Bootstrap").AddComponent<Bootstrap>();

            // Before the screens: the photo screen finds the keyboard wrapper when it is created.
            BuildScreenKeyboard(nullptr);
            // The screens exist before the application component's first frame enters the dress mode.
            BuildScreenCanvas();

            // An object of its own in the scene; the stage only gets a reference to its drawer.
            auto& frame = SceneObject::Create("SelectionFrame");
            auto& frameRenderer = frame.AddComponent<platform::SpriteDrawer>();
            frameRenderer.SetSprite(widgets::SelectionFrame());
            // Sliced drawing keeps the corners of the frame in shape when it is stretched to
            // pieces of different sizes.
            frameRenderer.SetDrawMode(platform::SpriteDrawer::DrawMode::Sliced);
            SceneObject& object = SceneObject::Create("AppSubsystem");
            // Inactive until the stage's frame, the text template and the placeholder are set, as
            // the component must not start without them.
            object.SetActive(false);
            auto& app = object.AddComponent<AppSubsystem>();
            app.Stage().SelectionFrame = frame.GetComponent<platform::SpriteDrawer>();
            app.Stage().SelectionFramePadding = 6.0f;
            // Builds the template in this scene as an inactive object, so it stays out of sight
            // and serves only as a source for copies.
            app.TextAttachmentTemplate = &BuildTextAttachmentTemplate();
            app.Stage().TextPlaceholder = {"UI", "TextPlaceholder"};
            object.SetActive(true);
        });
}
} // namespace scenes
