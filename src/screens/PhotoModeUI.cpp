/*
 * Runs the photo screen: taps in the pickers, buttons, typed text and finished gestures become
 * edits of the application's stage, and a finished edit goes into the photo history. OnCreate
 * wires the screen to its buttons, gestures, history controls and keyboard; Show then fills the
 * shared palettes and the toolbar for a visit, and Hide gives them back. A category tap decides
 * what the palettes offer, an asset tap remembers the asset, and a variant tap puts it on the
 * photo. The gesture component keeps the piece touched last, and the button and colour handlers
 * act on that piece. Edits change the stage first and call RecordModification afterwards.
 */
#include "screens/PhotoModeUI.h"

#include "app/ComponentExtension.h"
#include "app/SceneShare.h"
#include "character/Character.h"
#include "character/TextAttachment.h"
#include "core/DecorationCatalog.h"
#include "core/DecorationCategory.h"
#include "core/DecorationConstants.h"
#include "data/UserData.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControlGroup.h"
#include "platform/ui/GraphicPainter.h"
#include "platform/ui/Input.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/RectGeometry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenKeyboard.h"
#include "screens/CharacterSlotPalette.h"
#include "screens/ColorPalette.h"
#include "screens/DecorationPalette.h"
#include "screens/HistoryControls.h"
#include "screens/Toolbar.h"
#include "screens/TrashTool.h"
#include "screens/VariantSelector.h"
#include "ui/ErrorDialog.h"
#include "ui/UIBlocker.h"
#include "widgets/ToggleButton.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// A null category is never contained, even if the list has a null entry, so callers can pass the
// category of an asset that has none.
bool Contains(const std::vector<const DecorationCategory*>& list, const DecorationCategory* category)
{
    return category && std::find(list.begin(), list.end(), category) != list.end();
}

// Null without a running application or without its data set, so callers test the result or fall
// back to defaults.
const AppDataSet* Configuration()
{
    const AppSubsystem* app = AppSubsystem::Current();
    return app ? app->AppData() : nullptr;
}

// A prop, background or bubble: one decoration, of `category` when given.
bool IsItem(const Character& piece, const DecorationCategory* category = nullptr)
{
    const auto& decorations = piece.Decorations();
    // The size test comes first because front() on an empty list is undefined. Callers rely on a
    // true result in the same way before they read the front decoration.
    return decorations.size() == 1 && (!category || decorations.front()->Category() == category);
}

// The corners of `rect` in the local space of `space`.
platform::Rect RectIn(const platform::RectTransform& rect, const platform::Transform& space)
{
    std::array<glm::vec3, 4> corners;
    rect.GetWorldCorners(corners);
    // Starting from inside-out infinite bounds lets the first corner set both ends.
    glm::vec2 min{INFINITY}, max{-INFINITY};
    for (const glm::vec3& corner : corners)
    {
        // The corners go through world space, so the two rectangles need not share a parent. When
        // one is turned against the other, the result is the upright box around the turned
        // corners, which is larger than the rectangle itself.
        const glm::vec3 local = space.InverseTransformPoint(corner);
        min = glm::min(min, glm::vec2(local));
        max = glm::max(max, glm::vec2(local));
    }
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}
} // namespace

// --- Backdrop --------------------------------------------------------------------------------------

void PhotoBackdrop::Draw(cairo_t* cr, const cairo_matrix_t& localToPixels, float alpha) const
{
    const platform::RectTransform* own = GetRectTransform();
    if (!own)
        return;
    const platform::Rect outer = own->GetRect();
    const platform::RectTransform* hole = Hole.Get();
    if (!hole || !hole->GetSceneObject().ActiveInHierarchy())
    {
        platform::GraphicPainter::FillArea(cr, localToPixels, outer, EffectiveColor(), alpha);
        return;
    }
    // Four bands around the hole, clipped to the rectangle.
    const platform::Rect inner = RectIn(*hole, own->GetTransform());
    const float x0 = outer.XMin(), x1 = outer.XMax(), y0 = outer.YMin(), y1 = outer.YMax();
    // Clamping keeps the band sizes from going negative when the hole sticks out. With an outer
    // span of 0 to 100 and a hole from -20 to 60, hx0 is 0 and hx1 is 60: the left band has no
    // width and the right one is 40 wide.
    const float hx0 = std::clamp(inner.XMin(), x0, x1), hx1 = std::clamp(inner.XMax(), x0, x1);
    const float hy0 = std::clamp(inner.YMin(), y0, y1), hy1 = std::clamp(inner.YMax(), y0, y1);
    const platform::Color color = EffectiveColor();
    // The upper and lower bands take the full width and the side bands only the height of the
    // hole, so no two overlap. An overlap would show as a darker patch with a translucent colour,
    // because it would be blended twice.
    const std::array<platform::Rect, 4> bands{
        platform::Rect{x0, hy1, x1 - x0, y1 - hy1},   // above
        platform::Rect{x0, y0, x1 - x0, hy0 - y0},    // below
        platform::Rect{x0, hy0, hx0 - x0, hy1 - hy0}, // left
        platform::Rect{hx1, hy0, x1 - hx1, hy1 - hy0} // right
    };
    for (const platform::Rect& band : bands)
        platform::GraphicPainter::FillArea(cr, localToPixels, band, color, alpha);
}

