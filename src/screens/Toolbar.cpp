#include "screens/Toolbar.h"

#include "platform/device/Assert.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

void Toolbar::OnCreate()
{
    PersistentBehaviour<Toolbar>::OnCreate();
    if (platform::Button* templateButton = ButtonTemplate.Get())
    {
        auto& entry = templateButton->GetSceneObject().AddComponent<ToolbarButton>();
        entry.Button = templateButton;
        entry.Icon = ButtonIcon;
        m_ButtonTemplate = &entry;
        templateButton->GetSceneObject().SetActive(false);
    }
    if (platform::SceneObject* hilit = Hilit.Get())
        hilit->SetActive(false);
}

void Toolbar::Clear()
{
    for (auto& button : m_Buttons)
        if (button)
            button->GetSceneObject().SetActive(false);
    m_NumActiveButtons = 0;
    m_Selection = -1;
}

void Toolbar::AddButton(std::shared_ptr<platform::Sprite> icon, Action action, const void* userData)
{
    if (!m_ButtonTemplate || !Content)
        return;
    if (m_NumActiveButtons == static_cast<int>(m_Buttons.size()))
    {
        auto& clone = platform::SceneObject::Clone(*m_ButtonTemplate.Get(), &Content->GetTransform());
        platform::Ref<ToolbarButton> ref = &clone;
        if (clone.Button)
            clone.Button->OnClick.AddListener(
                [this, ref]
                {
                    if (ToolbarButton* button = ref.Get())
                        OnClick(*button);
                });
        m_Buttons.push_back(ref);
    }
    ToolbarButton& button = *m_Buttons[static_cast<size_t>(m_NumActiveButtons)];
    button.Index = m_NumActiveButtons++;
    if (button.Icon)
        button.Icon->SetSprite(std::move(icon));
    button.OnSelect = std::move(action);
    button.UserData = userData;
    button.GetSceneObject().SetActive(true);
    if (button.Index == 0)
        Select(0);
}

const void* Toolbar::SelectedUserData() const
{
    ToolbarButton* button = ButtonAt(m_Selection);
    return button ? button->UserData : nullptr;
}

Toolbar::ToolbarButton* Toolbar::ButtonAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_Buttons.size()))
        return nullptr;
    return m_Buttons[static_cast<size_t>(index)].Get();
}

void Toolbar::Select(int index)
{
    ToolbarButton* button = ButtonAt(index);
    PD_ASSERT(button, "Toolbar::Select: the index must name a button added since Clear()");
    m_Selection = index;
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
