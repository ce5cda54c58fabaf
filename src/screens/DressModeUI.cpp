/*
 * Connects the dressing pickers to the first character on the stage. Show rebuilds the toolbar and
 * opens the first category; OnCategoryClick then sets the selected category, asset, variant and
 * colour type that the later handlers depend on. A pick changes the character first, then
 * RecordModification offers the result to the undo history, and the pickers are brought in line.
 * RefreshSelections goes the other way, reading the character back into the pickers after changes
 * that did not come from them. The pickers are looked up at each use and may be absent.
 */
#include "screens/DressModeUI.h"

#include "app/ComponentExtension.h"
#include "app/SceneShare.h"
#include "character/Character.h"
#include "character/CustomColor.h"
#include "core/DecorationCatalog.h"
#include "core/DecorationCategory.h"
#include "data/UserData.h"
#include "platform/text/LocalizedString.h"
#include "platform/ui/Button.h"
#include "screens/ColorPalette.h"
#include "screens/DecorationPalette.h"
#include "screens/DressRandomiser.h"
#include "screens/HistoryControls.h"
#include "screens/Toolbar.h"
#include "screens/VariantSelector.h"
#include "ui/UIBlocker.h"
#include "widgets/PointerHold.h"
#include "widgets/ToggleButton.h"

#include <algorithm>

namespace
{
// Compares addresses, so a category matches only if the list holds that very object.
bool Contains(const std::vector<const DecorationCategory*>& list, const DecorationCategory* category)
{
    return std::find(list.begin(), list.end(), category) != list.end();
}

const AppDataSet* AppData()
{
    const AppSubsystem* app = AppSubsystem::Current();
    return app ? app->AppData() : nullptr;
}
} // namespace

DressModeUI::DressModeUI() = default;
DressModeUI::~DressModeUI() = default;

void DressModeUI::OnCreate()
{
    ModeUI<DressModeUI>::OnCreate();
    // The registration is kept in a member and released in OnDestroy.
    m_Registration = ModeScreen::Register<DressMode>(*this);
    // The screen starts hidden until Show. The top controls are switched separately here, in Show
    // and in Hide, so a change to one of these places needs the others checked.
    GetSceneObject().SetActive(false);
    if (platform::SceneObject* controls = TopControls.Get())
        controls->SetActive(false);

    screens::SwitchModeOnTap<CharacterSaveLoadMode>(OpenSaveMenuButton.Get());
    if (ToggleButton* button = FlipDecorationButton.Get())
        button->Tapped.Subscribe([this] { OnFlip(); });
    if (platform::Button* button = ShareButton.Get())
        button->Tapped.Subscribe([this] { OnShare(); });
    screens::SwitchModeOnTap<PhotoMode>(EditModeButton.Get(),
                                        [](AppSubsystem& app) { app.Histories().RestorePhotoData(); });
    // The undo buffer comes from a function instead of a stored pointer, so a missing app simply
    // gives null. RefreshSelections is handed over to match the pickers to a character that a
    // history step has changed.
    m_HistoryControls.Bind(
        UndoButton.Get(), RedoButton.Get(),
        []() -> UndoBuffer<CharacterData>*
        {
            AppSubsystem* app = AppSubsystem::Current();
            return app ? &app->Histories().CharacterDataBuffer() : nullptr;
        },
        nullptr, [this] { RefreshSelections(); });

    if (platform::Button* button = RandomButton.Get())
        button->Tapped.Subscribe(
            [this]
            {
                // The release that ends a hold has rolled the selected category already.
                if (PointerHold* hold = RandomHold.Get(); hold && hold->ConsumeHold())
                    return;
                OnRandomise(false);
            });
    // A hold rolls only the selected category, while a plain tap rolls the whole outfit.
    if (PointerHold* hold = RandomHold.Get())
        hold->OnHold = [this] { OnRandomise(true); };

    // These are the callbacks that Show and OnCategoryClick give to the toolbar and the pickers,
    // so they must be in place before the screen is first shown.
    m_Pickers = PickerHandlers::For(*this);
}

void DressModeUI::OnUpdate()
{
    m_HistoryControls.HandleKeys(GetSceneObject());
}

void DressModeUI::OnDestroy()
{
    m_Registration.Release();
    ModeUI<DressModeUI>::OnDestroy();
}

// Looked up afresh on each call, as the stage may have changed since the last one. It is null
// without an app or with an empty stage, so callers have to check.
Character* DressModeUI::EditedCharacter()
{
    AppSubsystem* app = AppSubsystem::Current();
    if (!app || app->Stage().Characters().empty())
        return nullptr;
    return app->Stage().Characters()[0];
}

