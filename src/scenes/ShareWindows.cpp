/*
 * Builds the windows for sharing a picture and for reporting on a reopened one, then connects them
 * to the components that run them. BuildShareWindows makes the preview first, because ShareCapture
 * takes a pointer to it, while the two notices are left to be found by class. Each notice root is
 * switched off before its component is added and switched on once the fields are filled, so the
 * component does not start half set up. The preview goes the other way: it is built active and
 * left hidden at the end.
 */
#include "scenes/ShareWindows.h"

#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextureImage.h"
#include "scenes/UITemplates.h"
#include "slots/ShareCapture.h"
#include "slots/ShareOpener.h"
#include "slots/SharePreviewUI.h"
#include "ui/LocalizedText.h"
#include "widgets/Controls.h"
#include "widgets/PanelButtons.h"
#include "widgets/Widgets.h"

using platform::Color;
using platform::SceneObject;
using platform::Transform;
using namespace widgets;

namespace
{

// The preview: a full-window panel over the screens with the picture as it will be shared, the
// sizes, the transparent toggle, and back and share. Its camera renders only while it shows.
SharePreviewUI& BuildSharePreview()
{
    // One order below DialogOrder, which both notices use, so a notice opened during the preview
    // is drawn over it.
    SceneObject& root = OverlayCanvas(nullptr, "SharePreview", scenes::DialogOrder - 1);
    // The backdrop catches every tap outside the panel, so nothing below reacts.
    Backdrop(T(root));
    platform::Image& panel = Panel(T(root), "SharePreviewPanel", {500.0f, 900.0f});
    SceneObject& title =
        Child(T(panel.GetSceneObject()), "Title", {0, 1}, {1, 1}, {0, -16}, {-48, 56}, {0.5f, 1});
    Label(T(title), "Text", Entry("SharePreviewTitle"), 30.0f).SetFontStyle(platform::Text::FontStyle::Bold);

    // The frame hangs from the panel's top centre: it starts 84 units down and is 540 tall, so it
    // ends at 624 and leaves 276 of the panel's 900 units for the rows of buttons.
    SceneObject& frame = Child(T(panel.GetSceneObject()), "PreviewFrame", {0.5f, 1}, {0.5f, 1}, {0, -84},
                               {440.0f, 540.0f}, {0.5f, 1});
    platform::Image& background = AddImage(frame, nullptr, Color::White());
    background.ReceivesPointer = false;
    SceneObject& imageObject = Child(T(frame), "PreviewImage", {0.5f, 0.5f}, {0.5f, 0.5f});
    auto& image = imageObject.AddComponent<platform::TextureImage>();
    image.ReceivesPointer = false;

    auto& preview = root.AddComponent<SharePreviewUI>();
    preview.PreviewUIRoot = &root;
    preview.Background = &background;
    preview.PreviewImage = &image;
    const char* scaleNames[] = {"ShareScale1Button", "ShareScale2Button", "ShareScale4Button"};
    const char* scaleEntries[] = {"ShareScale1", "ShareScale2", "ShareScale4"};
    // The loop runs over the length of ShareScaleButtons, so both name arrays need an entry for
    // each button, in the same order. Offsets step by 144 units around the centre: i = 0, 1, 2
    // gives -144, 0 and 144, and a width of 134 leaves gaps of 10.
    for (size_t i = 0; i < preview.ShareScaleButtons.size(); ++i)
    {
        // Two lines: the factor and the pixel size it makes.
        preview.ShareScaleButtons[i] =
            &PanelButton(T(panel.GetSceneObject()), scaleNames[i], scaleEntries[i], palette::Neutral,
                         {(static_cast<float>(i) - 1.0f) * 144.0f, 190.0f}, {134.0f, 76.0f});
        if (auto* label =
                preview.ShareScaleButtons[i]->GetSceneObject().GetComponentInChildren<LocalizedText>(true))
            label->SetFontSize(19.0f);
    }
    preview.ShareTransparentToggle = &PanelButton(T(panel.GetSceneObject()), "ShareTransparentToggle",
                                                  "ShareTransparent", palette::Neutral, {0, 112}, {400, 64});
    preview.ToggleButton = &PanelButton(T(panel.GetSceneObject()), "ToggleButton", "Back", palette::Neutral,
                                        {-110, 28}, {190, 64}, PredefinedSound::Cancel);
    preview.ShareButton = &PanelButton(T(panel.GetSceneObject()), "ShareButton", "ShareNow", palette::Accept,
                                       {110, 28}, {190, 64});

    // Renders the scene into the preview texture while shown; never the main camera.
    SceneObject& cameraObject = SceneObject::Create("SharePreviewCamera");
    // Switched off before the camera is added, so the camera does not render between its creation
    // and the first showing of the preview.
    cameraObject.SetActive(false);
    preview.PreviewCamera = &cameraObject.AddComponent<platform::Camera>();
    root.SetActive(false);
    return preview;
}

// Where a shared picture went, with a button that opens it.
void BuildShareNotice()
{
    SceneObject& root = OverlayCanvas(nullptr, "ShareNotice", scenes::DialogOrder);
    root.SetActive(false);
    platform::Image& backdrop = Backdrop(T(root));
    platform::Image& panel = Panel(T(root), "Panel", {460.0f, 330.0f});
    // Measured from the panel's top, the message covers 28 to 108 and the path 112 to 208, which
    // leaves 122 of the 330 units for the buttons. The size of -56 is relative to the stretched
    // anchors, so both areas are 460 - 56 = 404 units wide.
    SceneObject& messageArea =
        Child(T(panel.GetSceneObject()), "Message", {0, 1}, {1, 1}, {0, -28}, {-56, 80}, {0.5f, 1});
    LocalizedText& message = Label(T(messageArea), "Text", Entry("Shared"), 24.0f);
    SceneObject& pathArea =
        Child(T(panel.GetSceneObject()), "Path", {0, 1}, {1, 1}, {0, -112}, {-56, 96}, {0.5f, 1});
    auto& path = pathArea.AddComponent<platform::Text>();
    path.SetFontSize(18.0f);
    path.SetColor(palette::Muted);
    path.SetAlignment(platform::BoxAlignment::Middle);
    path.ReceivesPointer = false;
    platform::Button& open = PanelButton(T(panel.GetSceneObject()), "OpenButton", "OpenShared",
                                         palette::Accept, {100, 28}, {170, 64});
    platform::Button& close = PanelButton(T(panel.GetSceneObject()), "CloseButton", "Close", palette::Neutral,
                                          {-100, 28}, {170, 64}, PredefinedSound::Cancel);
    auto& notice = root.AddComponent<ShareNoticeDialog>();
    notice.ID = -1; // found by its class
    notice.Yes = &open;
    notice.No = &close;
    notice.Background = &BackdropButton(backdrop);
    notice.Message = &message;
    notice.PathText = &path;
    // Both outcomes use this one window, so the dialog carries a text for each; the label itself
    // starts with the success text.
    notice.SharedText = Entry("Shared");
    notice.FailedText = Entry("ShareFailed");
    root.SetActive(true);
}

// Why a picture handed to the app was not opened (or was opened without some of its items).
void BuildOpenNotice()
{
    SceneObject& root = OverlayCanvas(nullptr, "OpenNotice", scenes::DialogOrder);
    root.SetActive(false);
    platform::Image& backdrop = Backdrop(T(root));
    platform::Image& panel = Panel(T(root), "Panel", {460.0f, 330.0f});
    SceneObject& messageArea =
        Child(T(panel.GetSceneObject()), "Message", {0, 1}, {1, 1}, {0, -28}, {-56, 140}, {0.5f, 1});
    // Starts without an entry, because the text depends on what went wrong; the choices are set in
    // FailureTexts and UnknownItemsText below.
    LocalizedText& message = Label(T(messageArea), "Text", {}, 24.0f);
    SceneObject& fileArea =
        Child(T(panel.GetSceneObject()), "File", {0, 1}, {1, 1}, {0, -172}, {-56, 44}, {0.5f, 1});
    auto& file = fileArea.AddComponent<platform::Text>();
    file.SetFontSize(18.0f);
    file.SetColor(palette::Muted);
    file.SetAlignment(platform::BoxAlignment::Middle);
    file.ReceivesPointer = false;
    platform::Button& close = PanelButton(T(panel.GetSceneObject()), "OpenNoticeCloseButton", "Close",
                                          palette::Accept, {0, 28}, {190, 64}, PredefinedSound::Cancel);
    auto& notice = root.AddComponent<OpenNoticeDialog>();
    notice.ID = -1; // found by its class
    notice.Yes = &close;
    notice.Background = &BackdropButton(backdrop);
    notice.Message = &message;
    notice.FileText = &file;
    using Failure = ShareRecipe::Failure;
    // Maps each reason to its message. A new ShareRecipe::Failure value needs a line here as well,
    // or the map has no text for it. Unknown items do not stop a picture from opening, so their
    // text is kept apart.
    notice.FailureTexts = {
        {Failure::Unreadable, Entry("OpenUnreadable")}, {Failure::TooLarge, Entry("OpenTooLarge")},
        {Failure::NotPng, Entry("OpenNotPicture")},     {Failure::DamagedPng, Entry("OpenDamagedPicture")},
        {Failure::NoRecipe, Entry("OpenNoRecipe")},     {Failure::Damaged, Entry("OpenDamagedRecipe")},
        {Failure::Newer, Entry("OpenNewerRecipe")}};
    notice.UnknownItemsText = Entry("OpenUnknownItems");
    root.SetActive(true);
}
} // namespace

namespace scenes
{
void BuildShareWindows()
{
    SharePreviewUI& preview = BuildSharePreview();
    BuildShareNotice();
    BuildOpenNotice();
    // Inactive while it is put together, so that Preview is set before either component becomes
    // active.
    SceneObject& share = SceneObject::Create("Share");
    share.SetActive(false);
    share.AddComponent<ShareCapture>().Preview = &preview;
    share.AddComponent<ShareOpener>();
    share.SetActive(true);
}
} // namespace scenes
