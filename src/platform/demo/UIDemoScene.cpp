/*
 * Registers a scene that shows the UI controls working together: buttons, a slider, a scrolling
 * list, a keyboard-edited name and an animated panel. BuildUIDemo paints the shared sprites,
 * creates the camera and canvas, then fills a column from top to bottom and adds the panel beside
 * it. Controls report through subscriptions to one UIDemo component on the canvas, which holds the
 * state and writes back to the texts. That component's references are set while the scene is built
 * and first needed at its OnStart, where it binds the panel's movement to the animator.
 */
#include "platform/demo/UIDemoScene.h"

#include "platform/render/CairoPaint.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScale.h"
#include "platform/ui/ControlGroup.h"
#include "platform/ui/FitToContent.h"
#include "platform/ui/HitTester.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutSize.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/RectClip.h"
#include "platform/ui/ScreenKeyboard.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEventRouter.h"

#include <cmath>
#include <fmt/format.h>

namespace platform
{
namespace
{
// Ink draws the outlines and is the default text colour, Paper is the camera's background, and
// Accent marks the subtitle and the slider's fill.
const Color Ink{0.16f, 0.12f, 0.14f};
const Color Paper{0.97f, 0.94f, 0.90f};
const Color Accent{0.86f, 0.36f, 0.42f};

// A rounded panel in the app's paper style: flat fill, a soft lower shade, a dark outline. White
// fills are tinted by the image colour.
std::shared_ptr<Sprite> PanelSprite(const Color& fill, double outline)
{
    constexpr int Size = 64;
    constexpr double R = 22;
    return PaintSprite(
        Size, Size,
        [&fill, outline](cairo_t* cr)
        {
            RoundedRectPath(cr, 1, 1, Size - 2, Size - 2, R);
            cairo_set_source_rgb(cr, fill.R, fill.G, fill.B);
            cairo_fill_preserve(cr);
            // cairo_clip takes the rounded path that the fill preserved and clears it, so the
            // outline below builds its own. The restore drops the clip, which would otherwise
            // limit that stroke too.
            cairo_save(cr);
            cairo_clip(cr);
            // The shade starts at 64 * 0.62, about 40 pixels down, and runs past the bottom; the
            // clip trims it to the rounded shape.
            cairo_rectangle(cr, 0, Size * 0.62, Size, Size);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.08);
            cairo_fill(cr);
            cairo_restore(cr);
            if (outline > 0)
            {
                // A stroke lies half on each side of its path, so the path moves in by half the
                // outline. With an outline of 5 it starts at 3.5 and is 57 wide, and the stroke's
                // outer edge falls on the fill's edge at 1 and 63.
                RoundedRectPath(cr, 1 + outline / 2, 1 + outline / 2, Size - 2 - outline, Size - 2 - outline,
                                R - outline / 2);
                cairo_set_line_width(cr, outline);
                cairo_set_source_rgb(cr, Ink.R, Ink.G, Ink.B);
                cairo_stroke(cr);
            }
        },
        28.0f);
}

// A white disc with a dark outline, `size` pixels across.
void OutlinedDisc(cairo_t* cr, int size, double outline)
{
    // The 3-pixel inset leaves room for the outer half of the stroke: at size 96 with outline 4
    // the radius is 45 and the ink reaches 47 of 48; at size 72 with outline 5 it reaches 35.5 of
    // 36.
    cairo_arc(cr, size / 2.0, size / 2.0, size / 2.0 - 3, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, outline);
    cairo_set_source_rgb(cr, Ink.R, Ink.G, Ink.B);
    cairo_stroke(cr);
}

// A five-pointed star on a round badge, for the list's icons (tinted per row).
std::shared_ptr<Sprite> IconSprite()
{
    constexpr int Size = 96;
    return PaintSprite(Size, Size,
                       [](cairo_t* cr)
                       {
                           OutlinedDisc(cr, Size, 4);
                           for (int i = 0; i < 10; ++i)
                           {
                               // Even points are tips at radius 32, odd ones notches at 14,
                               // starting from the top. The star's centre sits 2 pixels below the
                               // disc's, since its top tip reaches up 32 while its lowest tips
                               // reach down only about 26; the first point is (48, 18).
                               const double a = -M_PI / 2 + i * M_PI / 5;
                               const double radius = i % 2 == 0 ? 32 : 14;
                               const double x = Size / 2.0 + radius * std::cos(a),
                                            y = Size / 2.0 + 2 + radius * std::sin(a);
                               if (i == 0)
                                   cairo_move_to(cr, x, y);
                               else
                                   cairo_line_to(cr, x, y);
                           }
                           cairo_close_path(cr);
                           cairo_set_source_rgb(cr, 0.35, 0.30, 0.33);
                           cairo_fill(cr);
                       });
}

std::shared_ptr<Sprite> DiscSprite()
{
    constexpr int Size = 72;
    return PaintSprite(Size, Size, [](cairo_t* cr) { OutlinedDisc(cr, Size, 5); });
}

// Creates a UI object under the parent that exactly fills its anchor box, by default the whole
// parent. Callers then inset it with offsets or give it a size; with both anchors on one point it
// has no size until SetSizeDelta. Inside a layout, the layout arranges it.
RectTransform& Child(const char* name, Transform& parent, glm::vec2 anchorMin = {0, 0},
                     glm::vec2 anchorMax = {1, 1})
{
    auto& rect = SceneObject::Create(name, &parent).AddComponent<RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
    return rect;
}

Text& AddText(RectTransform& rect, const std::string& content, float size, BoxAlignment alignment,
              const Color& color = Ink)
{
    auto& text = rect.GetSceneObject().AddComponent<Text>();
    text.SetText(content);
    text.SetFontSize(size);
    text.SetAlignment(alignment);
    text.SetColor(color);
    return text;
}

// Rows keep their height unless they ask for more: without a flexible height of 0 a row of
// buttons would grow with its buttons' own flexibility.
void Height(RectTransform& rect, float preferred, float flexible = 0.0f)
{
    // A flexible height of 0 fixes the row, while 1 lets it take spare height, as the list does.
    auto& element = rect.GetSceneObject().AddComponent<LayoutSize>();
    element.SetNaturalHeight(preferred);
    element.SetStretchHeight(flexible);
}

// Constructing an Art paints its sprites, so BuildUIDemo makes one and shares it among the
// controls. The Button, Card and Track panels differ only in outline width and are white, so each
// image's colour decides how they look.
struct Art
{
    std::shared_ptr<Sprite> Button = PanelSprite({1, 1, 1}, 5);
    std::shared_ptr<Sprite> Card = PanelSprite({1, 1, 1}, 3);
    std::shared_ptr<Sprite> Track = PanelSprite({1, 1, 1}, 4);
    std::shared_ptr<Sprite> Icon = IconSprite();
    std::shared_ptr<Sprite> Disc = DiscSprite();
};

// Builds the image, the button and a bold centred label, and returns the button so that the caller
// can subscribe to Tapped. It fills its parent at first: a row layout arranges the toolbar's
// buttons, while the close button gets its own anchors.
Button& MakeButton(const Art& art, Transform& parent, const char* name, const std::string& label,
                   const Color& color)
{
    auto& rect = Child(name, parent);
    auto& image = rect.GetSceneObject().AddComponent<Image>();
    image.SetSprite(art.Button);
    image.SetDrawing(Image::Drawing::NineSlice);
    image.SetColor(color);
    auto& button = rect.GetSceneObject().AddComponent<Button>();
    AddText(Child("Label", rect.GetTransform()), label, 44, BoxAlignment::Middle)
        .SetFontStyle(Text::FontStyle::Bold);
    return button;
}

// The demo's behaviour: counts taps, reports the slider and the list, opens the panel and edits
// the name through the on-screen keyboard.
class UIDemo final : public Component
{
public:
    // BuildUIDemo sets these references after adding the component. Their uses check them first,
    // so one that is unset is skipped.
    Ref<Text> Status;
    Ref<Text> Name;
    Ref<Text> Volume;
    Ref<Animator> PanelAnimator;
    Ref<RectTransform> Panel;
    Ref<ControlGroup> PanelGroup;
    int Taps = 0;
    std::string CurrentName = "Alice";