void DressModeUI::Show()
{
    // Shown first: the pickers inside are created (and register) on their first activation.
    ModeUI<DressModeUI>::GetSceneObject().SetActive(true);
    if (platform::SceneObject* controls = TopControls.Get(); controls && !controls->ActiveSelf())
        controls->SetActive(true);
    // Both are closed here so nothing from the last visit stays open; OnCategoryClick brings the
    // colour palette back if the first category has colours.
    if (ColorPalette* palette = ColorPalette::Current())
        palette->Hide();
    if (VariantSelector* selector = VariantSelector::Current())
        selector->Hide();
    // Each visit starts outside fullscreen, so the flag, the button's scale and the viewport are
    // reset together.
    m_Fullscreen = false;
    if (platform::Button* button = ToggleFullscreenButton.Get())
        button->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    UpdateViewportSize(false);
    // A slot load starts a new history while the screen is away: nothing of the old one is left
    // to undo or redo.
    UpdateUndoButton();

    // The slot window and the photo screen come in later; their buttons show once they exist.
    ComponentExtension::SetSceneObjectActiveSafe(OpenSaveMenuButton.Get(),
                                                 SlotWindow::Exists<CharacterSaveLoadMode>());
    ComponentExtension::SetSceneObjectActiveSafe(EditModeButton.Get(), ModeScreen::Exists<PhotoMode>());

    const AppDataSet* data = AppData();
    const DecorationCatalog* catalog = data ? data->DressCatalog : nullptr;
    // Built once, on the first Show that finds app data, and kept for later visits.
    if (data && !m_Randomiser)
        m_Randomiser = std::make_unique<DressRandomiser>(*data);
    // The locks live with the session (a restart keeps them); the randomiser follows them.
    AppSubsystem* app = AppSubsystem::Current();
    if (m_Randomiser && app)
        for (const DecorationCategory* category : m_Randomiser->Categories())
            m_Randomiser->SetLocked(category, app->Histories().IsCategoryLocked(category->GUID));
    if (Toolbar* toolbar = Toolbar::Current())
    {
        // The toolbar is filled from scratch on each visit; without clearing it the categories
        // would be added a second time.
        toolbar->Clear();
        toolbar->LockAction = [this](const void* userData) { OnLockToggle(userData); };
        if (catalog)
            for (const DecorationCategory* category : catalog->Categories)
                if (category)
                {
                    platform::LocalizedString name;
                    if (!category->Name.empty())
                        name = platform::LocalizedString("UI", category->Name);
                    // The category travels as an untyped pointer and is cast back in
                    // OnToolbarSelect, OnFlip and OnLockToggle. Anything else passed as user data
                    // here would break those casts.
                    toolbar->AddButton(category->CategoryIcon.Sprite, m_Pickers.ToolbarSelect, category,
                                       std::move(name));
                    // The button just added is the last active one, so with 4 buttons its index is
                    // 3. The catalog position would not do, since null categories are skipped.
                    if (m_Randomiser && m_Randomiser->IsLocked(category))
                        toolbar->SetLocked(toolbar->NumActiveButtons() - 1, true);
                }
    }
    if (catalog && !catalog->Categories.empty() && catalog->Categories.front())
        OnCategoryClick(catalog->Categories.front());
}

void DressModeUI::Hide()
{
    ModeUI<DressModeUI>::GetSceneObject().SetActive(false);
    if (platform::SceneObject* controls = TopControls.Get(); controls && controls->ActiveSelf())
        controls->SetActive(false);
}

void DressModeUI::OnToolbarSelect(const void* userData)
{
    OnCategoryClick(static_cast<const DecorationCategory*>(userData));
}

