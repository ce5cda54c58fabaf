#include "screens/ColorPalette.h"

#include "character/CustomColor.h"
#include "core/ColorTable.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/ScrollRect.h"
#include "screens/ColorPicker.h"
#include "widgets/ControlArt.h"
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
    // The picker covers the palette's parent (the pickers' area), drawn over what is there.
    if (platform::Transform* area = GetSceneObject().GetTransform().Parent())
        m_Picker = &ColorPicker::Build(area);
    m_Recent.Load();
}

platform::Color ColorPalette::SwatchColor(const glm::vec4& baseColor, const ColorOffset& offset)
{
    const glm::vec3 sum = glm::vec3(baseColor) + offset.ToVector3();
    return {std::clamp(sum.r, 0.0f, 1.0f), std::clamp(sum.g, 0.0f, 1.0f), std::clamp(sum.b, 0.0f, 1.0f),
            1.0f};
}

void ColorPalette::SetColors(const ColorTable& table, const glm::vec4& baseColor,
                             const std::string& selection, Action action, Action preview)
{
    m_Action = std::move(action);
    m_Preview = std::move(preview);
    const bool anotherTable = m_Table != &table;
    m_Table = &table;
    m_BaseColor = baseColor;
    m_Selection = selection;
    if (ColorPicker* picker = m_Picker.Get())
        picker->Close();
    Fill();
    UpdateSelection(selection);
    if (!GetSceneObject().ActiveSelf())
        GetSceneObject().SetActive(true);
    // The hair and skin tables share the strip: without this the skin swatches would open
    // wherever the hair ones were scrolled to, the worn one possibly out of sight.
    if (platform::ScrollRect* scroll = ContentScrollRect.Get(); scroll && anotherTable)
    {
        scroll->StopGliding();
        scroll->SetHorizontalScrollFraction(0.0f);
    }
}

void ColorPalette::Fill()
{
    m_Buttons.Begin();
    if (m_Buttons.IsPrepared() && Content && m_Table)
    {
        auto add = [this](const std::string& id, const platform::Color& color, bool opensPicker)
        {
            ColorButton& button = m_Buttons.Add(Content->GetTransform(),
                                                [this](ColorButton& clicked)
                                                {
                                                    if (clicked.OpensPicker)
                                                    {
                                                        OpenPicker();
                                                        return;
                                                    }
                                                    const std::string id =
                                                        clicked.ID; // the action may refill the palette
                                                    UpdateSelection(id);
                                                    if (m_Action)
                                                        m_Action(id);
                                                });
            button.ID = id;
            button.OpensPicker = opensPicker;
            button.GetSceneObject().SetName(opensPicker ? "AnyColourSwatch" : "Swatch");
            if (button.Icon)
            {
                button.Icon->SetSprite(opensPicker ? ColorPicker::SwatchIcon() : widgets::Disc());
                button.Icon->SetColor(color);
            }
        };
        for (const ColorData& color : m_Table->Colors)
            add(color.ID, SwatchColor(m_BaseColor, color.Offset), false);
        add("", platform::Color::White(), true);
        // A custom colour worn but no longer among the recent ones (trimmed, or from another
        // device's record) still gets a swatch, so the selection shows.
        const auto& recent = m_Recent.Colors();
        const bool inTable = std::any_of(m_Table->Colors.begin(), m_Table->Colors.end(),
                                         [this](const ColorData& color) { return color.ID == m_Selection; });
        if (!inTable && character::IsCustomId(m_Selection) &&
            std::find(recent.begin(), recent.end(), m_Selection) == recent.end())
            add(m_Selection,
                SwatchColor(m_BaseColor, character::ResolveOffset(*m_Table, m_BaseColor, m_Selection)),
                false);
        for (const std::string& id : recent)
            add(id, SwatchColor(m_BaseColor, character::ResolveOffset(*m_Table, m_BaseColor, id)), false);
    }
    m_Buttons.HideSurplus();
}

void ColorPalette::UpdateSelection(const std::string& selection)
{
    m_Selection = selection;
    ToggleButton* selected = nullptr;
    for (int i = 0; i < m_Buttons.NumActive(); ++i)
        if (ColorButton* button = m_Buttons.At(i); button && button->Button)
        {
            const bool on = !button->OpensPicker && button->ID == selection;
            button->Button->SetIsOn(on);
            if (on)
                selected = button->Button.Get();
        }
    if (platform::SceneObject* content = Content.Get())
        if (auto* group = content->GetComponent<platform::FocusGroup>())
            group->SetPreferred(selected);
    // An undo while the picker is open moves it too, so its next pick starts from what is worn.
    if (ColorPicker* picker = m_Picker.Get(); picker && picker->IsOpen() && m_Table)
        picker->Sync(
            character::ColorOf(m_BaseColor, character::ResolveOffset(*m_Table, m_BaseColor, selection)));
}

void ColorPalette::OpenPicker()
{
    ColorPicker* picker = m_Picker.Get();
    if (!picker || !m_Table)
        return;
    m_PickedInPicker = false;
    const character::Rgb worn =
        character::ColorOf(m_BaseColor, character::ResolveOffset(*m_Table, m_BaseColor, m_Selection));
    picker->Open(
        worn,
        [this](const std::string& id)
        {
            if (m_Preview)
                m_Preview(id);
        },
        [this](const std::string& id) { OnPick(id); }, [this](const std::string& id) { OnPickerClosed(id); },
        [this, before = m_Selection] { OnPickerCancelled(before); });
}

void ColorPalette::OnPickerCancelled(const std::string& before)
{
    // Picks made in the picker are taken back with one more step to the colour worn before (so
    // an undo can still bring them back); otherwise only the live preview goes.
    if (m_PickedInPicker && before != m_Selection)
        OnPick(before);
    else if (m_Preview)
        m_Preview(m_Selection);
    m_PickedInPicker = false;
}

void ColorPalette::OnPick(const std::string& id)
{
    m_PickedInPicker = true;
    // The screen records a pick only when the colour changes, and the live preview has already put
    // this colour on: take the preview back so the pick is recorded as one step.
    if (m_Preview)
        m_Preview(m_Selection);
    UpdateSelection(id);
    if (m_Action)
        m_Action(id);
}

void ColorPalette::OnPickerClosed(const std::string&)
{
    // Looking at the picker and closing it is not a pick; a pick keeps its final colour at hand.
    if (!m_PickedInPicker || !character::IsCustomId(m_Selection))
        return;
    m_Recent.Add(m_Selection);
    Fill();
    UpdateSelection(m_Selection);
}

void ColorPalette::Hide()
{
    if (ColorPicker* picker = m_Picker.Get())
        picker->Close();
    if (GetSceneObject().ActiveSelf())
        GetSceneObject().SetActive(false);
}
