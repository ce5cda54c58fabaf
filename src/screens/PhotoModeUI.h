#pragma once
// The photo screen: composes the stage's roster into a square photo. The toolbar lists the photo
// catalogue's categories; a pick adds a prop, a background or a bubble at the centre of the photo
// (a removable category's pick replaces the one already there), a skin colour re-tints the skin
// prop touched last, and the buttons flip it, move it forwards or backwards, undo, redo, share the
// photo, open the photo slots and go back to dressing. The gestures on the photo (drag, pinch,
// turn, the trash, tap-to-edit a bubble) report here through their Host. Every edit records one
// step into the photo undo history (a gesture, however long, records one), from which the stage is
// rebuilt on undo and redo and on the way in from dressing.
//
// The main camera draws the photo into the square `EditableArea`, showing exactly the world square
// a share capture renders, centred on the world origin, in either layout: the square only grows
// in full screen, its content keeps its framing.

#include "app/ModeViews.h"
#include "core/DecorationAsset.h"
#include "core/PreloadedData.h"
#include "data/PhotoData.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "screens/BubbleTextEditing.h"
#include "screens/EditScreenBindings.h"
#include "screens/HistoryControls.h"
#include "screens/ModeUI.h"
#include "screens/PhotoGestures.h"
#include "screens/PhotoSquareFit.h"
#include "ui/ScreenKeyboardWithUIBlocker.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform
{
class Button;
class ControlGroup;
class RectTransform;
} // namespace platform
class Character;
class ToggleButton;
struct DecorationCategory;

// The backdrop around the photo square: its colour everywhere in its rectangle except over `Hole`.
// The main camera draws before the overlay canvas, so a plain image here would hide the photo.
class PhotoBackdrop final : public platform::Image
{
public:
    platform::Ref<platform::RectTransform> Hole;

    bool HasContent() const override { return true; }
    void Draw(cairo_t* cr, const cairo_matrix_t& localToPixels, float alpha) const override;
    // The photo square sits exactly on its hole, so taps on it go to the gestures below.
    bool AcceptsHitAt(glm::vec2 screenPoint, const platform::Camera* hitCamera) const override;
};

class PhotoModeUI final : public ModeUI<PhotoModeUI>, public ModeScreen, public PhotoGestures::Host
{
public:
    // Controls set in the scene. The buttons that full screen hides are required; the others are
    // optional.
    platform::Ref<platform::Button> MoveFront;
    platform::Ref<platform::Button> MoveBack;
    platform::Ref<ToggleButton> FlipButton;
    platform::Ref<platform::Button> ShareButton;
    platform::Ref<platform::Button> DressModeButton;
    platform::Ref<platform::Button> SaveButton;
    platform::Ref<platform::Button> UndoButton; // interactable while there is a step to undo
    platform::Ref<platform::Button> RedoButton; // interactable while there is an undone step
    StringTableEntryRef ShareText;
    // The room for the photo inside the top view, the square the camera draws into, the frame
    // around it (1/0.99 of the square's side) and the backdrop around both.
    platform::Ref<platform::RectTransform> EditableAreaRoot;
    platform::Ref<platform::RectTransform> EditableArea;
    platform::Ref<platform::RectTransform> EditableAreaFrame;
    platform::Ref<platform::Image> EditableAreaOutsideBGColor;
    // The gestures on the photo's input surface, and the controls locked while a piece is dragged
    // (optional).
    platform::Ref<PhotoGestures> InputSurface;
    platform::Ref<platform::ControlGroup> ButtonGroup;
    // The controls' frame, a child of EditableAreaRoot (optional): sized to the square plus a
    // gutter of ControlGutter UI units on either side and the room's full height, so the control
    // columns stand beside the photo; the square leaves room for both gutters.
    platform::Ref<platform::RectTransform> Controls;
    float ControlGutter = 0.0f;
    // The screen's controls over the top view; shown and hidden with the screen.
    platform::Ref<platform::SceneObject> TopControls;
    StringTableEntryRef MaxItemCountText;   // takes "COUNT"
    StringTableEntryRef MaxAvatarCountText; // takes "COUNT"