// Switches the pickers to a category and reads what the character wears there. The character is
// not changed, so nothing is recorded.
void DressModeUI::OnCategoryClick(const DecorationCategory* category)
{
    UIBlocker::Block();
    const AppDataSet* data = AppData();
    Character* character = EditedCharacter();

    ColorPalette* colors = ColorPalette::Current();
    // Hair is tested first, so a category in both lists gets the hair colours. One in neither list
    // hides the colour palette.
    if (data && Contains(data->HairCategories, category))
    {
        if (colors)
            colors->SetColors(data->HairColors, data->BaseHairColor, character ? character->HairColor() : "",
                              m_Pickers.ColorSelect, m_Pickers.ColorPreview);
        m_ColorPaletteType = DecorationImageColor::Hair;
    }
    else if (data && Contains(data->SkinCategories, category))
    {
        if (colors)
            colors->SetColors(data->SkinColors, data->BaseSkinColor, character ? character->SkinColor() : "",
                              m_Pickers.ColorSelect, m_Pickers.ColorPreview);
        m_ColorPaletteType = DecorationImageColor::Skin;
    }
    else
    {
        if (colors)
            colors->Hide();
        m_ColorPaletteType = DecorationImageColor::None;
    }

    m_SelectedCategory = category;
    m_SelectedVariantIndex = 0;
    bool flipped = false;
    // The call also fills in the worn variant and whether it is flipped. When nothing is worn,
    // both are put back to their defaults below.
    m_SelectedAsset =
        character ? character->GetDecoration(category, m_SelectedVariantIndex, flipped) : nullptr;
    if (!m_SelectedAsset)
        m_SelectedVariantIndex = 0, flipped = false;

    if (VariantSelector* selector = VariantSelector::Current())
        selector->Hide();
    // Done before the palette is filled, so its new tiles are tinted with the colours worn now.
    UpdateIconColors();
    if (DecorationPalette* palette = DecorationPalette::Current(); palette && data && data->DressCatalog)
    {
        palette->SetCategory(*data->DressCatalog, category, m_SelectedAsset, m_Pickers.AssetSelect);
        palette->OnRemoveClick = m_Pickers.AssetRemove;
    }

    if (ToggleButton* flip = FlipDecorationButton.Get())
    {
        // Only a movable category sets the toggle; for others the button is hidden by the call
        // below. With nothing worn the toggle starts unflipped.
        if (category && category->Movable)
            flip->SetIsOn(flipped);
        UpdateFlipButtonVisibility();
    }
}

void DressModeUI::OnColorPreview(const std::string& colorId)
{
    // Shown while the colour picker is dragged; only the pick that follows is recorded.
    Character* character = EditedCharacter();
    if (!character)
        return;
    if (m_ColorPaletteType == DecorationImageColor::Skin)
        character->SetSkinColor(colorId);
    else if (m_ColorPaletteType == DecorationImageColor::Hair)
        character->SetHairColor(colorId);
    UpdateIconColors();
}

void DressModeUI::OnColorSelect(const std::string& colorId)
{
    UIBlocker::Block();
    Character* character = EditedCharacter();
    if (!character)
        return;
    if (m_ColorPaletteType == DecorationImageColor::Skin && character->SkinColor() != colorId)
    {
        character->SetSkinColor(colorId);
        RecordModification();
        UpdateIconColors();
    }
    else if (m_ColorPaletteType == DecorationImageColor::Hair && character->HairColor() != colorId)
    {
        character->SetHairColor(colorId);
        RecordModification();
        UpdateIconColors();
    }
}

void DressModeUI::OnAssetSelect(const DecorationAsset& asset)
{
    UIBlocker::Block();
    Character* character = EditedCharacter();
    const DecorationAsset* worn = nullptr;
    if (character)
        worn = character->GetDecoration(m_SelectedCategory, m_SelectedVariantIndex);
    // Set before anything else happens, because OnVariantSelect takes the asset from this member
    // and not from an argument.
    m_SelectedAsset = &asset;
    // An asset with 0 or 1 thumbnails has nothing to choose and is put on at once as variant 0.
    // With 2 or more the selector opens and the character stays as it is until a variant is
    // picked.
    if (asset.ThumbnailIcons.size() < 2)
    {
        OnVariantSelect(0);
        return;
    }
    if (VariantSelector* selector = VariantSelector::Current())
        selector->Show(asset, worn == &asset ? m_SelectedVariantIndex : -1, m_Pickers.VariantSelect);
}

// Puts the selected asset on in the given variant. Both the selector and single-variant assets end
// up here, so it is the one place where a piece is added by hand.
void DressModeUI::OnVariantSelect(int index)
{
    UIBlocker::Block();
    m_SelectedVariantIndex = index;
    if (!AppSubsystem::Current() || !m_SelectedAsset)
        return;
    Character* character = EditedCharacter();
    if (!character)
        return;
    // Must come before the palette's Select below, which hides the new-item marker only for an
    // asset already touched.
    UserData::Current().TouchAsset(m_SelectedAsset->GUID);

    // A piece that something worn would hide (a top under a dress) takes that piece's place, so
    // the pick shows rather than seeming to do nothing; the same step puts it back on an undo.
    std::vector<const DecorationCategory*> hiders;
    // Hiders are collected first and removed in a second loop, so the list is not altered while it
    // is being walked. If a dress hides the top category, picking a top takes the dress off; a
    // hider that is not removable stays on.
    for (const auto& worn : character->Decorations())
        if (const DecorationCategory* category = worn->Category();
            category && category != m_SelectedAsset->Category && category->Removable &&
            std::ranges::find(category->HideCategories, m_SelectedAsset->Category) !=
                category->HideCategories.end())
            hiders.push_back(category);
    for (const DecorationCategory* category : hiders)
        character->RemoveDecoration(category);

    bool flip = false;
    // A piece already worn in the category passes its flip on to the new one. Only when there is
    // none does the toggle decide, and without a toggle the piece is unflipped.
    if (!character->TryGetFlipCategory(m_SelectedAsset->Category, flip))
        flip = FlipDecorationButton ? FlipDecorationButton->IsOn() : false;
    character->AddDecoration(*m_SelectedAsset, index, flip);

    if (VariantSelector* selector = VariantSelector::Current())
        selector->Hide();
    if (DecorationPalette* palette = DecorationPalette::Current())
        palette->Select(m_SelectedAsset);
    // Recorded once, after both the removals and the addition, so a single undo brings back the
    // earlier outfit.
    RecordModification();
    UpdateFlipButtonVisibility();
}

