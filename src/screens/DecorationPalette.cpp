/*
 * Fills a pool of tiles with one category's assets, shows which one is selected and fits the grid
 * to the room it has. SetCategory does the main work: it binds pooled tiles to assets, tints them
 * with the stored colour offsets, then calls Select, which must come last because it searches the
 * tiles just filled. A tile tap only passes its asset to the stored action; the caller answers
 * with Select once the pick is applied. The layout pass runs on creation and on size changes, and
 * leaves the growth direction that SetCategory uses to choose the scroll start.
 */
#include "screens/DecorationPalette.h"

#include "app/AppSubsystem.h"
#include "core/DecorationAsset.h"
#include "core/DecorationCatalog.h"
#include "data/UserData.h"
#include "platform/ui/FitToContent.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "screens/AppView.h"
#include "widgets/ToggleButton.h"

#include <algorithm>
#include <cmath>

namespace
{
// Takes null, so an unset reference can be passed straight in, and leaves an object alone when it
// is already in the wanted state.
void SetActiveSafe(platform::SceneObject* object, bool active)
{
    if (object && object->ActiveSelf() != active)
        object->SetActive(active);
}

// Both conditions must hold: the asset's release version equals the app data's, and the user has
// not touched it. With data at version 7, an untouched asset of 7 is new and one of 6 is not.
// Without an app or its data nothing is new.
bool IsNew(const DecorationAsset& asset)
{
    const AppSubsystem* app = AppSubsystem::Current();
    if (!app || !app->AppData() || asset.ReleaseVersion != app->AppData()->Version)
        return false;
    return !UserData::Current().IsAssetTouched(asset.GUID);
}
} // namespace

void DecorationPalette::OnCreate()
{
    // Puts the palette in the list that Current() searches; OnDestroy takes it out again, so the
    // two calls must stay paired.
    IManagedInstanceExt::AddToList(this);
    if (ToggleButton* templateButton = ButtonTemplate.Get())
    {
        // The template's own parts are wired into the entry the pool returns. SetCategory checks
        // that the pool is prepared before it adds a tile.
        DecorationButton& entry = m_Buttons.Prepare(templateButton->GetSceneObject());
        entry.Button = templateButton;
        entry.Icon = ButtonIcon;
        entry.Face = ButtonFace;
        entry.VariantIcon = VariantIcon;
        entry.NewIcon = NewIcon;
    }
    if (ToggleButton* remove = RemoveButton.Get())
        remove->Tapped.Subscribe(
            [this]
            {
                if (!OnRemoveClick)
                    return;
                // The toggles are settled before the owner hears of the tap, because the dress
                // screen's OnAssetRemove does not call Select itself.
                Select(nullptr);
                OnRemoveClick();
            });
    // The remove toggle and the tiles are one Tab stop, entered at the selection.
    GetSceneObject().AddComponent<platform::FocusGroup>();
    UpdateGridRows();
}

void DecorationPalette::OnDestroy()
{
    IManagedInstanceExt::RemoveFromList(this);
}

