/*
 * Builds the object trees of the dialogs, the options button and the overlays in code. A dialog
 * builder takes an inactive frame, adds the controls to its panel, attaches the dialog component
 * to the root, fills in that component's pointers and then activates the root. The loading
 * indicator follows the same order without the frame. The overlays are made through one function
 * that looks for an existing one first, and the error dialog is also registered as a template.
 */
#include "scenes/UITemplates.h"

#include "platform/assets/AssetService.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FitToContent.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutSize.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextureImage.h"
#include "platform/ui/UIEventRouter.h"
#include "ui/ErrorDialog.h"
#include "ui/FadeOverlay.h"
#include "ui/LoadingIndicator.h"
#include "ui/LocalizedText.h"
#include "ui/OpenOptionDialogOnClick.h"
#include "ui/OpenURLOnClick.h"
#include "ui/OptionDialog.h"
#include "ui/PlaySoundOnClick.h"
#include "ui/Spinner.h"
#include "ui/ToggleSound.h"
#include "ui/TutorialUI.h"
#include "ui/UIBlocker.h"
#include "widgets/Controls.h"
#include "widgets/OverlayArt.h"
#include "widgets/PanelButtons.h"
#include "widgets/Widgets.h"

using platform::SceneObject;
using platform::Transform;
using namespace widgets;

