/*
 * Builds and runs a colour picker with a saturation and value square, a hue bar and a typed colour
 * code. Build creates the widgets and leaves them hidden; Open sets the starting colour and the
 * callbacks. A press or drag goes through Area::Follow to SetHsv, which redraws and previews a
 * changed colour, and the release commits the pick. A typed code ends the same way through
 * ApplyHex. m_Hue, m_Saturation and m_Value place the markers, m_Rgb is the colour handed out, and
 * m_Committed is the ID that the next pick must differ from to be reported.
 */
#include "screens/ColorPicker.h"

#include "platform/render/CairoPaint.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/LayoutSize.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RectGeometry.h"
#include "platform/ui/RectTransform.h"
#include "ui/LocalizedText.h"
#include "ui/ScreenKeyboardWithUIBlocker.h"
#include "widgets/ControlArt.h"
#include "widgets/Controls.h"
#include "widgets/Widgets.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <algorithm>
#include <cmath>
#include <glm/gtx/color_space.hpp>
#include <numbers>

using platform::Color;
using platform::Image;
using platform::SceneObject;
using namespace widgets;

namespace
{
// Layout over the pickers' area, in the screens' reference units.
constexpr float Margin = 36.0f;
constexpr float TitleHeight = 72.0f;
constexpr float SquareSide = 440.0f;
constexpr float BarWidth = 64.0f;
constexpr float Gap = 28.0f;
constexpr float MarkerSize = 44.0f;
constexpr float SwatchSize = 132.0f;
// What is left of a width of 780: 780 - 72 - 440 - 56 - 64 = 148, enough for the 132 swatch with 8
// on either side.
constexpr float SideWidth = 780.0f - Margin * 2 - SquareSide - Gap * 2 - BarWidth;
// The message of a refused code.
constexpr Color RefusedInk{0.74f, 0.22f, 0.20f, 1.0f};

// The longest input the keyboard takes: '#' and six digits.
constexpr int HexLimit = 7;

// The hue bar, red at the top turning through the hues to red again at the bottom.
std::shared_ptr<platform::Sprite> HueGradient()
{
    static const std::shared_ptr<platform::Sprite> sprite = platform::PaintSprite(
        8, 256,
        [](cairo_t* cr)
        {
            cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, 256);
            for (int i = 0; i <= 6; ++i)
            {
                // The seventh stop wraps to hue 0, so both ends of the bar are the same red.
                const glm::vec3 rgb = glm::rgbColor(glm::vec3(60.0f * static_cast<float>(i % 6), 1.0f, 1.0f));
                cairo_pattern_add_color_stop_rgb(gradient, i / 6.0, rgb.r, rgb.g, rgb.b);
            }
            cairo_set_source(cr, gradient);
            cairo_paint(cr);
            cairo_pattern_destroy(gradient);
        });
    return sprite;
}

// White fading out to the right (saturation), or clear darkening to black downwards (value).
std::shared_ptr<platform::Sprite> PaintFade(bool vertical)
{
    return platform::PaintSprite(
        256, 256,
        [vertical](cairo_t* cr)
        {
            cairo_pattern_t* gradient = vertical ? cairo_pattern_create_linear(0, 0, 0, 256)
                                                 : cairo_pattern_create_linear(0, 0, 256, 0);
            // Laid over the pure hue, the two fades give the HSV square: white at strength 1 -
            // saturation, then black at strength 1 - value. For red at 0.5 and 0.5 that is (1,
            // 0.5, 0.5) darkened to (0.5, 0.25, 0.25).
            const double shade = vertical ? 0.0 : 1.0;
            cairo_pattern_add_color_stop_rgba(gradient, 0, shade, shade, shade, vertical ? 0.0 : 1.0);
            cairo_pattern_add_color_stop_rgba(gradient, 1, shade, shade, shade, vertical ? 1.0 : 0.0);
            cairo_set_source(cr, gradient);
            cairo_paint(cr);
            cairo_pattern_destroy(gradient);
        });
}

std::shared_ptr<platform::Sprite> Fade(bool vertical)
{
    static const std::shared_ptr<platform::Sprite> across = PaintFade(false);
    static const std::shared_ptr<platform::Sprite> down = PaintFade(true);
    return vertical ? down : across;
}

