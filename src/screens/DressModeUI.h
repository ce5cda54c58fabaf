#pragma once
// The dress screen: edits the first character on stage. The toolbar picks a category, the
// decoration palette an asset, the variant selector a variant and the colour palette a hair or
// skin colour; the screen can also remove and mirror the category's decoration and undo. Every
// tap handler first blocks the rest of the frame's input, and every edit records one step into the
// dress undo history, from which the stage is rebuilt on undo.

#include "app/ModeViews.h"
#include "core/DecorationAsset.h"
#include "data/CharacterData.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "screens/EditScreenBindings.h"
#include "screens/HistoryControls.h"
#include "screens/ModeUI.h"

#include <functional>
#include <memory>
#include <string>

namespace platform
{
class Button;
}
class Character;
class DressRandomiser;
class PointerHold;
class ToggleButton;
struct DecorationCategory;

class DressModeUI final : public ModeUI<DressModeUI>, public ModeScreen
{
public:
    // Controls set in the scene; every one is optional except the flip toggle.
    platform::Ref<platform::Button> OpenSaveMenuButton; // the character slot window
    platform::Ref<ToggleButton> FlipDecorationButton;   // its state is the flip of new decorations
    platform::Ref<platform::Button> ShareButton;        // in either layout
    StringTableEntryRef ShareText;
    platform::Ref<platform::Button> EditModeButton; // on to the photo screen
    platform::Ref<platform::Button> UndoButton;     // interactable while there is a step to undo
    platform::Ref<platform::Button> RedoButton;     // interactable while there is an undone step
    platform::Ref<platform::Button> RandomButton;   // dresses the character at random
    platform::Ref<PointerHold> RandomHold;          // on the random button: a hold rolls one category
    // The screen's controls over the top view (the pickers live in the bottom view, which full
    // screen hides); shown and hidden with the screen.
    platform::Ref<platform::SceneObject> TopControls;

    DressModeUI();
    DressModeUI(const DressModeUI&) = delete;
    ~DressModeUI() override;

    static DressModeUI* Current() { return ModeUI<DressModeUI>::Current(); }

    void Show() override;
    void Hide() override;

    // The handlers the pickers call (public so scene tests can drive them like a tap does).
    void OnToolbarSelect(const void* userData);
    void OnCategoryClick(const DecorationCategory* category);
    void OnColorSelect(const std::string& colorId);
    void OnColorPreview(const std::string& colorId);
    void OnAssetSelect(const DecorationAsset& asset);
    void OnVariantSelect(int index);
    void OnAssetRemove();
    void OnFlip();
    void OnUndo();
    void OnRedo();
    // One roll is one undo step; `selectedOnly` rolls the selected category alone.
    void OnRandomise(bool selectedOnly);
    // The toolbar's lock toggle: the category is kept by rolls until unlocked again.
    void OnLockToggle(const void* userData);
    // Null until the screen has been shown with a configuration.
    DressRandomiser* Randomiser() const { return m_Randomiser.get(); }
    // Shares an image of the character as it is framed on screen, without the selection frame.
    void OnShare();

    const DecorationCategory* SelectedCategory() const { return m_SelectedCategory; }
    const DecorationAsset* SelectedAsset() const { return m_SelectedAsset; }
    int SelectedVariantIndex() const { return m_SelectedVariantIndex; }
    DecorationImageColor ColorPaletteType() const { return m_ColorPaletteType; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    // Ctrl+Z undoes and Ctrl+Shift+Z or Ctrl+Y redoes, while no dialog or pop-up is over the screen.
    void OnUpdate() override;
    void OnToggleFullscreen() override;

private:
    static Character* EditedCharacter();
    void RecordModification();
    // The undo and redo buttons follow the history.
    void UpdateUndoButton();
    void UpdateFlipButtonVisibility();
    // After an undo the stage shows an older record: the pickers' marks follow it.
    void RefreshSelections();
    // The pickers' thumbnails take the character's hair and skin colours.
    void UpdateIconColors();

    PickerHandlers m_Pickers;

    DecorationImageColor m_ColorPaletteType = DecorationImageColor::None;
    const DecorationCategory* m_SelectedCategory = nullptr;
    const DecorationAsset* m_SelectedAsset = nullptr;
    int32_t m_SelectedVariantIndex = 0;
    EditHistoryControls<CharacterData> m_HistoryControls;
    platform::ServiceRegistration m_Registration; // as the dress mode's screen
    // Holds the category locks for as long as the screen lives, which is the app's run.
    std::unique_ptr<DressRandomiser> m_Randomiser;
};