// Refuses points inside the hole, so a press there is not taken by the backdrop and can reach the
// photo. Without an active hole the whole backdrop accepts, matching Draw, which then fills it
// all.
bool PhotoBackdrop::AcceptsHitAt(glm::vec2 screenPoint, const platform::Camera* hitCamera) const
{
    const platform::RectTransform* hole = Hole.Get();
    return !hole || !hole->GetSceneObject().ActiveInHierarchy() ||
           !platform::RectGeometry::RectangleContainsScreenPoint(*hole, screenPoint, hitCamera);
}

// --- Life cycle ------------------------------------------------------------------------------------

void PhotoModeUI::OnCreate()
{
    ModeUI<PhotoModeUI>::OnCreate();
    m_Registration = ModeScreen::Register<PhotoMode>(*this);

    // The stage takes the latest dress record before the dress screen shows it.
    screens::SwitchModeOnTap<DressMode>(DressModeButton.Get(), [](AppSubsystem& app)
                                        { app.Histories().RestoreCharacterDataBuffer(); });
    screens::SwitchModeOnTap<PhotoSaveLoadMode>(SaveButton.Get());
    // The stage list runs back to front, so +1 moves a piece toward the viewer and -1 away from
    // it.
    if (platform::Button* button = MoveFront.Get())
        button->Tapped.Subscribe([this] { OnMove(+1); });
    if (platform::Button* button = MoveBack.Get())
        button->Tapped.Subscribe([this] { OnMove(-1); });
    if (ToggleButton* button = FlipButton.Get())
        button->Tapped.Subscribe([this] { OnFlip(); });
    if (platform::Button* button = ShareButton.Get())
        button->Tapped.Subscribe([this] { OnShare(); });
    // The buffer is looked up through a function at the time of use, not stored as a pointer, so
    // the controls get null instead of a stale buffer when there is no application.
    m_HistoryControls.Bind(
        UndoButton.Get(), RedoButton.Get(),
        []() -> UndoBuffer<PhotoData>*
        {
            AppSubsystem* app = AppSubsystem::Current();
            return app ? &app->Histories().PhotoDataBuffer() : nullptr;
        },
        [this]
        {
            // The stage is rebuilt from another record: the fingers and the selection point at
            // pieces that are gone.
            if (PhotoGestures* gestures = InputSurface.Get())
                gestures->ResetPointers();
        },
        [this] { ClearSelection(); });

    m_Pickers = PickerHandlers::For(*this);

    // The gestures keep a bare pointer to this screen, which OnDestroy has to take back.
    if (PhotoGestures* gestures = InputSurface.Get())
        gestures->SetHost(this);
    // The wrapper is built before the screens; its answers come for the screen's whole life.
    if (ScreenKeyboardWithUIBlocker* keyboard = ScreenKeyboardWithUIBlocker::Current())
        m_KeyboardCallback = keyboard->RegisterStatusChangeCallback(
            [this](ScreenKeyboardWithUIBlocker::Status status, const std::string& text)
            { OnScreenKeyboardStatusChanged(status, text); });
    if (platform::SceneObject* controls = TopControls.Get())
        controls->SetActive(false);
    // The screen starts hidden, with its top controls off as well; Show switches both on.
    GetSceneObject().SetActive(false);
}

void PhotoModeUI::OnDestroy()
{
    // The host is cleared only if it is still this screen, so a host set by another owner in the
    // meantime keeps working.
    if (PhotoGestures* gestures = InputSurface.Get(); gestures && gestures->GetHost() == this)
        gestures->SetHost(nullptr);
    // The registered callback captures this screen, so it must be gone before the screen is.
    if (ScreenKeyboardWithUIBlocker* keyboard = ScreenKeyboardWithUIBlocker::Current())
        keyboard->UnregisterStatusChangeCallback(m_KeyboardCallback);
    m_TypingRegistration.Release();
    m_Registration.Release();
    ModeUI<PhotoModeUI>::OnDestroy();
}

