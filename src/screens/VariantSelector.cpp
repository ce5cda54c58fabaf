#include "screens/VariantSelector.h"

#include "core/DecorationAsset.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/AppView.h"
#include "widgets/ToggleButton.h"

void VariantSelector::OnCreate()
{
    PersistentBehaviour<VariantSelector>::OnCreate();
    if (ToggleButton* templateButton = ButtonTemplate.Get())
    {
        VariantButton& entry = m_Buttons.Prepare(templateButton->GetSceneObject());
        entry.Button = templateButton;
        entry.Icon = ButtonIcon;
    }
    Hide();
}

void VariantSelector::Show(const DecorationAsset& asset, int selection, Action action)
{
    m_Action = std::move(action);
    m_Buttons.Begin();
    // Shown and laid out first: the palette area's height comes from its layout group, which may
    // not have run since the palette was last refilled.
    if (!GetSceneObject().ActiveSelf())
        GetSceneObject().SetActive(true);
    platform::Canvas::ForceUpdateCanvases();

    if (platform::RectTransform* background = SelectorBgRect.Get())
    {
        const auto* area =
            AppView::Current() ? AppView::Current()->GetComponent<platform::RectTransform>() : nullptr;
        const platform::RectTransform* palette = DecorationPaletteAreaRect.Get();
        if (area && palette)
        {
            const glm::vec2 offsetMax = background->OffsetMax();
            background->SetOffsetMax({offsetMax.x, -(area->Size().y - palette->Size().y)});
        }
    }

    if (m_Buttons.IsPrepared() && Content)
        for (int i = 0; i < asset.CountVariants(); ++i)
        {
            VariantButton& button = m_Buttons.Add(Content->GetTransform(),
                                                  [this](VariantButton& clicked)
                                                  {
                                                      if (m_Action)
                                                          m_Action(clicked.Index);
                                                  });
            button.Asset = &asset;
            button.Index = i;
            if (button.Icon)
                button.Icon->SetSprite(asset.ThumbnailIcons[static_cast<size_t>(i)].Sprite);
            if (button.Button)
                button.Button->SetIsOn(i == selection);
        }
    m_Buttons.HideSurplus();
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

void VariantSelector::OnPointerClick(platform::PointerEventData&)
{
    Hide();
}
