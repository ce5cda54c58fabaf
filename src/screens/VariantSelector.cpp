#include "screens/VariantSelector.h"

#include "core/DecorationAsset.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/AppView.h"
#include "screens/ToggleButton.h"

void VariantSelector::OnCreate()
{
    PersistentBehaviour<VariantSelector>::OnCreate();
    if (ToggleButton* templateButton = ButtonTemplate.Get())
    {
        auto& entry = templateButton->GetSceneObject().AddComponent<VariantButton>();
        entry.Button = templateButton;
        entry.Icon = ButtonIcon;
        m_ButtonTemplate = &entry;
        templateButton->GetSceneObject().SetActive(false);
    }
    Hide();
}

void VariantSelector::Show(const DecorationAsset& asset, int selection, Action action)
{
    m_Action = std::move(action);
    m_NumActiveButtons = 0;
    // Shown and laid out first: the palette area's height comes from its layout group, which may
    // not have run since the palette was last refilled.
    if (!GetSceneObject().ActiveSelf())
        GetSceneObject().SetActive(true);
    platform::Canvas::ForceUpdateCanvases();

    if (platform::RectTransform* background = SelectorBgRect.Get())
    {
        const auto* area =
            AppView::Current() ? AppView::Current()->GetComponent<platform::RectTransform>() : nullptr;
        const platform::RectTransform* palette = DecorationPalletAreaRect.Get();
        if (area && palette)
        {
            const glm::vec2 offsetMax = background->OffsetMax();
            background->SetOffsetMax({offsetMax.x, -(area->Size().y - palette->Size().y)});
        }
    }

    if (m_ButtonTemplate && Content)
        for (int i = 0; i < asset.CountVariants(); ++i)
        {
            if (m_NumActiveButtons == static_cast<int>(m_Buttons.size()))
            {
                auto& clone = platform::SceneObject::Clone(*m_ButtonTemplate.Get(), &Content->GetTransform());
                platform::Ref<VariantButton> ref = &clone;
                if (clone.Button)
                    clone.Button->OnClick.AddListener(
                        [this, ref]
                        {
                            if (VariantButton* button = ref.Get(); button && m_Action)
                                m_Action(button->Index);
                        });
                m_Buttons.push_back(ref);
            }
            VariantButton& button = *m_Buttons[static_cast<size_t>(m_NumActiveButtons++)];
            button.Asset = &asset;
            button.Index = i;
            if (button.Icon)
                button.Icon->SetSprite(asset.ThumbnailIcons[static_cast<size_t>(i)].Sprite);
            button.GetSceneObject().SetActive(true);
        }
    for (size_t i = 0; i < m_Buttons.size(); ++i)
        if (VariantButton* button = m_Buttons[i].Get())
        {
            if (static_cast<int>(i) >= m_NumActiveButtons)
            {
                if (button->GetSceneObject().ActiveSelf())
                    button->GetSceneObject().SetActive(false);
            }
            else if (button->Button)
                button->Button->SetIsOn(static_cast<int>(i) == selection);
        }
}

void VariantSelector::Hide()
{
    if (GetSceneObject().ActiveSelf())
        GetSceneObject().SetActive(false);
}

bool VariantSelector::IsShown() const
{
    return GetSceneObject().ActiveSelf();
}

VariantSelector::VariantButton* VariantSelector::ButtonAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_Buttons.size()))
        return nullptr;
    return m_Buttons[static_cast<size_t>(index)].Get();
}

void VariantSelector::OnPointerClick(platform::PointerEventData&)
{
    Hide();
}
