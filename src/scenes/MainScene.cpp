#include "scenes/MainScene.h"

#include "app/AppSubsystem.h"
#include "app/Bootstrap.h"
#include "app/ServiceContent.h"
#include "platform/assets/AssetService.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "widgets/Widgets.h"
#include "screens/AppView.h"
#include "screens/ColorPalette.h"
#include "screens/DecorationPalette.h"
#include "screens/DressModeUI.h"
#include "screens/MatchWidthOrHeight.h"
#include "screens/SafeAreaPadding.h"
#include "widgets/ControlArt.h"
#include "widgets/ToggleButton.h"
#include "screens/Toolbar.h"
#include "screens/VariantSelector.h"
#include "ui/PlaySoundOnClick.h"
#include "ui/PredefinedSound.h"

#include <memory>

using platform::Color;
using platform::Image;
using platform::RectTransform;
using platform::SceneObject;
using platform::Transform;

namespace
{
namespace colors
{
constexpr Color Paper{1.0f, 0.976f, 0.953f, 1.0f};
constexpr Color Band{0.973f, 0.925f, 0.894f, 1.0f};
constexpr Color Ink{0.24f, 0.19f, 0.18f, 1.0f};
constexpr Color Soft{0.55f, 0.49f, 0.47f, 1.0f};
constexpr Color ControlDisc{1.0f, 1.0f, 1.0f, 0.92f};
constexpr Color Dim{0.10f, 0.08f, 0.10f, 0.30f};
} // namespace colors

// Layout of the bottom view, in UI units.
constexpr float ToolbarHeight = 128.0f;
constexpr float ToolbarCell = 104.0f;
constexpr float ColorStripHeight = 96.0f;
constexpr float Swatch = 76.0f;
constexpr float PaletteCell = 140.0f;
constexpr float Spacing = 12.0f;
constexpr int Padding = 12;
constexpr float ControlSize = 92.0f;
constexpr float ControlMargin = 22.0f;
constexpr float TitleHeight = 56.0f;

Transform* T(SceneObject& object)
{
    return &object.GetTransform();
}

SceneObject& Rect(Transform* parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                  glm::vec2 position = {0, 0}, glm::vec2 size = {0, 0}, glm::vec2 pivot = {0.5f, 0.5f})
{
    SceneObject& object = SceneObject::Create(name, parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot(pivot);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return object;
}

SceneObject& Fill(Transform* parent, const std::string& name, float inset = 0.0f)
{
    return Rect(parent, name, {0, 0}, {1, 1}, {0, 0}, {-2 * inset, -2 * inset});
}

Image& AddImage(SceneObject& object, std::shared_ptr<platform::Sprite> sprite, const Color& color,
                bool sliced = false)
{
    auto& image = object.AddComponent<Image>();
    image.SetSprite(std::move(sprite));
    image.SetColor(color);
    if (sliced)
        image.SetType(Image::Type::Sliced);
    return image;
}

void ClickSound(SceneObject& object)
{
    object.AddComponent<PlaySoundOnClick>().Sound = PredefinedSound::Accept;
}

// A horizontal scroll view filling `parent`: returns the content rectangle, anchored to the left
// and as tall as the view, which grows sideways with what it holds.
SceneObject& HorizontalScroll(SceneObject& parent, platform::ScrollRect*& scrollOut)
{
    SceneObject& viewport = Fill(T(parent), "Viewport");
    viewport.AddComponent<platform::RectMask2D>();
    // The mask's graphic catches drags between the buttons, so the whole strip scrolls.
    AddImage(viewport, nullptr, {1, 1, 1, 0});
    SceneObject& content = Rect(T(viewport), "Content", {0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0.5f});
    content.AddComponent<platform::ContentSizeFitter>().HorizontalFit =
        platform::ContentSizeFitter::FitMode::PreferredSize;
    auto& scroll = parent.AddComponent<platform::ScrollRect>();
    scroll.Viewport = viewport.GetComponent<RectTransform>();
    scroll.Content = content.GetComponent<RectTransform>();
    scroll.Horizontal = true;
    scroll.Vertical = false;
    scroll.Movement = platform::ScrollRect::MovementType::Elastic;
    scrollOut = &scroll;
    return content;
}

platform::HorizontalLayoutGroup& Row(SceneObject& content, float spacing)
{
    auto& row = content.AddComponent<platform::HorizontalLayoutGroup>();
    row.Spacing = spacing;
    row.Padding = {Padding, Padding, 0, 0};
    row.ChildAlignment = platform::TextAnchor::MiddleLeft;
    row.ChildControlWidth = false;
    row.ChildControlHeight = false;
    row.ChildForceExpandWidth = false;
    row.ChildForceExpandHeight = false;
    return row;
}

// A round control for the top view: a white disc, a white icon tinted ink (the button's state
// tints the icon, so a disabled control greys out).
template <class ButtonType>
ButtonType& RoundControl(Transform* parent, const std::string& name, widgets::Icon icon, glm::vec2 anchor,
                         glm::vec2 position)
{
    SceneObject& object = Rect(parent, name, anchor, anchor, position, {ControlSize, ControlSize}, anchor);
    AddImage(object, widgets::Disc(), colors::ControlDisc);
    SceneObject& iconObject = Fill(T(object), "Icon", 16.0f);
    Image& iconImage = AddImage(iconObject, widgets::IconSprite(icon), colors::Ink);
    iconImage.RaycastTarget = false;
    auto& button = object.AddComponent<ButtonType>();
    button.TargetGraphic = &iconImage;
    ClickSound(object);
    return button;
}

void BuildToolbar(SceneObject& strip)
{
    AddImage(strip, nullptr, colors::Band);
    platform::ScrollRect* scroll = nullptr;
    SceneObject& content = HorizontalScroll(strip, scroll);
    Row(content, 8.0f);

    SceneObject& button =
        Rect(T(content), "ToolbarButton", {0, 0.5f}, {0, 0.5f}, {0, 0}, {ToolbarCell, ToolbarCell});
    Image& background = AddImage(button, widgets::CellOff(), Color::White(), true);
    auto& control = button.AddComponent<platform::Button>();
    control.TargetGraphic = &background;
    ClickSound(button);
    SceneObject& icon = Fill(T(button), "Icon", 10.0f);
    Image& iconImage = AddImage(icon, nullptr, Color::White());
    iconImage.SetPreserveAspect(true);
    iconImage.RaycastTarget = false;

    SceneObject& hilit = Fill(T(content), "Hilit");
    Image& hilitImage = AddImage(hilit, widgets::CellOn(), Color::White(), true);
    hilitImage.RaycastTarget = false;
    hilit.AddComponent<platform::LayoutElement>().SetIgnoreLayout(true);

    auto& toolbar = strip.AddComponent<Toolbar>();
    toolbar.Content = &content;
    toolbar.ButtonTemplate = &control;
    toolbar.ButtonIcon = &iconImage;
    toolbar.Hilit = &hilit;
}

void BuildColorPalette(SceneObject& strip)
{
    platform::ScrollRect* scroll = nullptr;
    SceneObject& content = HorizontalScroll(strip, scroll);
    Row(content, 14.0f);

    SceneObject& swatch = Rect(T(content), "Swatch", {0, 0.5f}, {0, 0.5f}, {0, 0}, {Swatch, Swatch});
    Image& hit = AddImage(swatch, nullptr, {1, 1, 1, 0});
    SceneObject& disc = Fill(T(swatch), "Icon", 9.0f);
    Image& discImage = AddImage(disc, widgets::Disc(), Color::White());
    discImage.RaycastTarget = false;
    SceneObject& ring = Fill(T(swatch), "Ring");
    Image& ringImage = AddImage(ring, widgets::RingOff(), Color::White());
    ringImage.RaycastTarget = false;
    auto& toggle = swatch.AddComponent<ToggleButton>();
    toggle.On = widgets::RingOn();
    toggle.Off = widgets::RingOff();
    toggle.TargetGraphic = &ringImage;
    toggle.TransitionMode = platform::Selectable::Transition::None;
    (void)hit;
    ClickSound(swatch);

    auto& palette = strip.AddComponent<ColorPalette>();
    palette.Content = &content;
    palette.ButtonTemplate = &toggle;
    palette.ButtonIcon = &discImage;
}

ToggleButton& CellToggle(Transform* parent, const std::string& name)
{
    SceneObject& object = Rect(parent, name, {0, 1}, {0, 1}, {0, 0}, {PaletteCell, PaletteCell});
    Image& background = AddImage(object, widgets::CellOff(), Color::White(), true);
    auto& toggle = object.AddComponent<ToggleButton>();
    toggle.On = widgets::CellOn();
    toggle.Off = widgets::CellOff();
    toggle.TargetGraphic = &background;
    ClickSound(object);
    return toggle;
}

void BuildDecorationPalette(SceneObject& area)
{
    SceneObject& scrollArea = Fill(T(area), "ScrollArea");
    platform::ScrollRect* scroll = nullptr;
    SceneObject& content = HorizontalScroll(scrollArea, scroll);
    auto& grid = content.AddComponent<platform::GridLayoutGroup>();
    grid.CellSize = {PaletteCell, PaletteCell};
    grid.Spacing = {Spacing, Spacing};
    grid.Padding = {Padding, Padding, Padding, Padding};
    grid.StartAxis = platform::GridLayoutGroup::Axis::Vertical;
    grid.ChildAlignment = platform::TextAnchor::UpperLeft;
    grid.ConstraintMode = platform::GridLayoutGroup::Constraint::FixedRowCount;
    grid.ConstraintCount = 3;

    ToggleButton& remove = CellToggle(T(content), "RemoveButton");
    SceneObject& removeIcon = Fill(T(remove.GetSceneObject()), "Icon", 34.0f);
    AddImage(removeIcon, widgets::IconSprite(widgets::Icon::Remove), colors::Soft).RaycastTarget = false;

    ToggleButton& cell = CellToggle(T(content), "DecorationButton");
    SceneObject& icon = Fill(T(cell.GetSceneObject()), "Icon", 8.0f);
    Image& iconImage = AddImage(icon, nullptr, Color::White());
    iconImage.SetPreserveAspect(true);
    iconImage.RaycastTarget = false;
    SceneObject& variants =
        Rect(T(cell.GetSceneObject()), "VariantIcon", {1, 1}, {1, 1}, {-4, -4}, {40, 40}, {1, 1});
    AddImage(variants, widgets::VariantMarker(), Color::White()).RaycastTarget = false;
    SceneObject& fresh = Rect(T(cell.GetSceneObject()), "NewIcon", {0, 1}, {0, 1}, {2, -2}, {42, 42}, {0, 1});
    AddImage(fresh, widgets::NewMarker(), Color::White()).RaycastTarget = false;

    auto& palette = area.AddComponent<DecorationPalette>();
    palette.Content = &content;
    palette.ButtonTemplate = &cell;
    palette.ButtonIcon = &iconImage;
    palette.VariantIcon = &variants;
    palette.NewIcon = &fresh;
    palette.RemoveButton = &remove;
    palette.ContentScrollRect = scroll;
    palette.ScrollAreaRect = scrollArea.GetComponent<RectTransform>();
}

void BuildVariantSelector(SceneObject& appView, SceneObject& paletteArea)
{
    SceneObject& root = Fill(T(appView), "VariantSelector");
    AddImage(root, nullptr, colors::Dim);
    // Pivot at the bottom: the selector moves only its top edge to cover the palette area.
    SceneObject& background = Rect(T(root), "SelectorBg", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0});
    AddImage(background, nullptr, colors::Paper);
    SceneObject& title = Rect(T(background), "Title", {0, 1}, {1, 1}, {0, -Padding},
                              {-4.0f * Padding, TitleHeight}, {0.5f, 1});
    widgets::Label(T(title), "Label", widgets::Entry("VariantTitle"), 30.0f, colors::Soft);
    SceneObject& content = Fill(T(background), "Content");
    auto& grid = content.AddComponent<platform::GridLayoutGroup>();
    grid.CellSize = {PaletteCell, PaletteCell};
    grid.Spacing = {Spacing, Spacing};
    grid.Padding = {Padding * 2, Padding * 2, Padding * 2 + int(TitleHeight), Padding * 2};
    grid.ChildAlignment = platform::TextAnchor::MiddleCenter;

    ToggleButton& cell = CellToggle(T(content), "VariantButton");
    SceneObject& icon = Fill(T(cell.GetSceneObject()), "Icon", 8.0f);
    Image& iconImage = AddImage(icon, nullptr, Color::White());
    iconImage.SetPreserveAspect(true);
    iconImage.RaycastTarget = false;

    auto& selector = root.AddComponent<VariantSelector>();
    selector.Content = &content;
    selector.ButtonTemplate = &cell;
    selector.ButtonIcon = &iconImage;
    selector.SelectorBgRect = background.GetComponent<RectTransform>();
    selector.DecorationPalletAreaRect = paletteArea.GetComponent<RectTransform>();
}

SceneObject& LayoutChild(Transform* parent, const std::string& name, float preferredHeight, float flexible)
{
    SceneObject& object = Rect(parent, name, {0, 1}, {0, 1});
    auto& element = object.AddComponent<platform::LayoutElement>();
    if (preferredHeight >= 0.0f)
        element.SetPreferredHeight(preferredHeight);
    if (flexible > 0.0f)
        element.SetFlexibleHeight(flexible);
    return object;
}

// Keeps the content service for the scene's lifetime when no one else provides it.
class MainContent final : public platform::Component
{
protected:
    void OnCreate() override
    {
        if (!AppContent::HasCurrent() && platform::AssetService::Exists())
        {
            m_Content = std::make_unique<ServiceContent>(platform::AssetService::Current());
            m_Registration = AppContent::SetCurrent(*m_Content);
        }
    }
    void OnDestroy() override { m_Registration.Release(); }

public:
    MainContent() = default;
    MainContent(const MainContent&) = delete;

private:
    std::unique_ptr<ServiceContent> m_Content;
    SeamRegistration m_Registration;
};
} // namespace