void DecorationPalette::SetCategory(const DecorationCatalog& catalog, const DecorationCategory* category,
                                    const DecorationAsset* selection, Action action)
{
    m_Action = std::move(action);
    // Begin, one Add per tile and HideSurplus belong together. Going from 12 assets to 5 leaves 7
    // tiles of the old category, which HideSurplus has to put away.
    m_Buttons.Begin();
    if (m_Buttons.IsPrepared() && Content)
        for (const DecorationAsset* asset : catalog.Items)
        {
            // Categories are compared by address, so the caller must pass the same object the
            // assets point to, not an equal copy.
            if (!asset || asset->Category != category)
                continue;
            DecorationButton& button = m_Buttons.Add(Content->GetTransform(),
                                                     [this](DecorationButton& clicked)
                                                     {
                                                         // The action is read from the member at the time of
                                                         // the tap, so a reused tile runs the one given by
                                                         // the latest SetCategory.
                                                         if (clicked.Asset && m_Action)
                                                             m_Action(*clicked.Asset);
                                                     });
            button.Asset = asset;
            // The sprite is set even when there is no thumbnail, since a reused tile may still
            // hold the picture of its previous asset.
            if (button.Icon)
                button.Icon->SetSprite(asset->ThumbnailIcons.empty() ? nullptr
                                                                     : asset->ThumbnailIcons[0].Sprite);
            if (button.Face)
            {
                button.Face->SetSprite(asset->ThumbnailFace.Sprite);
                SetActiveSafe(&button.Face->GetSceneObject(), static_cast<bool>(asset->ThumbnailFace));
            }
            // Needs the asset assigned above; it uses the offsets from the last SetColorOffsets
            // call.
            ApplyColorOffsets(button);
            SetActiveSafe(button.VariantIcon.Get(), asset->ThumbnailIcons.size() > 1);
            SetActiveSafe(button.NewIcon.Get(), IsNew(*asset));
        }
    m_Buttons.HideSurplus();

    const bool removable = category && category->Removable;
    if (ToggleButton* remove = RemoveButton.Get())
        SetActiveSafe(&remove->GetSceneObject(), removable);
    Select(selection);
    if (!selection && removable && RemoveButton)
        RemoveButton->SetIsOn(true);

    SetActiveSafe(&GetSceneObject(), true);
    if (platform::ScrollRect* scroll = ContentScrollRect.Get())
    {
        // A glide left over from the old category would carry the new one away from its start,
        // which is the top (1) when growing downwards and the left edge (0) otherwise.
        scroll->StopGliding();
        if (m_GrowsDownward)
            scroll->SetVerticalScrollFraction(1.0f);
        else
            scroll->SetHorizontalScrollFraction(0.0f);
    }
}

// Sets toggles and the preferred focus without running the action. An asset that is not among the
// shown tiles leaves every tile and the remove toggle off, with no preferred control.
void DecorationPalette::Select(const DecorationAsset* selection)
{
    platform::ControlBase* selected = nullptr;
    if (ToggleButton* remove = RemoveButton.Get())
    {
        remove->SetIsOn(selection == nullptr);
        if (!selection)
            selected = remove;
    }
    for (int i = 0; i < m_Buttons.NumActive(); ++i)
    {
        DecorationButton* button = m_Buttons.At(i);
        if (!button)
            continue;
        const bool on = selection && button->Asset == selection;
        if (button->Button)
            button->Button->SetIsOn(on);
        if (on)
            selected = button->Button.Get();
        // The marker goes only if the asset is already recorded as touched, so the caller must
        // touch it before calling Select. Merely opening its variants keeps the marker.
        if (on && button->NewIcon && button->NewIcon->ActiveSelf() &&
            UserData::Current().IsAssetTouched(selection->GUID))
            button->NewIcon->SetActive(false);
    }
    if (auto* group = GetComponent<platform::FocusGroup>())
        group->SetPreferred(selected);
}

void DecorationPalette::Hide()
{
    SetActiveSafe(&GetSceneObject(), false);
}

int DecorationPalette::Rows() const
{
    const auto* grid = GetSceneObject().GetComponentInChildren<platform::GridLayout>(true);
    return grid ? grid->FixedCount : 0;
}

void DecorationPalette::OnRectSizeChanged()
{
    UpdateGridRows();
}

