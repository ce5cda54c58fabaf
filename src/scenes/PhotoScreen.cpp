#include "scenes/PhotoScreen.h"

#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControlGroup.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutSize.h"
#include "platform/ui/RectClip.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextureImage.h"
#include "scenes/SlotWindows.h"
#include "screens/CharacterSlotPalette.h"
#include "screens/PhotoGestures.h"
#include "screens/PhotoModeUI.h"
#include "screens/ScreenCapture.h"
#include "screens/TrashTool.h"
#include "slots/SaveSlotProvider.h"
#include "slots/SaveSlotUI.h"
#include "slots/SceneCaptureRequest.h"
#include "widgets/Controls.h"
#include "widgets/OverlayArt.h"
#include "widgets/ToggleButton.h"
#include "widgets/Widgets.h"

using platform::Color;
using platform::Image;
using platform::RectTransform;
using platform::SceneObject;
using platform::Transform;
using namespace widgets;

namespace
{
constexpr float Margin = 22.0f;
constexpr float Step = ControlSize + 14.0f; // from one control in a column to the next
constexpr float TrashHeight = 96.0f;
// The thin frame around the photo.
constexpr Color FrameColor{1.0f, 0.976f, 0.953f, 1.0f};
constexpr Color TrashColor{0.86f, 0.33f, 0.30f, 0.82f};

// The capture camera rule of the slots' scene capture requests, for the photo screen's camera.
class SceneCaptureService final : public platform::Component, public ScreenCapture
{
public:
    SceneCaptureService() = default;
    SceneCaptureService(const SceneCaptureService&) = delete;

    void SetupCamera(platform::Camera& camera, int32_t width, int32_t height, glm::vec2 center,
                     uint32_t layerMask, float renderScale) override
    {
        SceneCaptureRequest::SetupCamera(camera, width, height, center, layerMask, renderScale, nullptr,
                                         0.0f);
    }

protected:
    void OnCreate() override { m_Registration = ScreenCapture::SetCurrent(*this); }
    void OnDestroy() override { m_Registration.Release(); }

private:
    platform::ServiceRegistration m_Registration;
};

// The saved characters' row over the slot grid. It sits on an object that stays active; the row
// itself comes and goes, and reads its thumbnails while it shows.
class CharacterSlotRow final : public platform::Component, public CharacterSlotPalette
{
public:
    platform::Ref<platform::SceneObject> Row;
    platform::Ref<SaveSlotUI> Slots;
    platform::Ref<platform::SceneObject> EmptyHint; // over the row while no character is saved

    CharacterSlotRow() = default;
    CharacterSlotRow(const CharacterSlotRow&) = delete;

    void SetVisible(bool visible) override
    {
        platform::SceneObject* row = Row.Get();
        if (!row || row->ActiveSelf() == visible)
            return;
        row->SetActive(visible);
        if (visible)
            ReloadThumbnails();
    }
    void ReloadThumbnails() override
    {
        if (SaveSlotUI* slots = Slots.Get(); slots && slots->GetSceneObject().ActiveInHierarchy())
        {
            slots->ReloadThumbnails();
            // A row of empty slots says nothing about where characters come from.
            const SaveSlotProviderBase* provider = slots->Provider();
            bool empty = provider != nullptr;
            for (int32_t i = 0; provider && i < provider->MaxSlotCount() && empty; ++i)
                empty = provider->IsSlotEmpty(i);
            if (platform::SceneObject* hint = EmptyHint.Get(); hint && hint->ActiveSelf() != empty)
                hint->SetActive(empty);
        }
    }
    bool IsLoading() const override
    {
        const SaveSlotUI* slots = Slots.Get();
        return slots && slots->IsLoading();
    }
    void SetSlotClick(std::function<void(int32_t)> onSlotClick) override
    {
        if (SaveSlotUI* slots = Slots.Get())
            slots->OnLoadButtonClick = std::move(onSlotClick);
    }

protected:
    void OnCreate() override { m_Registration = CharacterSlotPalette::SetCurrent(*this); }
    void OnDestroy() override { m_Registration.Release(); }

private:
    platform::ServiceRegistration m_Registration;
};

// A round control in a column down the left or right edge, `index` steps from the top (the
// top-right corner holds the overlays' options button, larger on wide screens).
template <class ButtonType>
ButtonType& ColumnControl(Transform* parent, const std::string& name, Icon icon, bool right, int index)
{
    return RoundControl<ButtonType>(parent, name, icon, {right ? 1.0f : 0.0f, 1.0f},
                                    {right ? -Margin : Margin, -Margin - Step * static_cast<float>(index)});
}
} // namespace