void PhotoModeUI::Show()
{
    // Shown first: the controls inside are created (and register) on their first activation.
    GetSceneObject().SetActive(true);
    if (platform::SceneObject* controls = TopControls.Get(); controls && !controls->ActiveSelf())
        controls->SetActive(true);
    if (PhotoGestures* gestures = InputSurface.Get())
        gestures->ResetPointers();
    // Registered for one visit at a time: Hide releases it, so typing on another screen does not
    // reach a bubble here.
    m_TypingRegistration =
        platform::ScreenKeyboard::RegisterTypingHandler([this](const std::string& typed) { OnTyped(typed); });
    const AppDataSet* data = Configuration();
    // Each visit starts from the default skin colour. It must be set before the OnCategoryClick at
    // the end, which hands it to the colour palette as the current choice.
    m_SelectedColorID = data ? data->DefaultSkinColorID : std::string();
    if (ColorPalette* colors = ColorPalette::Current())
        colors->Hide();
    if (VariantSelector* selector = VariantSelector::Current())
        selector->Hide();

    // Full screen survives a visit elsewhere, and so do the buttons it hid.
    UpdateViewportSize(m_Fullscreen);
    SetupEditableArea(m_Fullscreen);
    if (platform::Image* backdrop = EditableAreaOutsideBGColor.Get(); backdrop && data)
    {
        const glm::vec4& c = data->PhotoModeOutsideBackgroundColor;
        backdrop->SetColor({c.r, c.g, c.b, c.a});
    }

    const DecorationCatalog* catalog = data ? data->PhotoAssetCatalog : nullptr;
    if (Toolbar* toolbar = Toolbar::Current())
    {
        // Show runs on every visit, so without clearing first the category buttons would pile up.
        toolbar->Clear();
        if (catalog)
            for (const DecorationCategory* category : catalog->Categories)
                if (category)
                {
                    platform::LocalizedString name;
                    if (!category->Name.empty())
                        name = platform::LocalizedString("UI", category->Name);
                    // The category travels as untyped user data and OnToolbarSelect casts it back,
                    // so what is passed here must stay a DecorationCategory pointer.
                    toolbar->AddButton(category->CategoryIcon.Sprite, m_Pickers.ToolbarSelect, category,
                                       std::move(name));
                }
        toolbar->SetSelectedIndex(0);
    }
    if (TrashTool* trash = TrashTool::Current())
        trash->SetVisibility(false);
    UpdateUndoButton();
    UpdateSaveButton();
    CharacterSlotPalette::Current().SetSlotClick([this](int32_t index) { OnCharacterSlotClick(index); });
    CharacterSlotPalette::Current().ReloadThumbnails();
    // Comes last because it builds on the state set above: the selected colour, and the slot
    // palette whose visibility it decides. Without a default category no picker is opened here.
    if (data && data->DefaultPhotoAssetCategory)
        OnCategoryClick(data->DefaultPhotoAssetCategory);
}

void PhotoModeUI::Hide()
{
    if (platform::SceneObject* controls = TopControls.Get(); controls && controls->ActiveSelf())
        controls->SetActive(false);
    GetSceneObject().SetActive(false);
    CharacterSlotPalette::Current().SetVisible(false);
    // The character category may have hidden the palette; the dress screen expects it back.
    if (DecorationPalette* palette = DecorationPalette::Current())
        palette->GetSceneObject().SetActive(true);
    m_TypingRegistration.Release();
    // First: the close reports a finish that must not apply; the bubble gets back what it said.
    m_BubbleText.Cancel();
    if (ScreenKeyboardWithUIBlocker* keyboard = ScreenKeyboardWithUIBlocker::Current())
        keyboard->Close();
}

void PhotoModeUI::OnUpdate()
{
    // A changed screen makes the app view split again for it, which sets the camera to the top
    // view: fit it back to the square.
    if (m_SquareFit.NeedsRefit())
        SetupEditableArea(m_Fullscreen);

    // The bubble shows its text as it is typed; only Done makes it a step.
    m_BubbleText.Follow();

    // While a bubble's text is typed, the keys are the text's.
    if (!m_BubbleText.Target())
        m_HistoryControls.HandleKeys(GetSceneObject());
}