namespace scenes
{
namespace
{

// A dialog root: canvas, dimmed backdrop and a centred panel with a title.
struct DialogFrame
{
    // Carries the canvas, and later the dialog component. It is inactive when Frame returns.
    SceneObject* Root;
    // Kept apart so that a builder can turn it into a button with BackdropButton; the error dialog
    // leaves it as a plain image.
    platform::Image* Backdrop;
    platform::Image* Panel;
};

// Leaves the root inactive, so every caller has to activate it after its last field is set. An
// empty titleEntry leaves the title out: the error dialog puts its own into a column, and the
// confirm dialog shows only a message.
DialogFrame Frame(Transform* parent, const std::string& name, int order, glm::vec2 panelSize,
                  const std::string& titleEntry)
{
    SceneObject& root = OverlayCanvas(parent, name, order);
    root.SetActive(false);
    platform::Image& backdrop = widgets::Backdrop(T(root));
    platform::Image& panel = widgets::Panel(T(root), "Panel", panelSize);
    if (!titleEntry.empty())
    {
        // Hangs from the panel's top edge and stretches with its width. The width of -48 is
        // relative to the panel, so a 440 wide panel gets a 392 wide title. It covers the band
        // from 16 to 72 below the top, which content must stay clear of.
        SceneObject& title = Child(T(panel.GetSceneObject()), "Title", {0.0f, 1.0f}, {1.0f, 1.0f},
                                   {0.0f, -16.0f}, {-48.0f, 56.0f}, {0.5f, 1.0f});
        Label(T(title), "Text", Entry(titleEntry), 30.0f).SetFontStyle(platform::Text::FontStyle::Bold);
    }
    return {&root, &backdrop, &panel};
}

// A message area between the title and the buttons.
LocalizedText& Message(platform::Image& panel, float top, float bottom, float fontSize = 24.0f)
{
    // Both top and bottom are distances inward from the panel's edges, so the height is whatever
    // they leave: in the 300 high confirm dialog, 32 and 110 leave 158. The label starts with an
    // empty reference, to be filled by the caller or the dialog component.
    SceneObject& area = Child(T(panel.GetSceneObject()), "Message", {0.0f, 0.0f}, {1.0f, 1.0f});
    auto* rect = area.GetComponent<platform::RectTransform>();
    rect->SetOffsetMin({32.0f, bottom});
    rect->SetOffsetMax({-32.0f, -top});
    return Label(T(area), "Text", {}, fontSize);
}

} // namespace

// Unlike the other dialogs, this one stacks its controls in a layout column, so they carry sizes
// instead of positions and their order of creation is their order on screen. The message and code
// labels start empty and are handed to the ErrorDialog component.
SceneObject& BuildErrorDialog(Transform* parent)
{
    // The panel is a column that fits its contents: hiding the error line or the button (a
    // critical error has none) shrinks it instead of leaving a gap.
    DialogFrame frame = Frame(parent, "ErrorDialog", ErrorOrder, {460.0f, 0.0f}, {});
    SceneObject& panel = frame.Panel->GetSceneObject();
    auto& column = panel.AddComponent<platform::ColumnLayout>();
    column.Padding = {32, 32, 28, 32};
    column.Spacing = 20.0f;
    column.ChildrenAlignment = platform::BoxAlignment::TopMiddle;
    // With filling off in both directions, the buttons keep the natural size of 190 by 64 set
    // below instead of being stretched over the panel.
    column.ChildrenFillWidth = false;
    column.ChildrenFillHeight = false;
    auto& fitter = panel.AddComponent<platform::FitToContent>();
    // Supplies the height, which was passed to Frame as 0. The width of 460 comes from Frame.
    fitter.FitHeight = platform::FitToContent::FitMode::NaturalSize;

    Label(T(panel), "Title", Entry("ErrorTitle"), 30.0f).SetFontStyle(platform::Text::FontStyle::Bold);
    LocalizedText& message = Label(T(panel), "Message", {}, 24.0f);

    SceneObject& codeObject = Child(T(panel), "ErrorCode");
    auto& code = codeObject.AddComponent<platform::Text>();
    code.SetFontSize(16.0f);
    code.SetColor(palette::Muted);
    code.SetAlignment(platform::BoxAlignment::Middle);
    code.ReceivesPointer = false;

    platform::Button& yes = widgets::Button(T(panel), "Yes", Entry("OK"), palette::Accept);
    // The column works from natural sizes, so the button needs one here; the other dialogs give
    // their buttons a size through Place or PanelButton.
    auto& size = yes.GetSceneObject().AddComponent<platform::LayoutSize>();
    size.SetNaturalWidth(190.0f);
    size.SetNaturalHeight(64.0f);
    AddClickSound(yes.GetSceneObject(), PredefinedSound::Accept);
    // Under it, shown only when the error has somewhere to go back to.
    platform::Button& no = widgets::Button(T(panel), "No", Entry("Back"), palette::Neutral);
    auto& noSize = no.GetSceneObject().AddComponent<platform::LayoutSize>();
    noSize.SetNaturalWidth(190.0f);
    noSize.SetNaturalHeight(64.0f);
    AddClickSound(no.GetSceneObject(), PredefinedSound::Cancel);
    no.GetSceneObject().SetActive(false);

    // No backdrop button: the error stays until one of its buttons (if any) is pressed.
    auto& dialog = frame.Root->AddComponent<ErrorDialog>();
    dialog.Text = &message;
    dialog.ErrorCode = &code;
    dialog.Yes = &yes;
    dialog.No = &no;
    dialog.OKText = Entry("OK");
    dialog.RetryText = Entry("Retry");
    frame.Root->SetActive(true);
    return *frame.Root;
}

// Rows are placed by hand from the panel's top. The sound row covers 96 to 168, and the 64 high
// buttons start at 190, 270 and 350, which leaves 16 between them and ends the last at 414 of 550.
// The close button is measured from the bottom edge, so another row needs 80 more units of room
// above it.
SceneObject& BuildOptionDialog(Transform* parent)
{
    DialogFrame frame = Frame(parent, "OptionDialog", DialogOrder, {440.0f, 550.0f}, "Options");
    SceneObject& panel = frame.Panel->GetSceneObject();

    SceneObject& soundRow = Child(T(panel), "SoundRow", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -96.0f},
                                  {-64.0f, 72.0f}, {0.5f, 1.0f});
    // The label takes the left 60% of a row that is 440 - 64 = 376 wide, about 226. The toggle
    // takes 72 at the right end, so the two cannot overlap.
    SceneObject& soundLabel = Child(T(soundRow), "Label", {0.0f, 0.0f}, {0.6f, 1.0f});
    Label(T(soundLabel), "Text", Entry("Sound"), 26.0f, palette::Ink, platform::BoxAlignment::MiddleLeft);
    SceneObject& toggleObject = Child(T(soundRow), "SoundToggle", {1.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.0f},
                                      {72.0f, 72.0f}, {1.0f, 0.5f});
    auto& icon = toggleObject.AddComponent<platform::Image>();
    icon.SetColor(palette::Accept);
    toggleObject.AddComponent<platform::Button>().TargetGraphic = &icon;
    auto& toggle = toggleObject.AddComponent<ToggleSound>();
    toggle.OnSprite = widgets::SoundIcon(true);
    toggle.OffSprite = widgets::SoundIcon(false);
    // Only the starting picture; ToggleSound holds both sprites.
    icon.SetSprite(toggle.OnSprite);
    toggleObject.AddComponent<PlaySoundOnClick>().Sound = PredefinedSound::Accept;