// Runs from the palette's remove toggle, which has already moved the selection to itself, so the
// palette needs no update here.
void DressModeUI::OnAssetRemove()
{
    UIBlocker::Block();
    Character* character = EditedCharacter();
    if (!character)
        return;
    character->RemoveDecoration(m_SelectedCategory);
    RecordModification();
    UpdateFlipButtonVisibility();
}

void DressModeUI::OnFlip()
{
    UIBlocker::Block();
    Toolbar* toolbar = Toolbar::Current();
    const auto* category =
        toolbar ? static_cast<const DecorationCategory*>(toolbar->SelectedUserData()) : nullptr;
    Character* character = EditedCharacter();
    if (!category || !character)
        return;
    bool wasFlipped = false;
    if (!character->TryGetFlipCategory(category, wasFlipped))
    {
        // Nothing worn to mirror: the toggle only says how the next pick in the category is worn,
        // so the character is unchanged and there is no undo step.
        if (FlipDecorationButton)
            FlipDecorationButton->SetIsOn(!FlipDecorationButton->IsOn());
        return;
    }
    // The toggle is set from the state the character reports back, so the two agree whatever the
    // toggle showed before.
    const bool flipped = character->FlipCategory(category);
    if (FlipDecorationButton)
        FlipDecorationButton->SetIsOn(flipped);
    RecordModification();
}

void DressModeUI::OnUndo()
{
    m_HistoryControls.Undo();
}

void DressModeUI::OnRedo()
{
    m_HistoryControls.Redo();
}

void DressModeUI::OnRandomise(bool selectedOnly)
{
    UIBlocker::Block();
    Character* character = EditedCharacter();
    // The selected-only case needs a category: a null one passed to Roll stands for the whole
    // outfit, so a hold with nothing selected would otherwise roll everything.
    if (!character || !m_Randomiser || (selectedOnly && !m_SelectedCategory))
        return;
    // The roll works on a copy read from the character. If Roll returns false, the character, the
    // history and the pickers are left untouched.
    DressRandomiser::Outfit outfit = m_Randomiser->Read(*character);
    if (!m_Randomiser->Roll(outfit, selectedOnly ? m_SelectedCategory : nullptr))
        return;
    m_Randomiser->Apply(outfit, *character);
    if (VariantSelector* selector = VariantSelector::Current())
        selector->Hide();
    // The whole outfit is recorded as one step, however many pieces changed. The pickers are
    // refreshed afterwards because the worn piece may now be another.
    RecordModification();
    RefreshSelections();
}

void DressModeUI::OnLockToggle(const void* userData)
{
    UIBlocker::Block();
    const auto* category = static_cast<const DecorationCategory*>(userData);
    Toolbar* toolbar = Toolbar::Current();
    if (!category || !m_Randomiser || !toolbar)
        return;
    const bool locked = !m_Randomiser->IsLocked(category);
    // The lock is kept in two places: the randomiser uses it for the coming rolls, and the
    // histories hold it for Show, which copies it back. Changing only the first would lose it on
    // the next visit.
    m_Randomiser->SetLocked(category, locked);
    if (AppSubsystem* app = AppSubsystem::Current())
        app->Histories().SetCategoryLocked(category->GUID, locked);
    // The button is found by its category, since its place in the toolbar need not match the
    // catalog's order.
    for (int i = 0; i < toolbar->NumActiveButtons(); ++i)
        if (toolbar->ButtonAt(i) && toolbar->ButtonAt(i)->UserData == category)
            toolbar->SetLocked(i, locked);
}