// --- Layout ----------------------------------------------------------------------------------------

void PhotoModeUI::SetupEditableArea(bool fullscreen)
{
    PhotoSquareFit::Parts parts;
    parts.Room = EditableAreaRoot.Get();
    parts.Square = EditableArea.Get();
    parts.Frame = EditableAreaFrame.Get();
    parts.Backdrop = EditableAreaOutsideBGColor.Get();
    parts.Controls = Controls.Get();
    parts.ControlGutter = ControlGutter;
    m_SquareFit.Fit(parts, fullscreen, Configuration());
}

void PhotoModeUI::OnToggleFullscreen()
{
    UIBlocker::Block();
    // The base call goes first: m_Fullscreen is not changed in this method, and the layout and the
    // buttons below read it as the new state.
    ModeUI<PhotoModeUI>::OnToggleFullscreen();
    SetupEditableArea(m_Fullscreen);
    // The save button is left to UpdateSaveButton, since full screen is not its only condition.
    // The share button is not in the list, so it stays as it is in full screen.
    for (platform::Component* control :
         std::initializer_list<platform::Component*>{DressModeButton.Get(), FlipButton.Get(), MoveBack.Get(),
                                                     MoveFront.Get(), UndoButton.Get(), RedoButton.Get()})
        ComponentExtension::SetSceneObjectActiveSafe(control, !m_Fullscreen);
    UpdateSaveButton();
    if (VariantSelector* selector = VariantSelector::Current())
        selector->Hide();
}

// --- Pickers ---------------------------------------------------------------------------------------

void PhotoModeUI::OnToolbarSelect(const void* userData)
{
    // Valid only because Show registers the toolbar buttons with category pointers as their user
    // data.
    OnCategoryClick(static_cast<const DecorationCategory*>(userData));
}

// Switches the pickers to one category. Skin categories bring up the colour palette, the
// saved-character category swaps the decoration palette for the character slots, and other
// categories fill the decoration palette. Nothing on the photo changes, so nothing is recorded.
void PhotoModeUI::OnCategoryClick(const DecorationCategory* category)
{
    UIBlocker::Block();
    const AppDataSet* data = Configuration();
    if (ColorPalette* colors = ColorPalette::Current())
    {
        if (data && Contains(data->SkinCategories, category))
            colors->SetColors(data->SkinColors, data->BaseSkinColor, m_SelectedColorID, m_Pickers.ColorSelect,
                              m_Pickers.ColorPreview);
        else
            colors->Hide();
    }
    if (VariantSelector* selector = VariantSelector::Current())
        selector->Hide();
    // The saved-character category shows the character slots, when a slot palette is in the scene.
    const bool slots =
        data && category && category == data->PhotoCharacterCategory && CharacterSlotPalette::HasCurrent();
    CharacterSlotPalette::Current().SetVisible(slots);
    if (DecorationPalette* palette = DecorationPalette::Current(); palette && slots)
        palette->GetSceneObject().SetActive(false);
    else if (palette && data && data->PhotoAssetCatalog)
    {
        palette->GetSceneObject().SetActive(true);
        palette->SetCategory(*data->PhotoAssetCatalog, category, m_SelectedAsset, m_Pickers.AssetSelect);
        palette->OnRemoveClick = m_Pickers.AssetRemove;
    }
    m_SelectedCategory = category;
    // Cleared after SetCategory, which is still given the earlier choice. With no asset chosen,
    // OnVariantSelect places nothing until another one is tapped.
    m_SelectedAsset = nullptr;

    // OnVariantSelect replaces the piece of a removable category instead of adding a second, so
    // the first item found is the one to mark in the palette.
    if (category && category->Removable)
        if (const Character* item = FirstItemOf(category))
            if (DecorationPalette* palette = DecorationPalette::Current())
                palette->Select(item->Decorations().front()->Asset);
}