    void Tapped()
    {
        ++Taps;
        SetStatus(fmt::format("Tapped {} time{}", Taps, Taps == 1 ? "" : "s"));
    }
    void TogglePanel()
    {
        // Only flips the flag; the movement comes from the animator through the callback bound in
        // OnStart. The panel's own close button and the toolbar's button both end up here.
        if (Animator* animator = PanelAnimator.Get())
            animator->SetFlag("Open", !animator->IsFlagSet("Open"));
    }
    // Returns at once; OnUpdate polls the keyboard for the result. Opening another replaces the
    // one held, so only the newest is polled.
    void EditName() { m_Keyboard = ScreenKeyboard::Open(CurrentName, 24); }
    void SetVolume(float value)
    {
        // The value is a fraction: 0.5 shows as "Volume 50%".
        if (Volume)
            Volume->SetText(fmt::format("Volume {:.0f}%", value * 100.0f));
    }
    void Picked(int item) { SetStatus(fmt::format("Picked item {} / アイテム {}", item, item)); }

protected:
    // At the first frame: the scene has set the references by then.
    void OnStart() override
    {
        // The name "OpenRate" must match the one BuildUIDemo gives to AddMotion, or the panel
        // would not follow the animation.
        if (Animator* animator = PanelAnimator.Get())
            animator->Bind("OpenRate",
                           [this](float rate)
                           {
                               // The panel is 360 high with its pivot at the bottom. At rate 0 its
                               // base is at -420 and its top at -60, wholly below the screen; at
                               // 0.5 the base is at -180, and at 1 it rests 60 above the edge.
                               if (RectTransform* panel = Panel.Get())
                                   panel->SetAnchoredPosition({0, -420.0f + 480.0f * rate});
                               if (ControlGroup* group = PanelGroup.Get())
                               {
                                   group->Alpha = rate;
                                   // A panel up to half open lets the pointer through to the
                                   // controls behind it.
                                   group->BlocksPointer = rate > 0.5f;
                               }
                           });
    }