void DecorationPalette::UpdateGridRows()
{
    const platform::RectTransform* rect = GetRectTransform();
    if (!rect)
        return;
    const glm::vec2 size = rect->Size();
    auto* grid = GetSceneObject().GetComponentInChildren<platform::GridLayout>(true);
    platform::ScrollRect* scroll = ContentScrollRect.Get();
    platform::RectTransform* content = scroll ? scroll->Content.Get() : nullptr;
    // Beside the stage the palette has a whole side of the screen: the grid reads in rows, as wide
    // as the side, and scrolls downwards. Under the stage it is a band a few cells high that grows
    // sideways.
    const AppView* view = AppView::Current();
    const bool downward = view && view->IsSideBySide() && content;
    m_GrowsDownward = downward;
    // With no extent yet on the measured axis, the rule and count stay as they were.
    if (grid && (downward ? size.x : size.y) > 0.0f)
    {
        // One spacing is added because n cells have only n - 1 gaps. With height 330, padding 10,
        // cells of 100 and spacing 10, room is 330 and each step 110, giving 3 rows; at height 329
        // only 2 fit.
        const float room = downward
                               ? size.x - static_cast<float>(grid->Padding.Horizontal()) + grid->Spacing.x
                               : size.y - static_cast<float>(grid->Padding.Vertical()) + grid->Spacing.y;
        const float cell = downward ? grid->CellSize.x + grid->Spacing.x : grid->CellSize.y + grid->Spacing.y;
        grid->Rule = downward ? platform::GridLayout::CountRule::FixedColumns
                              : platform::GridLayout::CountRule::FixedRows;
        grid->FillAxis =
            downward ? platform::GridLayout::Axis::Horizontal : platform::GridLayout::Axis::Vertical;
        grid->FixedCount = std::max(1, static_cast<int>(std::floor(room / cell)));
    }
    if (content && scroll)
    {
        scroll->Horizontal = !downward;
        scroll->Vertical = downward;
        if (auto* fitter = content->GetSceneObject().GetComponent<platform::FitToContent>())
        {
            using Fit = platform::FitToContent::FitMode;
            // Only the growing axis takes its size from the tiles; the other is stretched by the
            // anchors set below.
            fitter->FitWidth = downward ? Fit::Free : Fit::NaturalSize;
            fitter->FitHeight = downward ? Fit::NaturalSize : Fit::Free;
        }
        if (downward)
        {
            // Pinned to the top edge and stretched in width: a zero width delta means exactly as
            // wide as the parent, while the height is kept. The other branch does the same with
            // the axes swapped.
            content->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
            content->SetPivot({0.5f, 1.0f});
            content->SetSizeDelta({0.0f, content->SizeDelta().y});
        }
        else
        {
            content->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
            content->SetPivot({0.0f, 0.5f});
            content->SetSizeDelta({content->SizeDelta().x, 0.0f});
        }
        content->SetAnchoredPosition({0.0f, 0.0f});
    }
    if (platform::RectTransform* area = ScrollAreaRect.Get())
    {
        area->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        area->SetSizeDelta({0.0f, 0.0f});
        area->SetAnchoredPosition({0.0f, 0.0f});
    }
}

glm::vec3 DecorationPalette::IconOffset(const DecorationAsset& asset, const glm::vec3& hair,
                                        const glm::vec3& skin)
{
    bool skinColored = false;
    for (const DecorationImageSet& set : asset.ImageSets)
        for (const DecorationImage& image : set.Images)
        {
            if (image.Color == DecorationImageColor::Hair)
                return hair;
            // Skin is only remembered, as a later image may still take the hair colour and hair
            // wins: skin followed by hair gives the hair offset.
            skinColored = skinColored || image.Color == DecorationImageColor::Skin;
        }
    return skinColored ? skin : glm::vec3(0.0f);
}

void DecorationPalette::SetColorOffsets(const glm::vec3& hair, const glm::vec3& skin)
{
    m_HairOffset = hair;
    m_SkinOffset = skin;
    for (int i = 0; i < m_Buttons.NumActive(); ++i)
        if (DecorationButton* button = m_Buttons.At(i))
            ApplyColorOffsets(*button);
}

void DecorationPalette::ApplyColorOffsets(DecorationButton& button) const
{
    if (!button.Asset)
        return;
    if (button.Icon)
        button.Icon->SetColorOffset(IconOffset(*button.Asset, m_HairOffset, m_SkinOffset));
    if (button.Face)
        button.Face->SetColorOffset(m_SkinOffset);
}