void PhotoModeUI::OnCharacterSlotClick(int index)
{
    UIBlocker::Block();
    AppSubsystem* app = AppSubsystem::Current();
    const AppDataSet* data = Configuration();
    if (!app || !data)
        return;
    const auto& stage = app->Stage().Characters();
    const int avatars = static_cast<int>(
        std::count_if(stage.begin(), stage.end(), [](const Character* c) { return c && c->IsAvatar(); }));
    // Checked before adding: with a limit of 3 the third figure still goes in, and a tap for a
    // fourth shows the message.
    if (avatars >= data->MaxPhotoAvatars)
    {
        ShowLimitMessage(MaxAvatarCountText, avatars);
        return;
    }
    CharacterData record = UserData::Current().GetCharacter(index);
    if (!record.IsValid)
        return;
    // Must be asked before AddCharacter: with nothing selected it picks the front-most piece,
    // which afterwards could be the new figure itself.
    const Character* previous = PieceToFollow();
    // The photo's own props (a hand-held item) are placed as items; the figure comes without them.
    const DecorationCatalog* catalog = data->PhotoAssetCatalog;
    if (catalog)
        std::erase_if(record.Decorations,
                      [&](const DecorationRef& decoration)
                      {
                          // A decoration whose asset cannot be found stays in the record; only
                          // those known to belong to the photo's own categories are taken out.
                          const DecorationAsset* asset = data->FindItem(decoration.AssetGUID);
                          return asset && Contains(catalog->Categories, asset->Category);
                      });
    Character& figure = app->Stage().AddCharacter(record, false);
    PlaceAndSelect(figure, previous);
    // Recorded after placing, so the step holds the final position and a single undo takes the
    // figure away again.
    RecordModification();
}

// Gives the piece touched last only if it is a single decoration from a skin category, otherwise
// null. IsItem is tested before the front decoration is read, so this order must stay. Figures
// with several decorations are never recoloured here.
Character* PhotoModeUI::SkinItemTouchedLast() const
{
    const AppDataSet* data = Configuration();
    Character* piece = LastSelectedCharacter();
    return piece && data && IsItem(*piece) &&
                   Contains(data->SkinCategories, piece->Decorations().front()->Category())
               ? piece
               : nullptr;
}

// Leaves m_SelectedColorID alone, so a skin item added later gets the last colour picked, not one
// merely passed over.
void PhotoModeUI::OnColorPreview(const std::string& colorId)
{
    // Shown while the colour picker is dragged; the pick that ends the drag is the one step.
    if (Character* piece = SkinItemTouchedLast())
        piece->SetSkinColor(colorId);
}

void PhotoModeUI::OnColorSelect(const std::string& colorId)
{
    UIBlocker::Block();
    // Remembered even when no skin item is selected: the next one added by OnVariantSelect starts
    // in this colour.
    m_SelectedColorID = colorId;
    if (Character* piece = SkinItemTouchedLast())
    {
        piece->SetSkinColor(colorId);
        RecordModification();
    }
}

void PhotoModeUI::OnAssetSelect(const DecorationAsset& asset)
{
    UIBlocker::Block();
    // Only the address is kept, until the next asset or category tap, so the asset has to outlive
    // the choice.
    m_SelectedAsset = &asset;
    // With no thumbnail or just one there is nothing to choose, so variant 0 is placed at once.
    // With two or more the selector opens and its answer leads to OnVariantSelect.
    if (asset.ThumbnailIcons.size() < 2)
    {
        OnVariantSelect(0);
        return;
    }
    if (VariantSelector* selector = VariantSelector::Current())
        selector->Show(asset, -1, m_Pickers.VariantSelect);
}

// Puts the chosen asset on the photo. For a removable category, such as a background, it swaps the
// decoration inside the existing piece; otherwise it checks the item limit, adds a new piece, then
// places and selects it. Both ways end in one recorded step.
void PhotoModeUI::OnVariantSelect(int index)
{
    UIBlocker::Block();
    m_SelectedVariantIndex = index;
    AppSubsystem* app = AppSubsystem::Current();
    const AppDataSet* data = Configuration();
    if (!app || !data || !m_SelectedAsset)
        return;
    const DecorationAsset& asset = *m_SelectedAsset;
    UserData::Current().TouchAsset(asset.GUID);
    DecorationPalette* palette = DecorationPalette::Current();
    VariantSelector* selector = VariantSelector::Current();

    if (asset.Category && asset.Category->Removable)
    {
        if (Character* item = FirstItemOf(asset.Category))
        {
            // One of its kind on the photo: a new background takes the old one's place.
            bool flip = false;
            // The flip is read before the decoration is removed, because it is looked up by that
            // decoration's category. The new decoration then faces the same way as the old one.
            item->TryGetFlipCategory(asset.Category, flip);
            item->RemoveDecoration(asset.Category);
            item->AddDecoration(asset, index, flip);
            if (palette)
                palette->Select(&asset);
            RecordModification();
            if (selector)
                selector->Hide();
            // Leaves before the item limit and the placement: a swap adds no piece, so it works on
            // a full photo and the piece keeps its position.
            return;
        }
        if (palette)
            palette->Select(&asset);
    }

    const auto& stage = app->Stage().Characters();
    // Pieces of a removable category do not use up the limit. With a limit of 5, four props and a
    // background count as 4, so one more prop goes in and the next is refused. An item without a
    // category does count.
    const int items = static_cast<int>(std::count_if(
        stage.begin(), stage.end(),
        [](const Character* c)
        {
            return c && IsItem(*c) &&
                   !(c->Decorations().front()->Category() && c->Decorations().front()->Category()->Removable);
        }));
    if (items >= data->MaxPhotoItems)
    {
        ShowLimitMessage(MaxItemCountText, items);
        return;
    }

    CharacterData record = CharacterData::CreateEmpty();
    record.Decorations.emplace_back(asset.GUID, index, false);
    // Only skin categories take the picked colour; other items keep what the empty record holds.
    if (Contains(data->SkinCategories, asset.Category))
        record.SkinColor = m_SelectedColorID;
    const Character* previous = PieceToFollow();
    Character& piece = app->Stage().AddCharacter(record, false);
    // A background fills the photo: it neither moves aside nor takes the selection.
    if (!(asset.Category && asset.Category->Removable))
        PlaceAndSelect(piece, previous);
    RecordModification();
    if (selector)
        selector->Hide();
}

