#pragma once
// One round swatch per entry of a hair or skin colour table, tinted with the base colour plus the
// entry's offset. A click turns its swatch on (the others off) and hands the colour ID on.
// After the table come a rainbow swatch that opens the colour picker on the colour worn, and the
// colours picked there last (most recent first), each a swatch of its own with a custom colour ID.

#include "core/PersistentBehaviour.h"
#include "platform/render/Color.h"
#include "platform/scene/Ref.h"
#include "screens/ColorPicker.h"
#include "screens/RecentColors.h"
#include "widgets/ButtonPool.h"

#include <functional>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace platform
{
class Image;
class SceneObject;
class ScrollRect;
} // namespace platform
struct ColorTable;
class ToggleButton;

class ColorPalette final : public PersistentBehaviour<ColorPalette>
{
public:
    using Action = std::function<void(const std::string& colorId)>;

    class ColorButton final : public platform::Component
    {
    public:
        platform::Ref<ToggleButton> Button;
        platform::Ref<platform::Image> Icon; // tinted with the colour
        std::string ID;                      // empty on the swatch that opens the picker
        bool OpensPicker = false;
    };

    platform::Ref<platform::SceneObject> Content;
    platform::Ref<ToggleButton> ButtonTemplate;
    platform::Ref<platform::Image> ButtonIcon;
    // Optional: the strip's scroll view, brought back to its start when another table comes.
    platform::Ref<platform::ScrollRect> ContentScrollRect;

    static ColorPalette* Current() { return PersistentBehaviour<ColorPalette>::Current(); }

    // The swatch colour: base + offset / 255 per channel, clamped, opaque (the base's alpha is unused).
    static platform::Color SwatchColor(const glm::vec4& baseColor, const struct ColorOffset& offset);

    // `preview` (optional) shows a colour on the character while the picker is being dragged; only
    // `action` makes it a pick. Another table than the one shown starts the strip at its first
    // swatch; the same one again (a refill after a pick) keeps where the user scrolled to.
    void SetColors(const ColorTable& table, const glm::vec4& baseColor, const std::string& selection,
                   Action action, Action preview = {});
    // Turns on the swatch whose ID equals `selection` exactly.
    void UpdateSelection(const std::string& selection);
    void Hide();

    int NumActiveButtons() const { return m_Buttons.NumActive(); }
    ColorButton* ButtonAt(int index) const { return m_Buttons.At(index); }
    ColorPicker* Picker() const { return m_Picker.Get(); }
    RecentColors& Recent() { return m_Recent; }
    // Opens the picker on the colour selected now, as its swatch does.
    void OpenPicker();

protected:
    void OnCreate() override;

private:
    void Fill();
    void OnPick(const std::string& id);
    void OnPickerClosed(const std::string& id);
    void OnPickerCancelled(const std::string& before);

    ButtonPool<ColorButton> m_Buttons;
    Action m_Action, m_Preview;
    const ColorTable* m_Table = nullptr;
    glm::vec4 m_BaseColor{0.0f};
    std::string m_Selection;
    bool m_PickedInPicker = false;
    platform::Ref<ColorPicker> m_Picker;
    RecentColors m_Recent{RecentColors::DefaultPath()};
};