namespace scenes
{
SceneObject& BuildScreenCanvas()
{
    SceneObject& root = SceneObject::Create("ScreenCanvas");
    root.SetActive(false);
    root.AddComponent<RectTransform>();
    auto& canvas = root.AddComponent<platform::Canvas>();
    canvas.SetRenderMode(platform::Canvas::RenderMode::ScreenSpaceOverlay);
    auto& scaler = root.AddComponent<platform::CanvasScaler>();
    scaler.UIScaleMode = platform::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.ReferenceResolution = {ReferenceWidth, ReferenceHeight};
    root.AddComponent<MatchWidthOrHeight>();

    SceneObject& appObject = Fill(T(root), "AppView");
    appObject.AddComponent<SafeAreaPadding>();
    SceneObject& top = Rect(T(appObject), "Top", {0, 1}, {1, 1}, {0, 0}, {0, 693}, {0.5f, 1});
    SceneObject& bottom = Rect(T(appObject), "Bottom", {0, 0}, {1, 0}, {0, 0}, {0, 693}, {0.5f, 0});
    AddImage(bottom, nullptr, colors::Paper);
    auto& appView = appObject.AddComponent<AppView>();
    appView.Top = top.GetComponent<RectTransform>();
    appView.Bottom = bottom.GetComponent<RectTransform>();

    // The dress screen's pickers, stacked; the colour strip drops out of the stack when hidden.
    SceneObject& screen = Fill(T(bottom), "DressScreen");
    auto& stack = screen.AddComponent<platform::VerticalLayoutGroup>();
    stack.ChildControlHeight = true;
    stack.ChildControlWidth = true;
    stack.ChildForceExpandHeight = false;
    stack.ChildForceExpandWidth = true;
    stack.Spacing = 0.0f;
    SceneObject& toolbarStrip = LayoutChild(T(screen), "Toolbar", ToolbarHeight, 0.0f);
    BuildToolbar(toolbarStrip);
    SceneObject& colorStrip = LayoutChild(T(screen), "ColorPalette", ColorStripHeight, 0.0f);
    BuildColorPalette(colorStrip);
    SceneObject& paletteArea = LayoutChild(T(screen), "DecorationPalette", 0.0f, 1.0f);
    BuildDecorationPalette(paletteArea);

    SceneObject& photoScreen = Fill(T(bottom), "PhotoScreen");
    photoScreen.SetActive(false); // its screen comes with the photo mode

    SceneObject& controls = Fill(T(top), "DressControls");
    auto& undo = RoundControl<platform::Button>(T(controls), "UndoButton", widgets::Icon::Undo, {0, 0},
                                                {ControlMargin, ControlMargin});
    auto& flip = RoundControl<ToggleButton>(T(controls), "FlipButton", widgets::Icon::Flip, {0, 0},
                                            {ControlMargin * 2 + ControlSize, ControlMargin});
    {
        // The flip toggle shows its state as an accent ring over the disc.
        SceneObject& ring = Fill(T(flip.GetSceneObject()), "Ring");
        Image& ringImage = AddImage(ring, widgets::RingOff(), Color::White());
        ringImage.RaycastTarget = false;
        flip.On = widgets::RingOn();
        flip.Off = widgets::RingOff();
        flip.TargetGraphic = &ringImage;
        flip.TransitionMode = platform::Selectable::Transition::None;
    }
    auto& fullscreen =
        RoundControl<platform::Button>(T(controls), "FullscreenButton", widgets::Icon::Fullscreen, {1, 0},
                                       {-ControlMargin, ControlMargin});
    // Centred pivot so that standing it upside down keeps it in place.
    fullscreen.GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
    fullscreen.GetComponent<RectTransform>()->SetAnchoredPosition(
        {-ControlMargin - ControlSize / 2, ControlMargin + ControlSize / 2});
    auto& save = RoundControl<platform::Button>(T(controls), "SaveButton", widgets::Icon::Save, {0, 1},
                                                {ControlMargin, -ControlMargin});
    auto& photo = RoundControl<platform::Button>(T(controls), "PhotoButton", widgets::Icon::Photo, {0, 1},
                                                 {ControlMargin * 2 + ControlSize, -ControlMargin});

    BuildVariantSelector(appObject, paletteArea);

    auto& dress = screen.AddComponent<DressModeUI>();
    dress.ToggleFullscreenButton = &fullscreen;
    dress.UndoButton = &undo;
    dress.FlipDecorationButton = &flip;
    dress.OpenSaveMenuButton = &save;
    dress.EditModeButton = &photo;
    dress.TopControls = &controls;
    dress.ShareText = {"UI", "ShareText"};

    root.SetActive(true);
    return root;
}
} // namespace scenes

void RegisterMainScene()
{
    platform::SceneManager::Register(
        "Main",
        [](platform::Scene&)
        {
            auto& camera = SceneObject::Create("Main Camera").AddComponent<platform::Camera>();
            camera.GetTransform().SetPosition({0, 0, -10});
            camera.SetOrthographicSize(scenes::ReferenceHeight / 4.0f);
            camera.SetMainCamera(true);

            SceneObject::Create("Content").AddComponent<MainContent>();
            SceneObject::Create("Bootstrap").AddComponent<Bootstrap>();

            // The screens exist before the application component's first frame enters the dress mode.
            scenes::BuildScreenCanvas();

            auto& frame = SceneObject::Create("SelectionFrame");
            frame.AddComponent<platform::SpriteRenderer>();
            SceneObject& object = SceneObject::Create("AppSubsystem");
            object.SetActive(false);
            auto& app = object.AddComponent<AppSubsystem>();
            app.SelectionFrame = frame.GetComponent<platform::SpriteRenderer>();
            object.SetActive(true);
        });
}