void PhotoModeUI::OnAssetRemove()
{
    UIBlocker::Block();
    AppSubsystem* app = AppSubsystem::Current();
    // Works from the open category, not from the selection. With no category open FirstItemOf
    // gives null and nothing is removed.
    Character* item = FirstItemOf(m_SelectedCategory);
    if (!app || !item)
        return;
    // Done before the removal, while the piece is still on the stage, so neither the selection
    // frame nor the gestures are left with a piece that has gone.
    if (LastSelectedCharacter() == item)
        ClearSelection();
    app->Stage().RemoveCharacter(item);
    if (DecorationPalette* palette = DecorationPalette::Current())
        palette->Select(nullptr);
    RecordModification();
}

// --- Buttons ---------------------------------------------------------------------------------------

void PhotoModeUI::OnMove(int offset)
{
    UIBlocker::Block();
    AppSubsystem* app = AppSubsystem::Current();
    // The piece may be null here. Only a true answer from MoveCharacter makes a step.
    if (app && app->Stage().MoveCharacter(LastSelectedCharacter(), offset))
        RecordModification();
}

void PhotoModeUI::OnFlip()
{
    UIBlocker::Block();
    Character* piece = LastSelectedCharacter();
    if (!piece)
    {
        // Nothing to mirror: the toggle goes back to showing nothing mirrored.
        if (ToggleButton* flip = FlipButton.Get())
            flip->SetIsOn(false);
        return;
    }
    piece->SetFlip(!piece->GetFlip());
    RecordModification();
    // The toggle is set from the piece and not from its own tap, so the two cannot drift apart.
    UpdateFlipButtonState(*piece);
}

void PhotoModeUI::OnUndo()
{
    m_HistoryControls.Undo();
}

void PhotoModeUI::OnRedo()
{
    m_HistoryControls.Redo();
}

void PhotoModeUI::OnShare()
{
    UIBlocker::Block();
    ClearSelection(); // no selection frame in the picture
    // Without this, the next tap on the same bubble could count as a second one and open the
    // keyboard.
    if (PhotoGestures* gestures = InputSurface.Get())
        gestures->ResetTouchCount();
    const AppDataSet* data = Configuration();
    if (!data)
        return;
    // Rendered at a whole multiple of the share size and scaled down, so edges stay smooth.
    const int32_t multiple = std::max(1, static_cast<int32_t>(std::floor(data->RenderScale)));
    ShareRequest request;
    // With a RenderScale of 2.5 the multiple is 2, so a share width of 640 is captured at 1280. A
    // scale below 1 rounds down to 0 and is raised to 1, so the capture is never smaller than the
    // shared picture.
    request.CaptureWidth = multiple * data->PhotoShareResolution.x;
    request.CaptureHeight = multiple * data->PhotoShareResolution.y;
    // An empty bubble's hint is for the screen only, whatever layers the configuration names.
    request.LayerMask = data->PhotoThumbnailCullingMask & ~TextAttachment::PlaceholderLayerBit;
    request.RenderScale = data->RenderScale;
    request.ShareWidth = data->PhotoShareResolution.x;
    request.ShareHeight = data->PhotoShareResolution.y;
    if (const AppSubsystem* app = AppSubsystem::Current())
    {
        PhotoData record;
        app->Stage().CopyPhotoData(record);
        request.Recipe = ShareRecipe::Of(record);
    }
    // The text is looked up only when both table and entry are named; otherwise the request keeps
    // its default text.
    if (!ShareText.Table.empty() && !ShareText.Entry.empty())
        request.Text = platform::LocalizedString(ShareText.Table, ShareText.Entry).GetLocalizedString();
    SceneShare::Current().Request(request);
}

