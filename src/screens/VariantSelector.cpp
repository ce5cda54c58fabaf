#include "screens/VariantSelector.h"

#include "core/DecorationAsset.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RectTransform.h"
#include "screens/AppView.h"
#include "screens/DecorationPalette.h"
#include "widgets/ToggleButton.h"

#include <algorithm>

void VariantSelector::OnCreate()
{
    PersistentBehaviour<VariantSelector>::OnCreate();
    if (ToggleButton* templateButton = ButtonTemplate.Get())
    {
        VariantButton& entry = m_Buttons.Prepare(templateButton->GetSceneObject());
        entry.Button = templateButton;
        entry.Icon = ButtonIcon;
    }
    auto* canvas = GetComponent<platform::Canvas>();
    if (!canvas)
        canvas = &GetSceneObject().AddComponent<platform::Canvas>();
    canvas->SetOwnSortingOrder(true);
    canvas->SetSortingOrder(SortingOrder);
    // The pop-up takes the keyboard while open: arrows move between its variants, Escape closes it.
    GetSceneObject().AddComponent<platform::FocusScope>().OnCancel.Subscribe([this] { Hide(); });
    if (platform::SceneObject* content = Content.Get())
        content->AddComponent<platform::FocusGroup>();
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
            // The palette runs to the app area's right edge; beside the stage it starts part way
            // across, and the pop-up covers only it, not the character being dressed.
            const glm::vec2 offsetMin = background->OffsetMin();
            background->SetOffsetMin({std::max(0.0f, area->Size().x - palette->Size().x), offsetMin.y});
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
            {
                button.Icon->SetSprite(asset.ThumbnailIcons[static_cast<size_t>(i)].Sprite);
                button.Icon->SetColorOffset(DecorationPalette::IconOffset(asset, m_HairOffset, m_SkinOffset));
            }
            if (button.Button)
                button.Button->SetIsOn(i == selection);
        }
    m_Buttons.HideSurplus();
    if (platform::SceneObject* content = Content.Get())
        if (auto* group = content->GetComponent<platform::FocusGroup>())
        {
            VariantButton* selected = selection >= 0 ? m_Buttons.At(selection) : nullptr;
            group->SetPreferred(selected ? selected->Button.Get() : nullptr);
        }
}

void VariantSelector::Hide()
{
    if (GetSceneObject().ActiveSelf())
        GetSceneObject().SetActive(false);
}

void VariantSelector::SetColorOffsets(const glm::vec3& hair, const glm::vec3& skin)
{
    m_HairOffset = hair;
    m_SkinOffset = skin;
    // Buttons outside the current fill are skipped; they are tinted when a later Show uses them
    // again.
    for (int i = 0; i < m_Buttons.NumActive(); ++i)
        if (VariantButton* button = m_Buttons.At(i); button && button->Icon && button->Asset)
            button->Icon->SetColorOffset(DecorationPalette::IconOffset(*button->Asset, hair, skin));
}

bool VariantSelector::IsShown() const
{
    return GetSceneObject().ActiveSelf();
}

void VariantSelector::OnTap(platform::PointerEvent& pointerEvent)
{
    // Clicks on the panel between the buttons bubble up to here too; only the backdrop closes.
    const platform::SceneObject* self = &GetSceneObject();
    if (pointerEvent.PressHit.Object.Get() == self && pointerEvent.CurrentHit.Object.Get() == self)
        Hide();
}