    // Here y is the offset of the button's top edge from the panel's top, so lower rows have more
    // negative values.
    auto row = [&](const std::string& name, const std::string& entry, float y) -> platform::Button&
    {
        platform::Button& button = widgets::Button(T(panel), name, Entry(entry), palette::Neutral);
        Place(button.GetSceneObject(), {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, y}, {360.0f, 64.0f}, {0.5f, 1.0f});
        AddClickSound(button.GetSceneObject(), PredefinedSound::Accept);
        return button;
    };
    platform::Button& review = row("ReviewButton", "Review", -190.0f);
    platform::Button& tutorial = row("TutorialButton", "Tutorial", -270.0f);
    platform::Button& web = row("WebButton", "AppAdWeb", -350.0f);
    // This button acts through its own component, so the dialog gets no pointer to it, unlike the
    // review and tutorial buttons.
    web.GetSceneObject().AddComponent<OpenURLOnClick>().URL = AppAdWebURL;

    platform::Button& close = PanelButton(T(frame.Panel->GetSceneObject()), "No", "Close", palette::Accept,
                                          {0.0f, 28.0f}, PanelButtonSize, PredefinedSound::Cancel);

    auto& dialog = frame.Root->AddComponent<OptionDialog>();
    dialog.No = &close;
    dialog.Background = &BackdropButton(*frame.Backdrop);
    dialog.ReviewButton = &review;
    dialog.TutorialButton = &tutorial;
    frame.Root->SetActive(true);
    return *frame.Root;
}