Image& Layer(platform::Transform* parent, const std::string& name, std::shared_ptr<platform::Sprite> sprite,
             const Color& color)
{
    Image& image = AddImage(FillChild(parent, name), std::move(sprite), color);
    // Layers cover the square's own image and must let presses through to it.
    image.ReceivesPointer = false;
    return image;
}

platform::RectTransform& Marker(platform::Transform* parent)
{
    // Anchored to a point with zero offset, so Refresh can place it by moving the anchors alone,
    // in fractions of the parent.
    SceneObject& marker = Child(parent, "Marker", {0, 0}, {0, 0}, {0, 0}, {MarkerSize, MarkerSize});
    Layer(T(marker), "Outline", RingOff(), Color{0.1f, 0.08f, 0.1f, 0.8f});
    Layer(T(marker), "Ring", RingOn(), Color::White());
    return *marker.GetComponent<platform::RectTransform>();
}
} // namespace

std::shared_ptr<platform::Sprite> ColorPicker::SwatchIcon()
{
    static const std::shared_ptr<platform::Sprite> sprite = platform::PaintSprite(
        96, 96,
        [](cairo_t* cr)
        {
            constexpr double Pi = std::numbers::pi;
            constexpr int Steps = 72;
            for (int i = 0; i < Steps; ++i)
            {
                const glm::vec3 rgb =
                    glm::rgbColor(glm::vec3(360.0f * static_cast<float>(i) / Steps, 0.75f, 1.0f));
                cairo_move_to(cr, 48, 48);
                // Each wedge spans 1.2 steps of 5 degrees, so neighbours overlap by one degree and
                // no hairline gap shows between them. Taking off Pi / 2 starts the wheel at the
                // top.
                cairo_arc(cr, 48, 48, 47, 2 * Pi * i / Steps - Pi / 2, 2 * Pi * (i + 1.2) / Steps - Pi / 2);
                cairo_close_path(cr);
                cairo_set_source_rgb(cr, rgb.r, rgb.g, rgb.b);
                cairo_fill(cr);
            }
            // A white centre with a plus: "add a colour".
            cairo_arc(cr, 48, 48, 24, 0, 2 * Pi);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0.45, 0.40, 0.38);
            cairo_rectangle(cr, 46, 36, 4, 24);
            cairo_rectangle(cr, 36, 46, 24, 4);
            cairo_fill(cr);
        });
    return sprite;
}

