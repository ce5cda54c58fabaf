#pragma once
// Any colour, not only the table's: a saturation/value square, a hue bar and the colour's hex code,
// which a tap opens in the on-screen keyboard (typed keys go there too). Every change is shown live
// through `Preview`; a finished gesture (a tap or a drag, on release) or a confirmed code hands the
// colour to `Commit` once, so one pick is one step for the screen's undo. Done closes the picker;
// Cancel (or Escape) closes it and asks the owner to go back to the colour worn before it opened.
// A typed code that is not a colour says so in the title row.
//
// Built over the pickers' area with the widget kit; it covers the toolbar and the palettes while open.

#include "character/CustomColor.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/PointerTargets.h"

#include <functional>
#include <memory>
#include <string>

namespace platform
{
class Button;
class Image;
class RectTransform;
class Sprite;
class Transform;
} // namespace platform
class LocalizedText;

class ColorPicker final : public platform::Component
{
public:
    using Rgb = character::Rgb;
    using ColorAction = std::function<void(const std::string& colorId)>;

    // Takes pointer presses and drags on the square or the bar.
    class Area final : public platform::Component,
                       public platform::IPressTarget,
                       public platform::IDragMoveTarget,
                       public platform::IReleaseTarget
    {
    public:
        platform::Ref<ColorPicker> Owner;
        bool IsHueBar = false;
        void OnPress(platform::PointerEvent& pointerEvent) override;
        void OnDragMove(platform::PointerEvent& pointerEvent) override;
        void OnReleased(platform::PointerEvent& pointerEvent) override;

    private:
        void Follow(const platform::PointerEvent& pointerEvent);
    };

    platform::Ref<Area> SquareArea, HueArea;
    platform::Ref<platform::Image> HueTint; // the square's pure-hue bottom layer
    platform::Ref<platform::RectTransform> SquareMarker, HueMarker;
    platform::Ref<platform::Image> Swatch;
    platform::Ref<platform::Button> HexButton, DoneButton, CancelButton;
    platform::Ref<LocalizedText> HexLabel;
    platform::Ref<LocalizedText> HexError; // hidden until a typed code is refused

    // The rainbow disc of the swatch that opens the picker.
    static std::shared_ptr<platform::Sprite> SwatchIcon();

    // Builds the picker (hidden) stretched over `parent`.
    static ColorPicker& Build(platform::Transform* parent);

    // Shows the picker on `initial`. `Preview` follows every change, `Commit` ends each pick,
    // `Closed` runs when Done is tapped, with the colour shown last, and `Cancelled` when Cancel
    // or Escape closes it: the owner puts back what was worn when it opened.
    void Open(const Rgb& initial, ColorAction preview, ColorAction commit, ColorAction closed,
              std::function<void()> cancelled = {});
    void Close();
    // Closes without keeping what was picked, as Cancel does.
    void Cancel();
    bool IsOpen() const;

    Rgb Current() const;
    std::string CurrentId() const { return character::FormatHex(Current()); }
    // Hue in 0..1 (a full turn), saturation and value in 0..1; clamped.
    void SetHsv(float hue, float saturation, float value);
    // Applies a typed code and commits it; false (and nothing changes but the message that says
    // so) when it is not a colour.
    bool ApplyHex(const std::string& text);
    // Shows `rgb` as the colour already picked (the screen's undo moved it), without a preview.
    void Sync(const Rgb& rgb);
    // Ends the gesture in progress as one pick.
    void CommitPick();

protected:
    void OnDestroy() override;

private:
    // Attaches the buttons' listeners once the parts are set.
    void Wire();
    void SetRgb(const Rgb& rgb);
    void Refresh();
    void OpenKeyboard();
    void StopListening();
    void ShowHexError(bool shown);

    float m_Hue = 0.0f, m_Saturation = 0.0f, m_Value = 0.0f;
    Rgb m_Rgb{0, 0, 0};
    std::string m_Committed; // the colour of the last pick, so a gesture that changes nothing records nothing
    ColorAction m_Preview, m_Commit, m_Closed;
    std::function<void()> m_Cancelled;
    Rgb m_Initial{0, 0, 0};
    std::uint64_t m_KeyboardListener = 0;
};
