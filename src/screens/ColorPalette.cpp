#include "screens/ColorPalette.h"

#include "core/ColorTable.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyboardFocus.h"
#include "widgets/ToggleButton.h"

#include <algorithm>

void ColorPalette::OnCreate()
{
    PersistentBehaviour<ColorPalette>::OnCreate();
    if (ToggleButton* templateButton = ButtonTemplate.Get())
    {
        ColorButton& entry = m_Buttons.Prepare(templateButton->GetSceneObject());
        entry.Button = templateButton;
        entry.Icon = ButtonIcon;
    }
    if (platform::SceneObject* content = Content.Get())
        content->AddComponent<platform::FocusGroup>();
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
    m_Buttons.Begin();
    if (m_Buttons.IsPrepared() && Content)
        for (const ColorData& color : table.Colors)
        {
            ColorButton& button = m_Buttons.Add(Content->GetTransform(),
                                                [this](ColorButton& clicked)
                                                {
                                                    const std::string id =
                                                        clicked.ID; // the action may refill the palette
                                                    UpdateSelection(id);
                                                    if (m_Action)
                                                        m_Action(id);
                                                });
            button.ID = color.ID;
            if (button.Icon)
                button.Icon->SetColor(SwatchColor(baseColor, color.Offset));
        }
    m_Buttons.HideSurplus();
    UpdateSelection(selection);
    if (!GetSceneObject().ActiveSelf())
        GetSceneObject().SetActive(true);
}

void ColorPalette::UpdateSelection(const std::string& selection)
{
    ToggleButton* selected = nullptr;
    for (int i = 0; i < m_Buttons.NumActive(); ++i)
        if (ColorButton* button = m_Buttons.At(i); button && button->Button)
        {
            button->Button->SetIsOn(button->ID == selection);
            if (button->ID == selection)
                selected = button->Button.Get();
        }
    if (platform::SceneObject* content = Content.Get())
        if (auto* group = content->GetComponent<platform::FocusGroup>())
            group->SetPreferred(selected);
}

void ColorPalette::Hide()
{
    if (GetSceneObject().ActiveSelf())
        GetSceneObject().SetActive(false);
}