ColorPicker& ColorPicker::Build(platform::Transform* parent)
{
    SceneObject& root = FillChild(parent, "ColorPicker");
    root.AddComponent<platform::LayoutSize>().SetLeftOutOfLayout(true);
    AddImage(root, nullptr, palette::Paper); // also keeps taps from the pickers underneath

    SceneObject& title =
        Child(T(root), "Title", {0, 1}, {1, 1}, {0, -Margin * 0.5f}, {-Margin * 2, TitleHeight}, {0.5f, 1});
    Label(T(title), "Label", Entry("ColorPickerTitle"), 34.0f, palette::Ink,
          platform::BoxAlignment::MiddleLeft);
    SceneObject& errorArea = Child(T(title), "HexError", {0.4f, 0}, {1, 1});
    LocalizedText& error = Label(T(errorArea), "Label", Entry("ColorCodeInvalid"), 22.0f, RefusedInk,
                                 platform::BoxAlignment::MiddleRight);
    errorArea.SetActive(false);

    const float top = -(Margin * 0.5f + TitleHeight + 8.0f);
    SceneObject& square =
        Child(T(root), "Square", {0, 1}, {0, 1}, {Margin, top}, {SquareSide, SquareSide}, {0, 1});
    Image& hue = AddImage(square, nullptr, Color{1, 0, 0, 1}); // the raycast target of the square
    Layer(T(square), "Saturation", Fade(false), Color::White());
    Layer(T(square), "Value", Fade(true), Color::White());
    SceneObject& bar = Child(T(root), "HueBar", {0, 1}, {0, 1}, {Margin + SquareSide + Gap, top},
                             {BarWidth, SquareSide}, {0, 1});
    AddImage(bar, HueGradient(), Color::White());

    const float sideX = Margin + SquareSide + Gap * 2 + BarWidth;
    SceneObject& swatch =
        Child(T(root), "Swatch", {0, 1}, {0, 1}, {sideX + (SideWidth - SwatchSize) * 0.5f, top},
              {SwatchSize, SwatchSize}, {0, 1});
    Image& swatchImage = Layer(T(swatch), "Disc", Disc(), Color::White());
    Layer(T(swatch), "Ring", RingOff(), Color::White());

    platform::Button& hex = Button(T(root), "HexButton", Entry("ColorPickerCode"), palette::Neutral, 30.0f);
    Place(hex.GetSceneObject(), {0, 1}, {0, 1}, {sideX, top - SwatchSize - 24.0f}, {SideWidth, 72.0f},
          {0, 1});
    AddClickSound(hex.GetSceneObject());
    platform::Button& done = Button(T(root), "DoneButton", Entry("OK"), palette::Accept, 30.0f);
    Place(done.GetSceneObject(), {0, 1}, {0, 1}, {sideX, top - SquareSide}, {SideWidth, 80.0f}, {0, 0});
    AddClickSound(done.GetSceneObject());
    platform::Button& cancel = Button(T(root), "CancelButton", Entry("Cancel"), palette::Neutral, 26.0f);
    // With the pivot at the bottom left, Done stands on the square's lower edge and is 80 high, so
    // an offset of 96 leaves a gap of 16 above it.
    Place(cancel.GetSceneObject(), {0, 1}, {0, 1}, {sideX, top - SquareSide + 96.0f}, {SideWidth, 64.0f},
          {0, 0});
    AddClickSound(cancel.GetSceneObject(), PredefinedSound::Cancel);
    // While open the picker has the keyboard; Escape is Cancel.
    root.AddComponent<platform::FocusScope>();

    auto& picker = root.AddComponent<ColorPicker>();
    auto& squareArea = square.AddComponent<Area>();
    squareArea.Owner = &picker;
    auto& hueArea = bar.AddComponent<Area>();
    hueArea.Owner = &picker;
    hueArea.IsHueBar = true;
    picker.SquareArea = &squareArea;
    picker.HueArea = &hueArea;
    picker.HueTint = &hue;
    picker.SquareMarker = &Marker(T(square));
    picker.HueMarker = &Marker(T(bar));
    picker.Swatch = &swatchImage;
    picker.HexButton = &hex;
    picker.DoneButton = &done;
    picker.CancelButton = &cancel;
    picker.HexError = &error;
    picker.HexLabel =
        hex.GetSceneObject().GetTransform().Find("Label")->GetSceneObject().GetComponent<LocalizedText>();
    // Wire reads the button references, so it has to follow the assignments above.
    picker.Wire();
    root.SetActive(false);
    return picker;
}

void ColorPicker::Wire()
{
    if (platform::Button* hex = HexButton.Get())
        hex->Tapped.Subscribe([this] { OpenKeyboard(); });
    if (platform::Button* done = DoneButton.Get())
        done->Tapped.Subscribe(
            [this]
            {
                // The ID and the callback are copied before Close, and the callback runs after it,
                // so its handler finds the picker closed and may open it again, which replaces
                // m_Closed.
                const std::string id = CurrentId();
                ColorAction closed = m_Closed;
                Close();
                if (closed)
                    closed(id);
            });
    if (platform::Button* cancel = CancelButton.Get())
        cancel->Tapped.Subscribe([this] { Cancel(); });
    if (auto* scope = GetComponent<platform::FocusScope>())
        scope->OnCancel.Subscribe([this] { Cancel(); });
}

// Puts back the opening colour without a preview and tells the owner, which has to undo what it
// showed or recorded. The guard makes a second cancel do nothing.
void ColorPicker::Cancel()
{
    if (!IsOpen())
        return;
    std::function<void()> cancelled = m_Cancelled;
    SetRgb(m_Initial);
    m_Committed = CurrentId();
    Close();
    if (cancelled)
        cancelled();
}

void ColorPicker::ShowHexError(bool shown)
{
    LocalizedText* error = HexError.Get();
    platform::Transform* area = error ? error->GetTransform().Parent() : nullptr;
    if (area && area->GetSceneObject().ActiveSelf() != shown)
        area->GetSceneObject().SetActive(shown);
}