// Draws above the options dialog, which has a button for it. From the top of the 660 high panel,
// the title ends at 72, the picture covers 84 to 326, the message 340 to 480 and the arrows 496 to
// 552. Changing one band's size means moving its neighbours.
SceneObject& BuildTutorial(Transform* parent)
{
    DialogFrame frame = Frame(parent, "TutorialUI", TutorialOrder, {480.0f, 660.0f}, "TutorialTitle");
    SceneObject& panel = frame.Panel->GetSceneObject();

    SceneObject& pictureObject = Child(T(panel), "Picture", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -84.0f},
                                       {396.0f, 242.0f}, {0.5f, 1.0f});
    auto& picture = pictureObject.AddComponent<platform::TextureImage>();
    picture.ReceivesPointer = false;

    LocalizedText& text = Message(*frame.Panel, 340.0f, 180.0f, 22.0f);

    // Here x is the distance from the panel's centre line. At 150 either way, an 88 wide arrow
    // begins 106 from the centre, while the 160 wide page number between them reaches 80, so a gap
    // of 26 remains on each side.
    auto arrow = [&](const std::string& name, const char* glyph, float x) -> platform::Button&
    {
        platform::Button& button = widgets::Button(T(panel), name, {}, palette::Neutral);
        Place(button.GetSceneObject(), {0.5f, 0.0f}, {0.5f, 0.0f}, {x, 108.0f}, {88.0f, 56.0f}, {0.5f, 0.0f});
        // An empty reference shows the scene's own text: the arrows need no translation.
        LocalizedText& label = Label(T(button.GetSceneObject()), "Label", {}, 26.0f);
        // The qualified name calls the base class's SetText, whatever LocalizedText declares under
        // that name, and so sets the glyph as plain text.
        label.platform::Text::SetText(glyph);
        // The glyph shows the button's state, so a page end reads as a greyed arrow.
        button.TargetGraphic = &label;
        button.Tints.Disabled = {1.0f, 1.0f, 1.0f, 0.25f};
        AddClickSound(button.GetSceneObject(), PredefinedSound::Accept);
        return button;
    };
    platform::Button& prev = arrow("PrevButton", "\u25C0", -150.0f);
    platform::Button& next = arrow("NextButton", "\u25B6", 150.0f);

    SceneObject& pageNumObject =
        Child(T(panel), "PageNum", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 108.0f}, {160.0f, 56.0f}, {0.5f, 0.0f});
    auto& pageNum = pageNumObject.AddComponent<platform::Text>();
    pageNum.SetFontSize(24.0f);
    pageNum.SetColor(palette::Muted);
    pageNum.SetAlignment(platform::BoxAlignment::Middle);
    pageNum.ReceivesPointer = false;

    platform::Button& close = PanelButton(T(frame.Panel->GetSceneObject()), "No", "Close", palette::Accept,
                                          {0.0f, 28.0f}, PanelButtonSize, PredefinedSound::Cancel);

    auto& tutorial = frame.Root->AddComponent<TutorialUI>();
    tutorial.Text = &text;
    tutorial.Image = &picture;
    tutorial.PrevButton = &prev;
    tutorial.NextButton = &next;
    tutorial.PageNum = &pageNum;
    tutorial.No = &close;
    tutorial.Background = &BackdropButton(*frame.Backdrop);
    // Empties the list first, so the loop below leaves exactly three pages whatever the component
    // starts with.
    tutorial.Pages.clear();
    // Pictures count from 0 and text entries from 1: page 0 pairs "TutorialPage1" with
    // TutorialPicture(0). Another page needs a new bound here, a text entry and a picture.
    for (int page = 0; page < 3; ++page)
    {
        TutorialUI::TutorialPage entry;
        entry.Text = Entry("TutorialPage" + std::to_string(page + 1));
        entry.Image = widgets::TutorialPicture(page);
        tutorial.Pages.push_back(std::move(entry));
    }
    frame.Root->SetActive(true);
    return *frame.Root;
}

// The id goes into both the object's name and the component, so id 0 gives "ConfirmDialog0". The
// 170 wide buttons are centred 100 either side of the middle, which leaves 30 between them. They
// rise from 28 to 92 above the bottom edge, below the message area that starts at 110.
SceneObject& BuildConfirmDialog(Transform* parent, int32_t id, const std::string& messageEntry)
{
    DialogFrame frame =
        Frame(parent, "ConfirmDialog" + std::to_string(id), DialogOrder, {440.0f, 300.0f}, {});
    LocalizedText& message = Message(*frame.Panel, 32.0f, 110.0f);
    // Message returns a label with an empty reference, so the text is chosen here, before the
    // dialog is activated.
    message.SetStringReference(Entry(messageEntry));
    platform::Button& yes = PanelButton(T(frame.Panel->GetSceneObject()), "Yes", "Yes", palette::Accept,
                                        {100.0f, 28.0f}, {170.0f, 64.0f});
    platform::Button& no = PanelButton(T(frame.Panel->GetSceneObject()), "No", "No", palette::Neutral,
                                       {-100.0f, 28.0f}, {170.0f, 64.0f}, PredefinedSound::Cancel);
    auto& dialog = frame.Root->AddComponent<DialogBox>();
    dialog.ID = id;
    dialog.Yes = &yes;
    dialog.No = &no;
    dialog.Background = &BackdropButton(*frame.Backdrop);
    frame.Root->SetActive(true);
    return *frame.Root;
}

// Anchored and pivoted at the parent's top-right corner, so the margin of 20 holds at any screen
// size. It makes no canvas, so the parent has to lie under one. The click is handled by a
// component on the button, and no dialog has to exist when this runs.
SceneObject& BuildOptionsButton(Transform* parent)
{
    SceneObject& object = Child(parent, "OptionsButton", {1.0f, 1.0f}, {1.0f, 1.0f}, {-20.0f, -20.0f},
                                {72.0f, 72.0f}, {1.0f, 1.0f});
    auto& image = object.AddComponent<platform::Image>();
    image.SetSprite(widgets::Gear());
    image.SetColor(palette::Ink);
    object.AddComponent<platform::Button>().TargetGraphic = &image;
    object.AddComponent<OpenOptionDialogOnClick>();
    object.AddComponent<PlaySoundOnClick>().Sound = PredefinedSound::Accept;
    return object;
}