    static PhotoModeUI* Current() { return ModeUI<PhotoModeUI>::Current(); }

    void Show() override;
    void Hide() override;

    // The handlers the pickers and buttons call (public so scene tests can drive them like a tap).
    void OnToolbarSelect(const void* userData);
    void OnCategoryClick(const DecorationCategory* category);
    void OnCharacterSlotClick(int index);
    void OnColorSelect(const std::string& colorId);
    // The colour picker's live colour for the skin prop touched last, not recorded.
    void OnColorPreview(const std::string& colorId);
    void OnAssetSelect(const DecorationAsset& asset);
    void OnVariantSelect(int index);
    void OnAssetRemove();
    void OnMove(int offset);
    void OnFlip();
    void OnUndo();
    void OnRedo();
    void OnShare();
    // The on-screen keyboard's answer for the bubble being edited: Done applies `text`.
    void OnScreenKeyboardStatusChanged(ScreenKeyboardWithUIBlocker::Status status, const std::string& text);

    void ClearSelection();
    Character* LastSelectedCharacter() const;
    Character* KeyboardTarget() const { return m_BubbleText.Target(); }
    const DecorationCategory* SelectedCategory() const { return m_SelectedCategory; }
    const std::string& SelectedColorID() const { return m_SelectedColorID; }
    // Sets the photo square up for the layout (full screen or not).
    void SetupEditableArea(bool fullscreen);

    // PhotoGestures::Host: the roster defaults, plus the screen's reactions.
    void RecordModification() override;
    void OpenKeyboard(Character& bubble, const std::string& text, int32_t characterLimit) override;
    void UpdateFlipButtonState(Character& lastSelected) override;
    void SwitchFlipButtonOff() override;
    void SetButtonVisibility(bool visible) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    // Ctrl+Z undoes and Ctrl+Shift+Z or Ctrl+Y redoes; a changed screen size refits the photo square.
    void OnUpdate() override;
    void OnToggleFullscreen() override;

private:
    // The first item (a one-decoration roster entry) of `category`, in roster order.
    static Character* FirstItemOf(const DecorationCategory* category);
    // The piece touched last when it is a skin-tinted prop, which the skin colours re-tint.
    Character* SkinItemTouchedLast() const;
    // The undo and redo buttons follow the history.
    void UpdateUndoButton();
    void UpdateSaveButton();
    void ShowLimitMessage(const StringTableEntryRef& entry, int count);
    // The piece a new one is placed after: the one touched last, else the front-most that is not
    // a background.
    const Character* PieceToFollow() const;
    // Moves a new piece a step on from `previous` (none: where its record puts it) and selects it,
    // so the buttons that act on the selection act on it.
    void PlaceAndSelect(Character& piece, const Character* previous);
    // A new piece's step from the one before, as a share of half the photo's side.
    static constexpr float NewPieceStep = 0.15f;

    PickerHandlers m_Pickers;

    const DecorationCategory* m_SelectedCategory = nullptr;
    const DecorationAsset* m_SelectedAsset = nullptr;
    int32_t m_SelectedVariantIndex = 0;
    std::string m_SelectedColorID;
    // Text typed with no keyboard open: a selected bubble takes it and opens for editing.
    void OnTyped(const std::string& typed);

    BubbleTextEditing m_BubbleText;
    ScreenKeyboardWithUIBlocker::CallbackId m_KeyboardCallback = 0;
    PhotoSquareFit m_SquareFit;
    EditHistoryControls<PhotoData> m_HistoryControls;
    platform::ServiceRegistration m_Registration;       // as the photo mode's screen
    platform::ServiceRegistration m_TypingRegistration; // while shown
};