void ColorPicker::OnDestroy()
{
    // The keyboard callback captures this, so it must not outlive the picker.
    StopListening();
}

void ColorPicker::Open(const Rgb& initial, ColorAction preview, ColorAction commit, ColorAction closed,
                       std::function<void()> cancelled)
{
    m_Preview = std::move(preview);
    m_Commit = std::move(commit);
    m_Closed = std::move(closed);
    m_Cancelled = std::move(cancelled);
    m_Initial = initial;
    ShowHexError(false);
    SetRgb(initial);
    // The opening colour counts as already committed, so a press and release that leaves it
    // unchanged reports nothing.
    m_Committed = CurrentId();
    if (!GetSceneObject().ActiveSelf())
        GetSceneObject().SetActive(true);
}

// Hides the picker without calling back; Done and Cancel do that themselves. Listening ends first,
// so closing the keyboard cannot deliver a code to a picker that is going away.
void ColorPicker::Close()
{
    StopListening();
    if (ScreenKeyboardWithUIBlocker* keyboard = ScreenKeyboardWithUIBlocker::Current();
        keyboard && keyboard->IsOpen())
        keyboard->Close();
    if (GetSceneObject().ActiveSelf())
        GetSceneObject().SetActive(false);
}

bool ColorPicker::IsOpen() const
{
    return GetSceneObject().ActiveSelf();
}

ColorPicker::Rgb ColorPicker::Current() const
{
    return m_Rgb;
}

// Takes the three values in 0 to 1 and is the path a drag uses. The markers follow the exact
// fractions while the colour is rounded to bytes, so a tiny move can shift a marker without
// sending a preview.
void ColorPicker::SetHsv(float hue, float saturation, float value)
{
    m_Hue = std::clamp(hue, 0.0f, 1.0f);
    m_Saturation = std::clamp(saturation, 0.0f, 1.0f);
    m_Value = std::clamp(value, 0.0f, 1.0f);
    // Hue 1 and hue 0 are the same red: fmod folds 1 to 0 for the conversion, while m_Hue stays 1
    // so the marker can rest at the bottom end of the bar.
    const glm::vec3 rgb = glm::rgbColor(glm::vec3(std::fmod(m_Hue, 1.0f) * 360.0f, m_Saturation, m_Value));
    auto byte = [](float unit)
    { return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f)); };
    const Rgb next{byte(rgb.r), byte(rgb.g), byte(rgb.b)};
    const bool changed = next != m_Rgb;
    ShowHexError(false);
    m_Rgb = next;
    Refresh();
    if (changed && m_Preview)
        m_Preview(CurrentId());
}

// Sets the colour from bytes and redraws, but sends no preview and commits nothing; callers that
// need either do it themselves. Pure blue gives hue 240 / 360 = 0.667 with saturation and value 1.
void ColorPicker::SetRgb(const Rgb& rgb)
{
    m_Rgb = rgb;
    const glm::vec3 hsv = glm::hsvColor(glm::vec3(rgb[0], rgb[1], rgb[2]) / 255.0f);
    // A grey has no hue of its own: keep the bar where it was.
    if (hsv.y > 0.0f)
        m_Hue = hsv.x / 360.0f;
    m_Saturation = hsv.y;
    m_Value = hsv.z;
    Refresh();
}

void ColorPicker::Sync(const Rgb& rgb)
{
    // An equal colour is not set again, since a round trip through bytes loses the position: black
    // reached at saturation 0.8 would come back with saturation 0 and make the marker jump.
    // m_Committed moves either way, so the next pick is measured against the colour now worn.
    if (rgb != m_Rgb)
        SetRgb(rgb);
    m_Committed = CurrentId();
}

// Returns false and shows the message when the text does not parse, with the colour untouched. A
// valid code acts like a drag and its release: SetRgb is silent, so the preview is sent here, then
// the pick is committed.
bool ColorPicker::ApplyHex(const std::string& text)
{
    const std::optional<Rgb> rgb = character::ParseHex(text);
    ShowHexError(!rgb);
    if (!rgb)
        return false;
    const bool changed = *rgb != m_Rgb;
    SetRgb(*rgb);
    if (changed && m_Preview)
        m_Preview(CurrentId());
    CommitPick();
    return true;
}