// --- Keyboard --------------------------------------------------------------------------------------

void PhotoModeUI::OpenKeyboard(Character& bubble, const std::string& text, int32_t characterLimit)
{
    m_BubbleText.Open(bubble, text, characterLimit);
}

void PhotoModeUI::OnTyped(const std::string& typed)
{
    // Typing at a selected bubble writes in it, as a tap on it would; elsewhere the keys keep
    // moving the focus. Nothing is typed into a bubble behind a dialog or a pop-up.
    Character* bubble = LastSelectedCharacter();
    const AppSubsystem* app = AppSubsystem::Current();
    // The order matters: the null tests come before the bubble and the application are used. The
    // search of the stage makes sure the piece touched last is still part of the photo. A bubble
    // already being edited also ends it here, so its text is not opened a second time.
    if (m_BubbleText.Target() || !bubble || !app || !GetSceneObject().ActiveInHierarchy() ||
        !PhotoGestures::IsTextContainer(*bubble) ||
        std::find(app->Stage().Characters().begin(), app->Stage().Characters().end(), bubble) ==
            app->Stage().Characters().end() ||
        !platform::FocusNavigator::ReachesKeys(GetSceneObject()))
        return;
    if (const VariantSelector* selector = VariantSelector::Current();
        selector && selector->GetSceneObject().ActiveInHierarchy())
        return;
    // The typed characters are added to the bubble's text before the keyboard opens, so the key
    // that started the edit is not lost: "Hi" followed by a typed "!" opens with "Hi!".
    OpenKeyboard(*bubble, bubble->GetAttachedText().value_or(std::string()) + typed,
                 DecorationConstants::TextContainerCharacterLimit);
}

void PhotoModeUI::OnScreenKeyboardStatusChanged(ScreenKeyboardWithUIBlocker::Status status,
                                                const std::string& text)
{
    // Finish decides whether the answer changes the bubble for good; a false result, as after the
    // Cancel in Hide, leaves the history alone.
    if (m_BubbleText.Finish(status, text))
        RecordModification();
}

// --- Selection and records -------------------------------------------------------------------------

void PhotoModeUI::ClearSelection()
{
    // The gestures clear both the frame and the piece touched last. Without an input surface there
    // is only the stage's own selection to clear.
    if (PhotoGestures* gestures = InputSurface.Get())
        gestures->ClearSelection();
    else if (AppSubsystem* app = AppSubsystem::Current())
        app->Stage().SelectCharacter(nullptr);
    // Nothing is touched: the toggle shows no mirrored piece.
    SwitchFlipButtonOff();
}

// The piece a new one is placed beside: the one touched last, otherwise the front-most that is not
// of a removable category. A background is skipped because it fills the photo and says nothing
// about where the user is working.
const Character* PhotoModeUI::PieceToFollow() const
{
    if (const Character* selected = LastSelectedCharacter())
        return selected;
    const AppSubsystem* app = AppSubsystem::Current();
    if (!app)
        return nullptr;
    const auto& stage = app->Stage().Characters();
    // Walks the list from its end, since later pieces are drawn in front.
    for (auto it = stage.rbegin(); it != stage.rend(); ++it)
        if (const Character* piece = *it;
            piece && !(IsItem(*piece) && piece->Decorations().front()->Category() &&
                       piece->Decorations().front()->Category()->Removable))
            return piece;
    // With null, PlaceAndSelect leaves the new piece where the stage put it.
    return nullptr;
}

