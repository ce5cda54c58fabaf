#include "screens/ColorPalette.h"

#include "core/ColorTable.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "screens/ToggleButton.h"

#include <algorithm>

void ColorPalette::OnCreate()
{
    PersistentBehaviour<ColorPalette>::OnCreate();
    if (ToggleButton* templateButton = ButtonTemplate.Get())
    {
        auto& entry = templateButton->GetSceneObject().AddComponent<ColorButton>();
        entry.Button = templateButton;
        entry.Icon = ButtonIcon;
        m_ButtonTemplate = &entry;
        templateButton->GetSceneObject().SetActive(false);
    }
}

platform::Color ColorPalette::SwatchColor(const glm::vec4& baseColor, const ColorOffset& offset)
{
    const glm::vec3 sum = glm::vec3(baseColor) + offset.ToVector3();
    return {std::clamp(sum.r, 0.0f, 1.0f), std::clamp(sum.g, 0.0f, 1.0f), std::clamp(sum.b, 0.0f, 1.0f),
            1.0f};
}

void ColorPalette::SetColors(const ColorTable& table, const glm::vec4& baseColor,
                             const std::string& selection, Action action)
{
    m_Action = std::move(action);
    m_NumActiveButtons = 0;
    if (m_ButtonTemplate && Content)
        for (const ColorData& color : table.Colors)
        {
            if (m_NumActiveButtons == static_cast<int>(m_Buttons.size()))
            {
                auto& clone = platform::SceneObject::Clone(*m_ButtonTemplate.Get(), &Content->GetTransform());
                platform::Ref<ColorButton> ref = &clone;
                if (clone.Button)
                    clone.Button->OnClick.AddListener(
                        [this, ref]
                        {
                            ColorButton* button = ref.Get();
                            if (!button)
                                return;
                            const std::string id = button->ID; // the action may refill the palette
                            UpdateSelection(id);
                            if (m_Action)
                                m_Action(id);
                        });
                m_Buttons.push_back(ref);
            }
            ColorButton& button = *m_Buttons[static_cast<size_t>(m_NumActiveButtons++)];
            button.ID = color.ID;
            if (button.Icon)
                button.Icon->SetColor(SwatchColor(baseColor, color.Offset));
            button.GetSceneObject().SetActive(true);
        }
    for (size_t i = static_cast<size_t>(m_NumActiveButtons); i < m_Buttons.size(); ++i)
        if (ColorButton* button = m_Buttons[i].Get(); button && button->GetSceneObject().ActiveSelf())
            button->GetSceneObject().SetActive(false);
    UpdateSelection(selection);
    if (!GetSceneObject().ActiveSelf())
        GetSceneObject().SetActive(true);
}

void ColorPalette::UpdateSelection(const std::string& selection)
{
    for (int i = 0; i < m_NumActiveButtons; ++i)
        if (ColorButton* button = m_Buttons[static_cast<size_t>(i)].Get(); button && button->Button)
            button->Button->SetIsOn(button->ID == selection);
}

void ColorPalette::Hide()
{
    if (GetSceneObject().ActiveSelf())
        GetSceneObject().SetActive(false);
}

ColorPalette::ColorButton* ColorPalette::ButtonAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_Buttons.size()))
        return nullptr;
    return m_Buttons[static_cast<size_t>(index)].Get();
}