void ColorPicker::CommitPick()
{
    const std::string id = CurrentId();
    if (id == m_Committed)
        return;
    // Stored before the callback, because the owner may call Sync from inside it and that newer
    // value must not be overwritten afterwards.
    m_Committed = id;
    if (m_Commit)
        m_Commit(id);
}

void ColorPicker::Refresh()
{
    const glm::vec3 pure = glm::rgbColor(glm::vec3(std::fmod(m_Hue, 1.0f) * 360.0f, 1.0f, 1.0f));
    if (Image* hue = HueTint.Get())
        hue->SetColor({pure.r, pure.g, pure.b, 1.0f});
    // Anchors are fractions from the bottom left, so saturation and value serve as they are. The
    // hue bar runs downwards and is flipped: hue 0.25 sits at 0.75.
    if (platform::RectTransform* marker = SquareMarker.Get())
        marker->SetAnchors({m_Saturation, m_Value}, {m_Saturation, m_Value});
    if (platform::RectTransform* marker = HueMarker.Get())
        marker->SetAnchors({0.5f, 1.0f - m_Hue}, {0.5f, 1.0f - m_Hue});
    if (Image* swatch = Swatch.Get())
        swatch->SetColor({m_Rgb[0] / 255.0f, m_Rgb[1] / 255.0f, m_Rgb[2] / 255.0f, 1.0f});
    if (LocalizedText* label = HexLabel.Get())
        label->OverrideText(CurrentId());
}

void ColorPicker::OpenKeyboard()
{
    ScreenKeyboardWithUIBlocker* keyboard = ScreenKeyboardWithUIBlocker::Current();
    if (!keyboard)
        return;
    // A second tap would otherwise leave the earlier callback registered with its handle lost.
    StopListening();
    m_KeyboardListener = keyboard->RegisterStatusChangeCallback(
        [this](ScreenKeyboardWithUIBlocker::Status status, const std::string& text)
        {
            if (status == ScreenKeyboardWithUIBlocker::Status::Visible)
                return;
            StopListening();
            // A code that is not a colour leaves the picker as it was.
            if (status == ScreenKeyboardWithUIBlocker::Status::Done)
                ApplyHex(text);
        });
    keyboard->Open(CurrentId(), HexLimit);
}

void ColorPicker::StopListening()
{
    // 0 stands for no registration, so repeated calls do nothing.
    if (m_KeyboardListener == 0)
        return;
    if (ScreenKeyboardWithUIBlocker* keyboard = ScreenKeyboardWithUIBlocker::Current())
        keyboard->UnregisterStatusChangeCallback(m_KeyboardListener);
    m_KeyboardListener = 0;
}

void ColorPicker::Area::OnPress(platform::PointerEvent& pointerEvent)
{
    Follow(pointerEvent);
}

void ColorPicker::Area::OnDragMove(platform::PointerEvent& pointerEvent)
{
    Follow(pointerEvent);
}

// Committing on release turns a whole drag, with its many previews, into one pick.
void ColorPicker::Area::OnReleased(platform::PointerEvent&)
{
    if (ColorPicker* owner = Owner.Get())
        owner->CommitPick();
}

void ColorPicker::Area::Follow(const platform::PointerEvent& pointerEvent)
{
    ColorPicker* owner = Owner.Get();
    auto* rect = GetSceneObject().GetComponent<platform::RectTransform>();
    glm::vec2 local;
    if (!owner || !rect ||
        !platform::RectGeometry::ScreenPointToLocalPointInRectangle(*rect, pointerEvent.Position,
                                                                    pointerEvent.PressCamera(), local))
        return;
    const platform::Rect area = rect->GetRect();
    if (area.Width <= 0.0f || area.Height <= 0.0f)
        return;
    // A pointer dragged past the edge is held at it. A quarter in from the left and a quarter down
    // gives n = (0.25, 0.75): saturation 0.25 and value 0.75 in the square, or hue 0.25 on the
    // bar.
    const glm::vec2 n = glm::clamp((local - area.Min()) / area.Size(), glm::vec2(0.0f), glm::vec2(1.0f));
    if (IsHueBar)
        owner->SetHsv(1.0f - n.y, owner->m_Saturation, owner->m_Value);
    else
        owner->SetHsv(owner->m_Hue, n.x, n.y);
}