void PhotoModeUI::PlaceAndSelect(Character& piece, const Character* previous)
{
    if (previous && previous != &piece)
    {
        // A step down and to the right of the piece before, so pieces added one after another do
        // not hide each other; past the middle of the photo the steps start again at its centre.
        const AppDataSet* data = Configuration();
        const float renderScale = data && data->RenderScale > 0.0f ? data->RenderScale : 2.0f;
        const float shareHeight = data ? static_cast<float>(data->PhotoShareResolution.y) : 640.0f;
        // Half the side of the photo in local units. A scale of 2 and a height of 640 give 2 * 640
        // / 2 * 0.5 = 320; a scale of 2.5 gives 2 * 640 / 2.5 * 0.5 = 256, because the capture
        // uses the rounded-down multiple.
        const float halfSide = std::max(1.0f, std::floor(renderScale)) * shareHeight / renderScale * 0.5f;
        const float step = halfSide * NewPieceStep;
        glm::vec3 at = previous->GetTransform().LocalPosition() + glm::vec3(step, -step, 0.0f);
        // With a half side of 320 and, for illustration, a NewPieceStep of 0.125, the step is 40.
        // Pieces following one from the centre land at 40, 80, 120 and 160; the next would be at
        // 200, past the limit of 160, and starts again at 0.
        if (std::abs(at.x) > halfSide * 0.5f || std::abs(at.y) > halfSide * 0.5f)
            at = {0.0f, 0.0f, at.z};
        // The sum above carried over the depth of the previous piece; the new one keeps its own,
        // so placing it sideways does not disturb the drawing order.
        at.z = piece.GetTransform().LocalPosition().z;
        piece.GetTransform().SetLocalPosition(at);
    }
    // Both records of the selection are set together: the buttons act on the gestures' piece,
    // while the stage marks its own selected one.
    if (PhotoGestures* gestures = InputSurface.Get())
        gestures->SetLastSelectedCharacter(&piece);
    if (AppSubsystem* app = AppSubsystem::Current())
        app->Stage().SelectCharacter(&piece);
    UpdateFlipButtonState(piece);
}

Character* PhotoModeUI::LastSelectedCharacter() const
{
    const PhotoGestures* gestures = InputSurface.Get();
    // Without an input surface no piece counts as touched, so the handlers that need one do
    // nothing.
    return gestures ? gestures->LastSelectedCharacter() : nullptr;
}

Character* PhotoModeUI::FirstItemOf(const DecorationCategory* category)
{
    AppSubsystem* app = AppSubsystem::Current();
    // The null test is needed because IsItem takes a null category to mean any item; without it,
    // removing with no category open would hit the first item found.
    if (!app || !category)
        return nullptr;
    // Searches back to front, so with several matches the rearmost is returned.
    for (Character* piece : app->Stage().Characters())
        if (piece && IsItem(*piece, category))
            return piece;
    return nullptr;
}

void PhotoModeUI::RecordModification()
{
    // An edit that leaves the photo as it was (a colour it already has, a gesture that ended where
    // it began) is no step, and leaves the redo as it was.
    if (AppSubsystem* app = AppSubsystem::Current())
        app->Histories().PhotoDataBuffer().RecordIfChanged();
    // Refreshed even if nothing was recorded, so the buttons follow the buffer in either case.
    UpdateUndoButton();
}

void PhotoModeUI::UpdateSaveButton()
{
    // The photo slots come with their window: until one is in the scene, the mode that shows it
    // would only hide the app.
    ComponentExtension::SetSceneObjectActiveSafe(SaveButton.Get(),
                                                 !m_Fullscreen && SlotWindow::Exists<PhotoSaveLoadMode>());
}

void PhotoModeUI::UpdateUndoButton()
{
    m_HistoryControls.Refresh();
}

void PhotoModeUI::UpdateFlipButtonState(Character& lastSelected)
{
    if (ToggleButton* flip = FlipButton.Get())
        flip->SetIsOn(lastSelected.GetFlip());
}

void PhotoModeUI::SwitchFlipButtonOff()
{
    if (ToggleButton* flip = FlipButton.Get())
        flip->SetIsOn(false);
}

// Changes only whether the group reacts to input, not whether it is shown. The gestures use it to
// lock the buttons while a piece is dragged, so a false must be followed by a true or they stay
// locked.
void PhotoModeUI::SetButtonVisibility(bool visible)
{
    if (platform::ControlGroup* group = ButtonGroup.Get())
        group->Interactable = visible;
}

void PhotoModeUI::ShowLimitMessage(const StringTableEntryRef& entry, int count)
{
    platform::LocalizedString message(entry.Table, entry.Entry);
    message.ClearArguments();
    // The message shows how many pieces are on the photo, not the configured limit. The two differ
    // when a photo already holds more than the limit allows.
    message.SetArgument("COUNT", count);
    ErrorDialog::Open(message, {}, ErrorDialog::ButtonType::OK, {});
}