namespace scenes
{
void BuildCharacterSlotPalette(SceneObject& pickers)
{
    constexpr float CellWidth = 170.0f, CellHeight = 330.0f;
    SceneObject& holder = Child(T(pickers), "CharacterSlots");
    holder.AddComponent<platform::LayoutSize>().SetLeftOutOfLayout(true);
    auto& row = holder.AddComponent<CharacterSlotRow>();

    SceneObject& strip = Child(T(pickers), "CharacterPalette", {0, 1}, {0, 1});
    strip.AddComponent<platform::LayoutSize>().SetStretchHeight(1.0f);
    auto [content, scroll] = HorizontalScroll(strip);
    auto& grid = content.AddComponent<platform::GridLayout>();
    grid.CellSize = {CellWidth, CellHeight};
    grid.Spacing = {12.0f, 12.0f};
    grid.Padding = {StripPadding, StripPadding, StripPadding, StripPadding};
    grid.FillAxis = platform::GridLayout::Axis::Vertical;
    grid.ChildrenAlignment = platform::BoxAlignment::TopLeft;
    grid.Rule = platform::GridLayout::CountRule::FixedRows;
    grid.FixedCount = 1;

    // A slot: its thumbnail under a clear button over the whole cell, which places the character.
    SceneObject& slot = Child(T(content), "Slot", {0, 1}, {0, 1}, {0, 0}, {CellWidth, CellHeight}, {0, 1});
    AddImage(slot, CellOff(), Color::White(), true);
    SceneObject& thumbFrame = FillChild(T(slot), "Thumbnail", 10.0f);
    auto& thumbnail = thumbFrame.AddComponent<platform::TextureImage>();
    thumbnail.ReceivesPointer = false;
    SceneObject& number = Child(T(slot), "Index", {0, 1}, {0, 1}, {12, -8}, {64, 40}, {0, 1});
    auto& numberText = number.AddComponent<platform::Text>();
    numberText.SetFontSize(24.0f);
    numberText.SetColor(palette::Muted);
    numberText.SetAlignment(platform::BoxAlignment::TopLeft);
    numberText.SetFontStyle(platform::Text::FontStyle::Bold);
    numberText.ReceivesPointer = false;
    SceneObject& place = FillChild(T(slot), "LoadButton");
    Image& placeImage = AddImage(place, nullptr, {1, 1, 1, 0});
    auto& placeButton = place.AddComponent<platform::Button>();
    placeButton.TargetGraphic = &placeImage;
    AddClickSound(place);
    // Over the place button, along the cell's bottom edge under the feet: takes the character
    // back to the dress screen to change it (after asking, as it replaces what is being dressed).
    platform::Button& edit =
        widgets::Button(T(slot), "EditButton", Entry("SlotEdit"), palette::Neutral, 20.0f);
    Place(edit.GetSceneObject(), {0.5f, 0}, {0.5f, 0}, {0, 10.0f}, {CellWidth - 28.0f, 48.0f}, {0.5f, 0});
    edit.Tints.Disabled = {1.0f, 1.0f, 1.0f, 0.4f};
    AddClickSound(edit.GetSceneObject());

    SceneObject& gridObject = Child(T(strip), "Grid");
    gridObject.AddComponent<CharacterSaveSlotProvider>();
    auto& slots = gridObject.AddComponent<SaveSlotUI>();
    slots.Content = &content;
    slots.SlotTemplate = &slot;
    slots.SlotLoadButton = &placeButton;
    slots.SlotEditButton = &edit;
    slots.ResetDialogID = EditSlotDialogID;
    slots.SlotIndexText = &numberText;
    slots.SlotImage = &thumbnail;
    (void)scroll;

    // Over the first slots while none is filled: how to fill them.
    SceneObject& hint = Child(T(strip), "EmptyHint", {0.5f, 1}, {0.5f, 1},
                              {0, -(StripPadding + CellHeight * 0.5f)}, {600.0f, 170.0f});
    Image& hintPanel = AddImage(hint, RoundedRect(), palette::Panel);
    hintPanel.SetDrawing(Image::Drawing::NineSlice);
    hintPanel.ReceivesPointer = false;
    SceneObject& hintText = FillChild(T(hint), "Text", 20.0f);
    Label(T(hintText), "Label", Entry("CharacterSlotsEmpty"), 24.0f, palette::Muted);
    hint.SetActive(false);

    row.Row = &strip;
    row.Slots = &slots;
    row.EmptyHint = &hint;
    strip.SetActive(false); // the character category shows it
}

void BuildPhotoScreen(SceneObject& top)
{
    SceneObject::Create("ScreenCapture").AddComponent<SceneCaptureService>();

    SceneObject& screen = FillChild(T(top), "PhotoScreen");

    // The backdrop covers the whole top view, the strip below the photo's room included.
    SceneObject& backdropObject = FillChild(T(screen), "EditableAreaOutsideBGColor");
    auto& backdrop = backdropObject.AddComponent<PhotoBackdrop>();
    backdrop.ReceivesPointer = false;
    // The room for the photo; its pivot at the top keeps the strip it gives up at the bottom.
    SceneObject& root = Child(T(screen), "EditableAreaRoot", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1.0f});
    SceneObject& frame = Child(T(root), "EditableAreaFrame", {0.5f, 0.5f}, {0.5f, 0.5f});
    auto& frameImage = frame.AddComponent<PhotoBackdrop>();
    frameImage.SetColor(FrameColor);
    frameImage.ReceivesPointer = false;
    SceneObject& area = Child(T(root), "EditableArea", {0.5f, 0.5f}, {0.5f, 0.5f});
    // A clear image: the surface the gestures hear the photo's pointer events on.
    AddImage(area, nullptr, {1, 1, 1, 0});
    auto& gestures = area.AddComponent<PhotoGestures>();
    backdrop.Hole = frame.GetComponent<RectTransform>();
    frameImage.Hole = area.GetComponent<RectTransform>();

