/*
 * Builds the full-window save and load screens for characters and photos from a single function,
 * which varies widths, labels, buttons and provider by kind. Each window stacks a header, a
 * preview of the current work and a scrolling grid in which one slot is built as the template.
 * SaveSlotUI receives the template's parts, while SaveManagementUI holds the window's own buttons
 * and preview. The windows refer to their confirmations by ID, and BuildSlotWindowsAndShare
 * creates the dialogs with those IDs before it builds the share windows.
 */
#include "scenes/SlotWindows.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FitToContent.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectClip.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextureImage.h"
#include "scenes/ShareWindows.h"
#include "scenes/UITemplates.h"
#include "slots/SaveManagementUI.h"
#include "slots/SaveSlotProvider.h"
#include "slots/SaveSlotUI.h"
#include "ui/LocalizedText.h"
#include "widgets/Controls.h"
#include "widgets/OverlayArt.h"
#include "widgets/Widgets.h"

using platform::Color;
using platform::SceneObject;
using platform::Transform;
using namespace widgets;

namespace
{
// In units of the screens' reference canvas (780 wide).
constexpr float HeaderHeight = 112.0f;
constexpr float PreviewHeight = 330.0f;
// Three columns fill the reference width exactly: 3 * 236 + 2 * 16 = 740, and the grid's padding
// of 20 on each side makes 780. A wider cell or gap would leave room for only two columns there.
constexpr float CellWidth = 236.0f;
constexpr float CellHeight = 380.0f;
// Also part of the wheel step: (380 + 16) / 3 = 132 units, so three steps move the view by one row
// of 396.
constexpr float CellSpacing = 16.0f;
constexpr float SlotButtonHeight = 56.0f;

// Gives the slot and window buttons a common disabled look and click sound. The position counts
// from the anchors, so callers pass a pivot on the same side as the anchors.
platform::Button& SmallButton(Transform* parent, const std::string& name, const std::string& entry,
                              const Color& color, glm::vec2 anchorMin, glm::vec2 anchorMax,
                              glm::vec2 position, glm::vec2 size, glm::vec2 pivot, float fontSize)
{
    platform::Button& button = widgets::Button(parent, name, Entry(entry), color, fontSize);
    Place(button.GetSceneObject(), anchorMin, anchorMax, position, size, pivot);
    button.Tints.Disabled = {1.0f, 1.0f, 1.0f, 0.4f};
    AddClickSound(button.GetSceneObject());
    return button;
}

// A vertical scroll view filling `parent`; its content is as wide as the view and grows downwards.
SceneObject& VerticalScroll(SceneObject& parent)
{
    // The viewport clips, and the content hangs from its top edge with a size of zero across, so
    // it takes the viewport's full width. FitToContent sets the height from the layout that the
    // caller adds to the content, which gives the view its scrolling range.
    SceneObject& viewport = FillChild(T(parent), "Viewport");
    viewport.AddComponent<platform::RectClip>();
    AddImage(viewport, nullptr, {1, 1, 1, 0}); // catches drags between the slots
    SceneObject& content = Child(T(viewport), "Content", {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
    content.AddComponent<platform::FitToContent>().FitHeight = platform::FitToContent::FitMode::NaturalSize;
    auto& scroll = parent.AddComponent<platform::ScrollRect>();
    scroll.Viewport = viewport.GetComponent<platform::RectTransform>();
    scroll.Content = content.GetComponent<platform::RectTransform>();
    scroll.Horizontal = false;
    scroll.Vertical = true;
    scroll.Beyond = platform::ScrollRect::Overscroll::SpringBack;
    // Three wheel steps a row of slots: at the toolkit's default a hundred slots took hundreds.
    scroll.WheelStep = (CellHeight + CellSpacing) / 3.0f;
    return content;
}
} // namespace

namespace scenes
{
SceneObject& BuildSlotWindow(Transform* parent, SlotKind kind)
{
    const bool characters = kind == SlotKind::Characters;
    SceneObject& root = FillChild(parent, characters ? "CharacterSlotWindow" : "PhotoSlotWindow");
    // Kept inactive until the end, so that SaveSlotUI and SaveManagementUI have their fields
    // filled when they first become active.
    root.SetActive(false);
    AddImage(root, nullptr, palette::Paper);

    // Header: the title and the close button.
    SceneObject& header = Child(T(root), "Header", {0, 1}, {1, 1}, {0, 0}, {0, HeaderHeight}, {0.5f, 1});
    AddImage(header, nullptr, palette::Band);
    SceneObject& title = Child(T(header), "Title", {0, 0}, {1, 1}, {0, 0}, {-360, 0});
    Label(T(title), "Text", Entry(characters ? "CharacterSlots" : "PhotoSlots"), 36.0f)
        .SetFontStyle(platform::Text::FontStyle::Bold);
    // On the left: the options button of the UI scene takes the top-right corner.
    platform::Button& close = SmallButton(T(header), "CloseButton", "Close", palette::Accept, {0, 0.5f},
                                          {0, 0.5f}, {24, 0}, {150, 72}, {0, 0.5f}, 26.0f);
    AddClickSound(close.GetSceneObject(), PredefinedSound::Cancel);

    // The work in progress, and the button that starts it over.
    SceneObject& previewArea =
        Child(T(root), "PreviewArea", {0, 1}, {1, 1}, {0, -HeaderHeight}, {0, PreviewHeight}, {0.5f, 1});
    // A character's preview is tall, 160 by 300, and a photo's is square, 300 by 300; both stand
    // 15 units clear of the area's top and bottom.
    SceneObject& previewFrame = Child(T(previewArea), "PreviewFrame", {0, 0.5f}, {0, 0.5f}, {40, 0},
                                      {characters ? 160.0f : 300.0f, 300.0f}, {0, 0.5f});
    AddImage(previewFrame, CellOff(), Color::White(), true);
    SceneObject& previewObject = FillChild(T(previewFrame), "PreviewImage", 6.0f);
    auto& preview = previewObject.AddComponent<platform::TextureImage>();
    preview.ReceivesPointer = false;
    platform::Button& reset = SmallButton(T(previewArea), "ResetButton", "ResetWork", palette::Neutral,
                                          {1, 0.5f}, {1, 0.5f}, {-40, 0}, {240, 76}, {1, 0.5f}, 26.0f);

    // The grid of slots.
    SceneObject& gridArea = Child(T(root), "Slots", {0, 0}, {1, 1});
    // The area stretches over the window, and lowering its top by 112 + 330 = 442 units starts the
    // grid right under the preview, so it takes whatever height is left.
    gridArea.GetComponent<platform::RectTransform>()->SetOffsetMax({0, -HeaderHeight - PreviewHeight});
    AddImage(gridArea, nullptr, palette::Band);
    SceneObject& content = VerticalScroll(gridArea);
    auto& grid = content.AddComponent<platform::GridLayout>();
    grid.CellSize = {CellWidth, CellHeight};
    grid.Spacing = {CellSpacing, CellSpacing};
    grid.Padding = {20, 20, 20, 20};
    grid.ChildrenAlignment = platform::BoxAlignment::TopMiddle;
    // As many columns as the window's width takes: three on a phone held upright, more on a wide
    // window.
    grid.Rule = platform::GridLayout::CountRule::FitWidth;

    SceneObject& slot = Child(T(content), "Slot", {0, 1}, {0, 1}, {0, 0}, {CellWidth, CellHeight}, {0, 1});
    AddImage(slot, CellOff(), Color::White(), true);
    // The picture keeps the thumbnail's own shape (tall for characters, square for photos), centred
    // above the buttons, so the fit shows all of it.
    const float thumbHeight = CellHeight - SlotButtonHeight - 28.0f - 40.0f;
    // thumbHeight is 380 - 56 - 28 - 40 = 256. A character gets 128 by 256; a photo gets a square
    // of 236 - 24 = 212.
    const glm::vec2 thumbSize = characters ? glm::vec2(thumbHeight * 0.5f, thumbHeight)
                                           : glm::vec2(CellWidth - 24.0f, CellWidth - 24.0f);
    // The lower edge is at 56 + 18 = 74 plus half of the unused height: 74 for a character, and 74
    // + (256 - 212) / 2 = 96 for a photo.
    SceneObject& thumbFrame =
        Child(T(slot), "Thumbnail", {0.5f, 0}, {0.5f, 0},
              {0, SlotButtonHeight + 18.0f + (thumbHeight - thumbSize.y) * 0.5f}, thumbSize, {0.5f, 0});
    auto& thumbnail = thumbFrame.AddComponent<platform::TextureImage>();
    thumbnail.ReceivesPointer = false;
    SceneObject& number = Child(T(slot), "Index", {0, 1}, {0, 1}, {14, -10}, {64, 40}, {0, 1});
    auto& numberText = number.AddComponent<platform::Text>();
    numberText.SetFontSize(26.0f);
    numberText.SetColor(palette::Muted);
    numberText.SetAlignment(platform::BoxAlignment::TopLeft);
    numberText.SetFontStyle(platform::Text::FontStyle::Bold);
    numberText.ReceivesPointer = false;
    // Save, load and (for characters) edit share the slot's bottom edge.
    const float buttons = characters ? 3.0f : 2.0f;
    // The width left after 8 units at each side and 6 between buttons is split evenly. Two buttons
    // get (236 - 16 - 6) / 2 = 107 each, at 8 and 121; three get about 69.3, at 8, 83.3 and 158.7.
    // Either way the last one ends at 228.
    const float buttonWidth = (CellWidth - 16.0f - 6.0f * (buttons - 1.0f)) / buttons;
    auto bottomButton = [&](const std::string& name, const std::string& entry, int at, const Color& color)
    {
        return &SmallButton(T(slot), name, entry, color, {0, 0}, {0, 0},
                            {8.0f + float(at) * (buttonWidth + 6.0f), 8.0f}, {buttonWidth, SlotButtonHeight},
                            {0, 0}, 20.0f);
    };
    platform::Button* save = bottomButton("SaveButton", "SlotSave", 0, palette::Accept);
    platform::Button* load = bottomButton("LoadButton", "SlotLoad", 1, palette::Neutral);
    // Photos have no edit button, so SlotEditButton is null for them and must be checked before
    // use.
    platform::Button* edit =
        characters ? bottomButton("EditButton", "SlotEdit", 2, palette::Neutral) : nullptr;
    // Delete: a small bin in the top-right corner, away from the buttons used most.
    constexpr float DeleteSize = 48.0f;
    SceneObject& deleteObject =
        Child(T(slot), "DeleteButton", {1, 1}, {1, 1}, {-8, -8}, {DeleteSize, DeleteSize}, {1, 1});
    AddImage(deleteObject, Disc(), palette::ControlDisc);
    SceneObject& deleteIcon = FillChild(T(deleteObject), "Icon", 9.0f);
    // The icon ignores the pointer so that taps land on the disc behind it, which carries the
    // button. As TargetGraphic it is the part that gets tinted, so a disabled button fades the bin
    // and not the disc.
    platform::Image& deleteImage = AddImage(deleteIcon, IconSprite(Icon::Trash), palette::Ink);
    deleteImage.ReceivesPointer = false;
    auto& erase = deleteObject.AddComponent<platform::Button>();
    erase.TargetGraphic = &deleteImage;
    erase.Tints.Disabled = {1.0f, 1.0f, 1.0f, 0.25f};
    AddClickSound(deleteObject);

    SceneObject& gridObject = Child(T(root), "Grid");
    if (characters)
        gridObject.AddComponent<CharacterSaveSlotProvider>();
    else
        gridObject.AddComponent<PhotoSaveSlotProvider>();
    auto& slots = gridObject.AddComponent<SaveSlotUI>();
    slots.Content = &content;
    // The content's parent is the viewport that VerticalScroll made; that function returns only
    // the content.
    slots.Viewport = content.GetComponent<platform::RectTransform>()->ParentRect();
    slots.SlotTemplate = &slot;
    slots.SlotSaveButton = save;
    slots.SlotLoadButton = load;
    slots.SlotEditButton = edit;
    slots.SlotIndexText = &numberText;
    slots.SlotImage = &thumbnail;
    slots.SlotDeleteButton = &erase;
    // This field shares its name with one on SaveManagementUI below but gets the edit
    // confirmation, while the window's gets the reset confirmation for its kind.
    slots.ResetDialogID = EditSlotDialogID;
    slots.LoadDialogID = LoadSlotDialogID;
    slots.OverwriteDialogID = OverwriteSlotDialogID;
    slots.DeleteDialogID = DeleteSlotDialogID;

    auto& window = root.AddComponent<SaveManagementUI>();
    window.CloseButton = &close;
    window.ResetButton = &reset;
    window.PreviewImage = &preview;
    window.ResetDialogID = characters ? ResetCharacterDialogID : ResetPhotoDialogID;
    root.SetActive(true); // the window hides itself at creation
    return root;
}

void BuildSlotWindowsAndShare(Transform* screenCanvas)
{
    BuildSlotWindow(screenCanvas, SlotKind::Characters);
    BuildSlotWindow(screenCanvas, SlotKind::Photos);
    // Each ID here has to match one that BuildSlotWindow hands out. The edit, load, overwrite and
    // delete IDs go to both windows, so one dialog serves both; reset has a dialog per kind, with
    // the same text under different IDs.
    BuildConfirmDialog(nullptr, EditSlotDialogID, "EditConfirm");
    BuildConfirmDialog(nullptr, ResetCharacterDialogID, "ResetConfirm");
    BuildConfirmDialog(nullptr, ResetPhotoDialogID, "ResetConfirm");
    BuildConfirmDialog(nullptr, LoadSlotDialogID, "LoadConfirm");
    BuildConfirmDialog(nullptr, OverwriteSlotDialogID, "OverwriteConfirm");
    BuildConfirmDialog(nullptr, DeleteSlotDialogID, "DeleteConfirm");

    BuildShareWindows();
}
} // namespace scenes
