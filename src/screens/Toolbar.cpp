#include "screens/Toolbar.h"

#include "platform/device/Assert.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyboardFocus.h"

void Toolbar::OnCreate()
{
    PersistentBehaviour<Toolbar>::OnCreate();
    if (platform::Button* templateButton = ButtonTemplate.Get())
    {
        ToolbarButton& entry = m_Buttons.Prepare(templateButton->GetSceneObject());
        entry.Button = templateButton;
        entry.Icon = ButtonIcon;
    }
    if (platform::SceneObject* hilit = Hilit.Get())
        hilit->SetActive(false);
    // One Tab stop, entered at the selected category; arrows move along the strip.
    if (platform::SceneObject* content = Content.Get())
        content->AddComponent<platform::FocusGroup>();
}

void Toolbar::Clear()
{
    m_Buttons.HideSurplus(true);
    m_Buttons.Begin();
    m_Selection = -1;
}

void Toolbar::AddButton(std::shared_ptr<platform::Sprite> icon, Action action, const void* userData)
{
    if (!m_Buttons.IsPrepared() || !Content)
        return;
    ToolbarButton& button =
        m_Buttons.Add(Content->GetTransform(), [this](ToolbarButton& clicked) { OnClick(clicked); });
    button.Index = m_Buttons.NumActive() - 1;
    if (button.Icon)
        button.Icon->SetSprite(std::move(icon));
    button.OnSelect = std::move(action);
    button.UserData = userData;
    if (button.Index == 0)
        Select(0);
}

const void* Toolbar::SelectedUserData() const
{
    ToolbarButton* button = ButtonAt(m_Selection);
    return button ? button->UserData : nullptr;
}

void Toolbar::Select(int index)
{
    ToolbarButton* button = ButtonAt(index);
    PD_ASSERT(button, "Toolbar::Select: the index must name a button added since Clear()");
    m_Selection = index;
    if (platform::SceneObject* content = Content.Get())
        if (auto* group = content->GetComponent<platform::FocusGroup>())
            group->SetPreferred(button->Button.Get());
    if (platform::SceneObject* hilit = Hilit.Get())
    {
        // The rectangle keeps its anchored layout, so it sits the same way on every button;
        // first among the children, so the icon draws over it.
        auto& transform = hilit->GetTransform();
        transform.SetParent(&button->GetTransform(), false);
        transform.SetSiblingIndex(0);
        hilit->SetActive(true);
    }
}

void Toolbar::OnClick(ToolbarButton& button)
{
    Select(button.Index);
    if (button.OnSelect)
        button.OnSelect(button.UserData);
}