    void OnUpdate() override
    {
        // Nothing happens until the keyboard leaves the Visible state; any other status is a
        // result to handle once.
        if (!m_Keyboard || m_Keyboard->GetStatus() == ScreenKeyboard::Status::Visible)
            return;
        // A canceled edit or an empty text keeps the previous name, so the label always has one to
        // show.
        if (m_Keyboard->GetStatus() == ScreenKeyboard::Status::Done && !m_Keyboard->Text().empty())
            CurrentName = m_Keyboard->Text();
        if (Name)
            Name->SetText("Name: " + CurrentName);
        SetStatus(m_Keyboard->GetStatus() == ScreenKeyboard::Status::Done ? "Name saved"
                                                                          : "Editing canceled");
        // Dropping the keyboard ends the polling. If it stayed, the same result would be written
        // every frame and hide later status messages.
        m_Keyboard.reset();
    }

private:
    void SetStatus(const std::string& text)
    {
        if (Status)
            Status->SetText(text);
    }

    std::shared_ptr<ScreenKeyboard> m_Keyboard;
};

void BuildUIDemo(Scene&)
{
    const Art art;
    auto& cameraObject = SceneObject::Create("Main Camera");
    cameraObject.GetTransform().SetPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.SetMainCamera(true);
    camera.SetBackgroundColor(Paper);
    SceneObject::Create("UIEventRouter").AddComponent<UIEventRouter>();

    auto& canvasObject = SceneObject::Create("Canvas");
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>();
    canvasObject.AddComponent<HitTester>();
    auto& scaler = canvasObject.AddComponent<CanvasScale>();
    scaler.Rule = CanvasScale::Sizing::FollowScreen;
    // The design's own shape, 1080 / 1920 = 0.5625, is under the 0.6 limit below and so matches
    // the width; a 3:4 screen, at 0.75, matches the height. Raising the height to at least 1
    // avoids dividing by zero.
    scaler.DesignSize = {1080, 1920};
    // Narrow phones scale by width, wider screens by height.
    scaler.MatchWidthOrHeight =
        static_cast<float>(Screen::Width()) / static_cast<float>(std::max(1, Screen::Height())) >= 0.6f
            ? 1.0f
            : 0.0f;
    Transform& root = canvasObject.GetTransform();
    // Added before the controls because their handlers capture it. The captures refer to the
    // component itself, not to this local name, so they stay valid after the function returns, as
    // long as the canvas object keeps the component.
    auto& demo = canvasObject.AddComponent<UIDemo>();

    auto& column = Child("Column", root);
    column.SetOffsetMin({48, 48});
    // Offsets from the upper-right anchor are negative to move inwards: 48 from the right and 64
    // from the top.
    column.SetOffsetMax({-48, -64});
    auto& layout = column.GetSceneObject().AddComponent<ColumnLayout>();
    layout.Spacing = 28;
    layout.ChildrenFillHeight = false;

    auto& title = Child("Title", column.GetTransform());
    AddText(title, "Paperdoll UI", 84, BoxAlignment::MiddleLeft).SetFontStyle(Text::FontStyle::Bold);
    Height(title, 130);
    auto& subtitle = Child("Subtitle", column.GetTransform());
    AddText(subtitle, "着せ替えとフォトのための部品", 52, BoxAlignment::MiddleLeft, Accent);
    Height(subtitle, 90);

    auto& status = Child("Status", column.GetTransform());
    demo.Status = &AddText(status, "Tap, drag, scroll or type", 44, BoxAlignment::MiddleLeft);
    Height(status, 64);

    auto& buttons = Child("Buttons", column.GetTransform());
    Height(buttons, 150);
    auto& row = buttons.GetSceneObject().AddComponent<RowLayout>();
    row.Spacing = 24;
    MakeButton(art, buttons.GetTransform(), "TapButton", "Tap me", {1.0f, 0.86f, 0.80f})
        .Tapped.Subscribe([&demo] { demo.Tapped(); });
    MakeButton(art, buttons.GetTransform(), "PanelButton", "Panel", {0.82f, 0.92f, 1.0f})
        .Tapped.Subscribe([&demo] { demo.TogglePanel(); });
    MakeButton(art, buttons.GetTransform(), "NameButton", "Name…", {0.86f, 0.96f, 0.84f})
        .Tapped.Subscribe([&demo] { demo.EditName(); });

    // The slider: a track, a fill area and a handle that both follow the value.
    auto& sliderRow = Child("SliderRow", column.GetTransform());
    Height(sliderRow, 96);
    auto& sliderLayout = sliderRow.GetSceneObject().AddComponent<RowLayout>();
    sliderLayout.Spacing = 32;
    // Widths are not spread evenly here: the label keeps its 330 and the track, the only
    // stretching child, takes the rest. In a row 984 wide with 32 of spacing that leaves 622.
    sliderLayout.ChildrenFillWidth = false;
    auto& volumeLabel = Child("VolumeLabel", sliderRow.GetTransform());
    demo.Volume = &AddText(volumeLabel, "", 44, BoxAlignment::MiddleLeft);
    volumeLabel.GetSceneObject().AddComponent<LayoutSize>().SetNaturalWidth(330);
    auto& track = Child("Slider", sliderRow.GetTransform());
    track.GetSceneObject().AddComponent<LayoutSize>().SetStretchWidth(1);
    auto& trackImage = track.GetSceneObject().AddComponent<Image>();
    trackImage.SetSprite(art.Track);
    trackImage.SetDrawing(Image::Drawing::NineSlice);
    trackImage.SetSpritePixelsPerUnit(2.0f);
    trackImage.SetColor({0.90f, 0.86f, 0.82f});
    auto& fillArea = Child("FillArea", track.GetTransform());
    // Insets of 24 above and below turn the 96-high row into a bar 48 high.
    fillArea.SetOffsetMin({6, 24});
    fillArea.SetOffsetMax({-6, -24});
    auto& fill = Child("Fill", fillArea.GetTransform());
    auto& fillImage = fill.GetSceneObject().AddComponent<Image>();
    fillImage.SetSprite(art.Track);
    fillImage.SetDrawing(Image::Drawing::NineSlice);
    fillImage.SetSpritePixelsPerUnit(2.0f);
    fillImage.SetColor(Accent);
    // The fill is decoration on the track, so a press on it passes to the track's image, on the
    // object that carries the Slider.
    fillImage.ReceivesPointer = false;
    auto& handleArea = Child("HandleArea", track.GetTransform());
    // 36 is half the handle's width of 72, so at either end of its travel the handle's edge meets
    // the track's edge instead of sticking out.
    handleArea.SetOffsetMin({36, 0});
    handleArea.SetOffsetMax({-36, 0});
    auto& handle = Child("Handle", handleArea.GetTransform());
    handle.SetSizeDelta({72, 0});
    auto& handleImage = handle.GetSceneObject().AddComponent<Image>();
    handleImage.SetSprite(art.Disc);
    handleImage.SetKeepsAspect(true);
    auto& slider = track.GetSceneObject().AddComponent<Slider>();
    slider.FillArea = &fill;
    slider.Knob = &handle;
    slider.TargetGraphic = &handleImage;
    slider.ValueChanged.Subscribe([&demo](float value) { demo.SetVolume(value); });
    // Set after subscribing, so that the change reaches SetVolume and fills the label, which was
    // created empty.
    slider.SetValue(0.5f);

    auto& nameRow = Child("Name", column.GetTransform());
    demo.Name = &AddText(nameRow, "Name: " + demo.CurrentName, 44, BoxAlignment::MiddleLeft);
    Height(nameRow, 64);

    // The list: a clipped viewport and content that grows with its rows.
    auto& view = Child("List", column.GetTransform());
    // The only row that stretches. On a canvas 1920 high the column has 1808; the fixed heights
    // sum to 994 and the six gaps to 168, so the spare 646 goes here and the list becomes 1046
    // high.
    Height(view, 400, 1);
    auto& viewImage = view.GetSceneObject().AddComponent<Image>();
    viewImage.SetSprite(art.Card);
    viewImage.SetDrawing(Image::Drawing::NineSlice);
    viewImage.SetColor({1.0f, 0.985f, 0.96f});
    auto& viewport = Child("Viewport", view.GetTransform());
    // The 8-unit inset keeps scrolled rows off the card's outline. The clip belongs to this inner
    // object, so the card itself is drawn whole.
    viewport.SetOffsetMin({8, 8});
    viewport.SetOffsetMax({-8, -8});
    viewport.GetSceneObject().AddComponent<RectClip>();
    auto& content = Child("Content", viewport.GetTransform(), {0, 1}, {1, 1});
    // Anchored and pivoted at the viewport's top edge, the content grows downwards and its first
    // row starts in view.
    content.SetPivot({0.5f, 1});
    auto& contentLayout = content.GetSceneObject().AddComponent<ColumnLayout>();
    contentLayout.Padding = {16, 16, 16, 16};
    contentLayout.Spacing = 12;
    contentLayout.ChildrenFillHeight = false;
    // The scroll range depends on this height, which follows the rows: 30 of 120, 29 gaps of 12
    // and 32 of padding make 3980.
    content.GetSceneObject().AddComponent<FitToContent>().FitHeight = FitToContent::FitMode::NaturalSize;
    auto& scroll = view.GetSceneObject().AddComponent<ScrollRect>();
    scroll.Content = &content;
    scroll.Viewport = &viewport;
    scroll.Horizontal = false;
    for (int i = 1; i <= 30; ++i)
    {
        // Each channel swings at its own pace, so neighbouring rows differ. Red stays between 0.5
        // and 1, green and blue between 0.6 and 1, which keeps the tints light; row 1 gets about
        // (0.99, 0.81, 0.89).
        const Color tint{0.75f + 0.25f * std::sin(i * 1.3f), 0.80f + 0.20f * std::sin(i * 2.1f + 1.0f),
                         0.80f + 0.20f * std::sin(i * 0.7f + 2.0f)};
        auto& item = Child("Item", content.GetTransform());
        Height(item, 120);
        auto& itemImage = item.GetSceneObject().AddComponent<Image>();
        itemImage.SetSprite(art.Card);
        itemImage.SetDrawing(Image::Drawing::NineSlice);
        auto& itemButton = item.GetSceneObject().AddComponent<Button>();
        // The row number is captured by value, since the loop variable changes with each pass and
        // is gone when a tap arrives.
        itemButton.Tapped.Subscribe([&demo, i] { demo.Picked(i); });
        auto& itemLayout = item.GetSceneObject().AddComponent<RowLayout>();
        itemLayout.Padding = {20, 20, 12, 12};
        itemLayout.Spacing = 28;
        itemLayout.ChildrenFillWidth = false;
        auto& icon = Child("Icon", item.GetTransform());
        icon.GetSceneObject().AddComponent<LayoutSize>().SetNaturalWidth(96);
        auto& iconImage = icon.GetSceneObject().AddComponent<Image>();
        iconImage.SetSprite(art.Icon);
        iconImage.SetKeepsAspect(true);
        iconImage.SetColor(tint);
        // Neither the icon nor the label takes the pointer, so a tap anywhere on the row lands on
        // the item's image and its button.
        iconImage.ReceivesPointer = false;
        auto& label = Child("Label", item.GetTransform());
        label.GetSceneObject().AddComponent<LayoutSize>().SetStretchWidth(1);
        AddText(label, fmt::format("Item {}  ·  アイテム {}", i, i), 44, BoxAlignment::MiddleLeft)
            .ReceivesPointer = false;
    }

    // The panel slides up from the bottom and fades in; the animator drives both.
    auto& panel = Child("Panel", root, {0, 0}, {1, 0});
    panel.SetPivot({0.5f, 0});
    // The width is relative to the canvas: 96 less leaves 48 on each side, in line with the
    // column. The height is a plain 360, because both anchors lie on the bottom edge.
    panel.SetSizeDelta({-96, 360});
    auto& panelImage = panel.GetSceneObject().AddComponent<Image>();
    panelImage.SetSprite(art.Button);
    panelImage.SetDrawing(Image::Drawing::NineSlice);
    panelImage.SetColor({1.0f, 0.95f, 0.75f});
    auto& panelText = Child("Text", panel.GetTransform());
    // The text stops 140 above the panel's base, clear of the close button, whose top is at 28 +
    // 110 = 138.
    panelText.SetOffsetMin({48, 140});
    panelText.SetOffsetMax({-48, -36});
    AddText(panelText, "A panel that opens and closes.\nパネルが開いて閉じます。", 44, BoxAlignment::TopLeft);
    auto& close = MakeButton(art, panel.GetTransform(), "CloseButton", "Close", {1.0f, 1.0f, 1.0f});
    auto& closeRect = *close.GetComponent<RectTransform>();
    // MakeButton left the button filling the panel; moving anchors and pivot to the lower-right
    // corner makes the size and the offset below count from there.
    closeRect.SetAnchors({1, 0}, {1, 0});
    closeRect.SetPivot({1, 0});
    closeRect.SetSizeDelta({280, 110});
    closeRect.SetAnchoredPosition({-36, 28});
    close.Tapped.Subscribe([&demo] { demo.TogglePanel(); });
    demo.Panel = &panel;
    demo.PanelGroup = &panel.GetSceneObject().AddComponent<ControlGroup>();
    auto& animator = panel.GetSceneObject().AddComponent<Animator>();
    // "Open" is the flag that TogglePanel flips and "OpenRate" the value that OnStart binds,
    // running from 0 to 1. Renaming either here means renaming it there.
    animator.AddMotion("Open", "OpenRate", 0.0f, 1.0f, 0.3f);
    demo.PanelAnimator = &animator;
}
} // namespace

// Stores the builder under its name and creates no objects itself; they are made when the builder
// runs.
void RegisterUIDemoScene()
{
    SceneManager::Register("UIDemo", BuildUIDemo);
}
} // namespace platform
