#pragma once
// One round swatch per entry of a hair or skin colour table, tinted with the base colour plus the
// entry's offset. A click turns its swatch on (the others off) and hands the colour ID on.

#include "core/PersistentBehaviour.h"
#include "platform/render/Color.h"
#include "platform/scene/Ref.h"
#include "widgets/ButtonPool.h"

#include <functional>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace platform
{
class Image;
class SceneObject;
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
        std::string ID;
    };

    platform::Ref<platform::SceneObject> Content;
    platform::Ref<ToggleButton> ButtonTemplate;
    platform::Ref<platform::Image> ButtonIcon;

    static ColorPalette* Current() { return PersistentBehaviour<ColorPalette>::Current(); }

    // The swatch colour: base + offset / 255 per channel, clamped, opaque (the base's alpha is unused).
    static platform::Color SwatchColor(const glm::vec4& baseColor, const struct ColorOffset& offset);

    void SetColors(const ColorTable& table, const glm::vec4& baseColor, const std::string& selection,
                   Action action);
    // Turns on the swatch whose ID equals `selection` exactly.
    void UpdateSelection(const std::string& selection);
    void Hide();

    int NumActiveButtons() const { return m_Buttons.NumActive(); }
    ColorButton* ButtonAt(int index) const { return m_Buttons.At(index); }

protected:
    void OnCreate() override;

private:
    ButtonPool<ColorButton> m_Buttons;
    Action m_Action;
};