void DressModeUI::RefreshSelections()
{
    Character* character = EditedCharacter();
    if (!character)
        return;
    int variant = 0;
    bool flipped = false;
    const DecorationAsset* worn = character->GetDecoration(m_SelectedCategory, variant, flipped);
    // A null asset is passed on as well: the palette then turns on its remove toggle.
    if (DecorationPalette* palette = DecorationPalette::Current())
        palette->Select(worn);
    if (ColorPalette* colors = ColorPalette::Current())
    {
        if (m_ColorPaletteType == DecorationImageColor::Hair)
            colors->UpdateSelection(character->HairColor());
        else if (m_ColorPaletteType == DecorationImageColor::Skin)
            colors->UpdateSelection(character->SkinColor());
    }
    // With nothing worn the toggle is left alone, because it then holds the user's choice for the
    // next pick.
    if (FlipDecorationButton && worn)
        FlipDecorationButton->SetIsOn(flipped);
    UpdateFlipButtonVisibility();
    UpdateIconColors();
}

// Works out both offsets from the colours worn now and gives the same pair to the palette and the
// variant selector, so their thumbnails match. Call it after any change of hair or skin colour.
void DressModeUI::UpdateIconColors()
{
    const AppDataSet* data = AppData();
    const Character* character = EditedCharacter();
    if (!data || !character)
        return;
    const glm::vec3 hair =
        character::ResolveOffset(data->HairColors, data->BaseHairColor, character->HairColor()).ToVector3();
    const glm::vec3 skin =
        character::ResolveOffset(data->SkinColors, data->BaseSkinColor, character->SkinColor()).ToVector3();
    if (DecorationPalette* palette = DecorationPalette::Current())
        palette->SetColorOffsets(hair, skin);
    if (VariantSelector* selector = VariantSelector::Current())
        selector->SetColorOffsets(hair, skin);
}

// Call this once the character has its final state for the step; calling it between two related
// changes would split them into two undo steps.
void DressModeUI::RecordModification()
{
    // A pick of what is already worn is no step, and leaves the redo as it was.
    if (AppSubsystem* app = AppSubsystem::Current())
        app->Histories().CharacterDataBuffer().RecordIfChanged();
    UpdateUndoButton();
}

void DressModeUI::UpdateUndoButton()
{
    m_HistoryControls.Refresh();
}

// Depends on the fullscreen flag and the selected category, so it has to run again after either
// changes.
void DressModeUI::UpdateFlipButtonVisibility()
{
    // Also shown while the category is empty: then it sets how the next pick is worn.
    const bool show = !m_Fullscreen && m_SelectedCategory && m_SelectedCategory->Movable;
    ComponentExtension::SetSceneObjectActiveSafe(FlipDecorationButton.Get(), show);
}

void DressModeUI::OnToggleFullscreen()
{
    UIBlocker::Block();
    ModeUI<DressModeUI>::OnToggleFullscreen();
    if (VariantSelector* selector = VariantSelector::Current())
        selector->Hide();
    // Comes after the base handler because the button's visibility depends on the fullscreen flag.
    UpdateFlipButtonVisibility();
}

void DressModeUI::OnShare()
{
    UIBlocker::Block();
    AppSubsystem* app = AppSubsystem::Current();
    if (!app)
        return;
    app->Stage().SelectCharacter(nullptr);
    // Gives the reference below something to bind to when the app has no data; being static, it
    // outlives the call.
    static const AppDataSet defaults;
    const AppDataSet& data = app->AppData() ? *app->AppData() : defaults;
    // Rendered at a whole multiple of the share size and scaled down, so edges stay smooth.
    const int32_t multiple = std::max(1, static_cast<int32_t>(data.RenderScale));
    ShareRequest request;
    request.CaptureWidth = multiple * data.CharacterShareResolution.x;
    request.CaptureHeight = multiple * data.CharacterShareResolution.y;
    request.LayerMask = data.CharacterThumbnailCullingMask;
    request.RenderScale = data.RenderScale;
    request.OrthographicSizeOffset = data.CharacterShareOrthographicSizeOffset;
    request.ShareWidth = data.CharacterShareResolution.x;
    request.ShareHeight = data.CharacterShareResolution.y;
    request.TransparentAllowed = true;
    if (const Character* character = EditedCharacter())
    {
        // The outfit is copied into a local record and the recipe is made from that. With an empty
        // stage the request keeps its default recipe.
        CharacterData record;
        character->CopyTo(record);
        request.Recipe = ShareRecipe::Of(record);
    }
    // Without a text entry the request's text stays at its default and no lookup is made.
    if (!ShareText.Entry.empty())
        request.Text = platform::LocalizedString(ShareText.Table, ShareText.Entry).GetLocalizedString();
    SceneShare::Current().Request(request);
}