// What is drawn sits under the child "Shown", beside the backdrop and not inside it. The component
// gets the two separately, so it can treat the picture and the tap-catching layer differently.
SceneObject& BuildLoadingIndicator(Transform* parent)
{
    SceneObject& root = OverlayCanvas(parent, "LoadingIndicator", LoadingOrder);
    root.SetActive(false);
    // The backdrop catches taps, so nothing below reacts while loading.
    platform::Image& backdrop = widgets::Backdrop(T(root), {0.10f, 0.08f, 0.10f, 0.35f});
    SceneObject& shown = FillChild(T(root), "Shown");
    SceneObject& spinnerObject =
        Child(T(shown), "Spinner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 24.0f}, {96.0f, 96.0f});
    auto& spinner = spinnerObject.AddComponent<platform::Image>();
    spinner.SetSprite(widgets::SpinnerDots());
    spinner.SetColor({1.0f, 0.98f, 0.95f, 1.0f});
    spinner.ReceivesPointer = false;
    spinnerObject.AddComponent<Spinner>();
    SceneObject& caption =
        Child(T(shown), "Caption", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -60.0f}, {400.0f, 48.0f});
    Label(T(caption), "Text", Entry("Loading"), 24.0f, {1.0f, 0.98f, 0.95f, 1.0f});
    // Added while the root is still inactive, so both pointers are in place before activation
    // creates the component.
    auto& indicator = root.AddComponent<LoadingIndicator>();
    indicator.Drawn = &shown;
    indicator.Backdrop = &backdrop;
    root.SetActive(true); // the indicator hides itself at creation
    return root;
}

// Makes a bare object that carries only the component. Unlike the other overlays, it gets no
// canvas here.
SceneObject& BuildUIBlocker(Transform* parent)
{
    SceneObject& root = Child(parent, "UIBlocker");
    root.AddComponent<UIBlocker>();
    return root;
}

// The image sits on the canvas root itself. It starts fully transparent and ignores the pointer,
// so until something changes it, the overlay neither hides nor blocks what lies below.
SceneObject& BuildFadeOverlay(Transform* parent)
{
    SceneObject& root = OverlayCanvas(parent, "FadeOverlay", FadeOrder);
    auto& image = root.AddComponent<platform::Image>();
    image.SetColor(platform::Color::Clear());
    image.ReceivesPointer = false;
    // This root is active from the start, so the component comes after the image and finds it
    // already there.
    root.AddComponent<FadeOverlay>();
    return root;
}

// Each block makes its own check, so a call fills in only what is absent and can be repeated
// without making duplicates.
void BuildPersistentOverlays()
{
    // A router that is already current is used as it is; a second one is not made beside it.
    if (!platform::UIEventRouter::Current())
    {
        SceneObject& events = SceneObject::Create("UIEventRouter");
        events.AddComponent<platform::UIEventRouter>();
        events.KeepAcrossSceneLoads();
    }
    if (UIBlocker::Instances().empty())
        BuildUIBlocker(nullptr).KeepAcrossSceneLoads();
    if (!LoadingIndicator::Current())
        BuildLoadingIndicator(nullptr);
    if (!FadeOverlay::Current())
        BuildFadeOverlay(nullptr).KeepAcrossSceneLoads();
}

// The lambda captures nothing, so it does not depend on this call's arguments staying alive. It
// ignores the resolver because the tree is built in code, and it returns a root that is already
// active.
void RegisterTemplates(platform::AssetService& assets)
{
    assets.RegisterTemplate(ErrorDialogKey,
                            [](Transform* parent, platform::AssetResolver&) -> SceneObject&
                            { return BuildErrorDialog(parent); });
}
} // namespace scenes