    // The trash zone drops down from the top of the photo while a piece is dragged.
    SceneObject& trashObject = FillChild(T(screen), "TrashTool");
    SceneObject& trashArea = Child(T(trashObject), "TrashArea", {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1.0f});
    Image& trashImage = AddImage(trashArea, nullptr, TrashColor);
    trashImage.ReceivesPointer = false;
    trashArea.AddComponent<platform::RectClip>(); // a closed zone shows nothing of its icon
    // The icon keeps its proportions inside the zone, so it grows and shrinks with it.
    SceneObject& trashIcon = FillChild(T(trashArea), "Icon", 16.0f);
    Image& trashIconImage = AddImage(trashIcon, IconSprite(Icon::Trash), Color::White());
    trashIconImage.SetKeepsAspect(true);
    trashIconImage.ReceivesPointer = false;
    auto& trash = trashObject.AddComponent<TrashTool>();
    trash.TrashArea = trashArea.GetComponent<RectTransform>();
    trash.TrashAreaBaseHeight = TrashHeight;

    // The controls stand in two columns beside the photo, never over it, where a piece under them
    // could not be grabbed: the screen sizes this frame to the square and its gutters. Left, the
    // way out and the history; right, what acts on the selected piece.
    SceneObject& controls = Child(T(root), "PhotoControls", {0.5f, 0.5f}, {0.5f, 0.5f});
    auto& group = controls.AddComponent<platform::ControlGroup>();
    auto& dress = ColumnControl<platform::Button>(T(controls), "DressModeButton", Icon::Dress, false, 0);
    auto& save = ColumnControl<platform::Button>(T(controls), "SaveButton", Icon::Save, false, 1);
    auto& share = ColumnControl<platform::Button>(T(controls), "ShareButton", Icon::Share, false, 2);
    auto& undo = RoundControl<platform::Button>(T(controls), "UndoButton", Icon::Undo, {0, 0},
                                                {Margin, Margin + Step});
    auto& redo =
        RoundControl<platform::Button>(T(controls), "RedoButton", Icon::Redo, {0, 0}, {Margin, Margin});
    auto& front = ColumnControl<platform::Button>(T(controls), "MoveFront", Icon::MoveFront, true, 2);
    auto& back = ColumnControl<platform::Button>(T(controls), "MoveBack", Icon::MoveBack, true, 3);
    auto& flip = FlipToggle(T(controls), {0, 0});
    {
        auto* rect = flip.GetSceneObject().GetComponent<RectTransform>();
        rect->SetAnchors({1, 1}, {1, 1});
        rect->SetPivot({1, 1});
        rect->SetAnchoredPosition({-Margin, -Margin - Step * 4});
    }
    auto& fullscreen = FullscreenControl(T(controls), Margin);

    auto& photo = screen.AddComponent<PhotoModeUI>();
    photo.ToggleFullscreenButton = &fullscreen;
    photo.MoveFront = &front;
    photo.MoveBack = &back;
    photo.FlipButton = &flip;
    photo.ShareButton = &share;
    photo.DressModeButton = &dress;
    photo.SaveButton = &save;
    photo.UndoButton = &undo;
    photo.RedoButton = &redo;
    photo.ShareText = {"UI", "ShareText"};
    photo.EditableAreaRoot = root.GetComponent<RectTransform>();
    photo.EditableArea = area.GetComponent<RectTransform>();
    photo.EditableAreaFrame = frame.GetComponent<RectTransform>();
    photo.EditableAreaOutsideBGColor = &backdrop;
    photo.InputSurface = &gestures;
    photo.ButtonGroup = &group;
    photo.Controls = controls.GetComponent<RectTransform>();
    photo.ControlGutter = Margin + ControlSize + 14.0f;
    photo.MaxItemCountText = {"UI", "MaxItemCount"};
    photo.MaxAvatarCountText = {"UI", "MaxAvatarCount"};
}
} // namespace scenes
