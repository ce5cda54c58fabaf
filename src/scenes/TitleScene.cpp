/*
 * Builds the title screen and its dialogs, and registers the builder under the scene name "Title".
 * When the scene is built, the ad dialog's template is registered first, if the asset service
 * exists, and then BuildTitle makes the camera, the screen and the download and cache dialogs.
 * TitleUI receives the controls and the state names, and ActiveGroupSet ties those names to the
 * controls that show. The ad dialog is not built with the screen: TitleUI gets only its template
 * key. The roots stay inactive until their components' fields are set.
 */
#include "scenes/TitleScene.h"

#include "platform/assets/AssetService.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScale.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextureImage.h"
#include "scenes/UITemplates.h"
#include "startup/TitleUI.h"
#include "ui/ActiveGroupSet.h"
#include "ui/AppAdDialog.h"
#include "ui/CacheClearDialog.h"
#include "ui/DebugResetButton.h"
#include "ui/DownloadConfirmDialog.h"
#include "ui/HashedName.h"
#include "ui/LocalizedText.h"
#include "ui/PlaySoundOnClick.h"
#include "ui/RootCanvas.h"
#include "widgets/Controls.h"
#include "widgets/OverlayArt.h"
#include "widgets/PanelButtons.h"
#include "widgets/Widgets.h"

#include <vector>

using platform::SceneObject;
using platform::Transform;
using namespace widgets;

namespace scenes
{
namespace
{
constexpr platform::Color Paper{0.98f, 0.95f, 0.91f, 1.0f};
constexpr platform::Color Track{0.90f, 0.85f, 0.80f, 1.0f};
constexpr platform::Color Rose{0.89f, 0.45f, 0.52f, 1.0f};

// Over the title screen, under the error dialog and the loading indicator.
constexpr int TitleOrder = 0;

// What Frame hands back to the dialog builders. The pointers refer to objects in the scene and own
// nothing. Root is still inactive at this point, and the builder has to activate it after filling
// in its component.
struct DialogFrame
{
    SceneObject* Root;
    platform::Image* Backdrop;
    platform::Image* Panel;
};

// Canvas, dimmed backdrop and a centred panel with a bold title; built inactive.
DialogFrame Frame(Transform* parent, const std::string& name, glm::vec2 panelSize,
                  const std::string& titleEntry)
{
    SceneObject& root = OverlayCanvas(parent, name, DialogOrder);
    root.SetActive(false);
    platform::Image& backdrop = widgets::Backdrop(T(root));
    platform::Image& panel = widgets::Panel(T(root), "Panel", panelSize);
    SceneObject& title = Child(T(panel.GetSceneObject()), "Title");
    // The title is 48 units narrower than the panel and covers 20 to 76 below its top edge, so
    // what the builders add has to start below 76; their first items use 88 or 92.
    Place(title, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -20.0f}, {-48.0f, 56.0f}, {0.5f, 1.0f});
    Label(T(title), "Text", Entry(titleEntry), 30.0f).SetFontStyle(platform::Text::FontStyle::Bold);
    return {&root, &backdrop, &panel};
}

// A line of text across the panel, `top` units below its top edge.
LocalizedText& Line(platform::Image& panel, const std::string& name, const std::string& entry, float top,
                    float height, float fontSize, const platform::Color& color = palette::Ink)
{
    // Callers give the distance as a positive number, negated here because y grows upwards. On a
    // 460-unit panel the line is 460 - 64 = 396 wide. An empty entry gives the label an empty
    // LocalizedString instead of a lookup, for text that is set later.
    SceneObject& area = Child(T(panel.GetSceneObject()), name);
    Place(area, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -top}, {-64.0f, height}, {0.5f, 1.0f});
    return Label(T(area), "Text", entry.empty() ? platform::LocalizedString{} : Entry(entry), fontSize,
                 color);
}

// The bar of the download progress: a rounded track with a rose fill; it only shows a value.
platform::Slider& ProgressBar(Transform* parent)
{
    // Anchored to the bottom centre, from 250 to 272 units up. The fill starts out as large as the
    // track, and the slider sizes it to show the value.
    SceneObject& bar = Child(parent, "DownloadProgressBar");
    Place(bar, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 250.0f}, {400.0f, 22.0f}, {0.5f, 0.0f});
    auto& track = bar.AddComponent<platform::Image>();
    track.SetSprite(RoundedRect());
    track.SetDrawing(platform::Image::Drawing::NineSlice);
    track.SetColor(Track);
    track.ReceivesPointer = false;
    SceneObject& area = Child(T(bar), "FillArea");
    Fill(area);
    SceneObject& fill = Child(T(area), "Fill");
    Fill(fill);
    auto& fillImage = fill.AddComponent<platform::Image>();
    fillImage.SetSprite(RoundedRect());
    fillImage.SetDrawing(platform::Image::Drawing::NineSlice);
    fillImage.SetColor(Rose);
    fillImage.ReceivesPointer = false;
    auto& slider = bar.AddComponent<platform::Slider>();
    slider.FillArea = fill.GetComponent<platform::RectTransform>();
    // Not interactable, so the user cannot drag it. Feedback is switched off as well, because a
    // control that is not interactable would otherwise be shown in its disabled look.
    slider.Interactable = false;
    slider.Feedback = platform::ControlBase::StateFeedback::None;
    slider.SetValueWithoutNotify(0.0f);
    return slider;
}
} // namespace

// Asks before a download. The three lines cover 92 to 168, 176 to 216 and 222 to 286 units below
// the top of the 410-unit panel, so making one taller means moving those under it. The backdrop is
// not made a button here, unlike in the other two dialogs; only Yes and No are connected.
SceneObject& BuildDownloadConfirmDialog(Transform* parent)
{
    DialogFrame frame = Frame(parent, "DownloadConfirmDialog", {460.0f, 410.0f}, "DownloadTitle");
    LocalizedText& confirm = Line(*frame.Panel, "ConfirmText", "DownloadConfirm", 92.0f, 76.0f, 24.0f);
    LocalizedText& size = Line(*frame.Panel, "DownloadSizeText", "DownloadSize", 176.0f, 40.0f, 26.0f);
    // Filled in by Show; until then the sentence reads without a size rather than warning.
    size.MutableStringReference().SetArgument("DOWNLOAD_SIZE_FORMAT", "");
    size.SetFontStyle(platform::Text::FontStyle::Bold);
    LocalizedText& detail =
        Line(*frame.Panel, "DetailText", "DownloadDetail", 222.0f, 64.0f, 18.0f, palette::Muted);

    platform::Button& no = PanelButton(T(frame.Panel->GetSceneObject()), "No", "NotNow", palette::Neutral,
                                       {-104.0f, 28.0f}, PanelButtonSize, PredefinedSound::Cancel);
    platform::Button& yes =
        PanelButton(T(frame.Panel->GetSceneObject()), "Yes", "Download", palette::Accept, {104.0f, 28.0f});

    auto& dialog = frame.Root->AddComponent<DownloadConfirmDialog>();
    dialog.Yes = &yes;
    dialog.No = &no;
    dialog.ConfirmText = &confirm;
    dialog.DownloadSizeText = &size;
    dialog.DetailText = &detail;
    frame.Root->SetActive(true);
    return *frame.Root;
}

// One window serves for the question, the wait and the result. The text line starts empty, and the
// dialog gets three entries for it, one for each stage.
SceneObject& BuildCacheClearDialog(Transform* parent)
{
    DialogFrame frame = Frame(parent, "CacheClearDialog", {460.0f, 300.0f}, "ClearCache");
    LocalizedText& text = Line(*frame.Panel, "Text", {}, 92.0f, 100.0f, 24.0f);

    // No and Yes share a parent so that they can be hidden in one step. Done lies outside it, or
    // it would vanish with them, and starts hidden.
    SceneObject& buttons = Child(T(frame.Panel->GetSceneObject()), "ButtonRoot");
    Fill(buttons);
    platform::Button& no = PanelButton(T(buttons), "No", "No", palette::Neutral, {-104.0f, 28.0f},
                                       PanelButtonSize, PredefinedSound::Cancel);
    platform::Button& yes = PanelButton(T(buttons), "Yes", "Delete", palette::Accept, {104.0f, 28.0f});

    platform::Button& done =
        PanelButton(T(frame.Panel->GetSceneObject()), "Done", "OK", palette::Accept, {0.0f, 28.0f});
    done.GetSceneObject().SetActive(false);

    auto& dialog = frame.Root->AddComponent<CacheClearDialog>();
    dialog.ID = 0;
    dialog.Yes = &yes;
    dialog.No = &no;
    dialog.DoneButton = &done;
    dialog.Background = &BackdropButton(*frame.Backdrop);
    dialog.ButtonRoot = &buttons;
    dialog.Text = &text;
    dialog.CacheClearConfirmText = Entry("CacheClearConfirm");
    dialog.CacheClearingText = Entry("CacheClearing");
    dialog.CacheClearedText = Entry("CacheCleared");
    frame.Root->SetActive(true);
    return *frame.Root;
}

// The picture covers 88 to 388 units below the panel's top and the caption 398 to 442. This runs
// through the template registered in RegisterTitleTemplates, so the parent comes from whoever
// requests the dialog.
SceneObject& BuildAppAdDialog(Transform* parent)
{
    DialogFrame frame = Frame(parent, "AppAdDialog", {460.0f, 570.0f}, "AppAdTitle");
    SceneObject& pictureObject = Child(T(frame.Panel->GetSceneObject()), "Image");
    Place(pictureObject, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -88.0f}, {396.0f, 300.0f}, {0.5f, 1.0f});
    auto& picture = pictureObject.AddComponent<platform::TextureImage>();
    picture.ReceivesPointer = false;
    // The one app we promote: its picture is a built-in resource and its name a localised line
    // under it. Without the picture there is nothing to show, so the dialog picks no entry.
    Line(*frame.Panel, "Caption", "AppAdWeb", 398.0f, 44.0f, 24.0f)
        .SetFontStyle(platform::Text::FontStyle::Bold);
    // Stays empty when there is no asset service, the load fails or the result is null. The dialog
    // is still built in those cases, just without an entry.
    std::vector<AppAdDialog::EntryData> entries;
    if (platform::AssetService::Exists())
    {
        // The wait blocks until the load ends, so the outcome is known before the dialog is
        // activated.
        auto sprite = platform::AssetService::Current().LoadAssetAsync<platform::Sprite>(AppAdWebPicture);
        if (sprite.WaitForCompletion() == platform::AssetStatus::Succeeded && sprite.Result())
            entries.push_back({sprite.Result()->GetTexture(), AppAdWebURL, AppAdWebURL});
    }

    platform::Button& no = PanelButton(T(frame.Panel->GetSceneObject()), "No", "Close", palette::Neutral,
                                       {-104.0f, 28.0f}, PanelButtonSize, PredefinedSound::Cancel);
    platform::Button& yes =
        PanelButton(T(frame.Panel->GetSceneObject()), "Yes", "AppAdOpen", palette::Accept, {104.0f, 28.0f});

    auto& dialog = frame.Root->AddComponent<AppAdDialog>();
    dialog.Yes = &yes;
    dialog.No = &no;
    dialog.Background = &BackdropButton(*frame.Backdrop);
    dialog.Image = &picture;
    dialog.Entries = std::move(entries);
    frame.Root->SetActive(true);
    return *frame.Root;
}

// The key is the one BuildTitle stores in TitleUI's AppAdLabel, and the two have to agree for the
// dialog to be found. The lambda builds a new dialog under the parent it is given and does not use
// the resolver.
void RegisterTitleTemplates(platform::AssetService& assets)
{
    assets.RegisterTemplate(AppAdDialogKey,
                            [](Transform* parent, platform::AssetResolver&) -> SceneObject&
                            { return BuildAppAdDialog(parent); });
}

namespace
{
void BuildTitle()
{
    auto& camera = SceneObject::Create("Main Camera").AddComponent<platform::Camera>();
    camera.GetTransform().SetPosition({0, 0, -10});
    camera.SetMainCamera(true);
    camera.SetBackgroundColor(Paper);

    // The canvas scales by height: a window of 1080 by 1920 gives a scale of 1920 / 960 = 2 and a
    // canvas 540 units wide. Positions below count from the top or bottom edge in these units.
    SceneObject& root = OverlayCanvas(nullptr, "TitleUI", TitleOrder);
    root.SetActive(false);
    // The title is drawn by its camera, which fills the window; the dialogs stay overlays above it.
    root.AddComponent<RootCanvas>();
    // Always 960 units tall: the art above and the controls below keep their places in a wide
    // window too, and the art shrinks to the width of a narrow one.
    root.GetComponent<platform::CanvasScale>()->MatchWidthOrHeight = 1.0f;
    SceneObject& background = Child(T(root), "Background");
    Fill(background);
    auto& paper = background.AddComponent<platform::Image>();
    paper.SetColor(Paper);
    paper.ReceivesPointer = false;

    // The art is a built-in resource: it is on disk beside the executable, so waiting costs
    // a few milliseconds and the first title frame already has it.
    SceneObject& art = Child(T(root), "TitleArt");
    Place(art, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -150.0f}, {480.0f, 240.0f}, {0.5f, 1.0f});
    auto* artRect = art.GetComponent<platform::RectTransform>();
    // Replaces the fixed 480-unit width with anchors at 5% and 95% of the canvas, so a canvas 540
    // units wide gives 486. Size and position are set again for the new anchors: the 0 across
    // means no difference from the anchored width, not a width of zero.
    artRect->SetAnchors({0.05f, 1.0f}, {0.95f, 1.0f});
    artRect->SetSizeDelta({0.0f, 240.0f});
    artRect->SetAnchoredPosition({0.0f, -150.0f});
    auto& artImage = art.AddComponent<platform::Image>();
    artImage.SetKeepsAspect(true);
    artImage.ReceivesPointer = false;
    if (platform::AssetService::Exists())
    {
        auto sprite = platform::AssetService::Current().LoadAssetAsync<platform::Sprite>("title/Title");
        // A failed load hides the art, because an Image without a sprite draws a plain rectangle,
        // as the background above does.
        if (sprite.WaitForCompletion() == platform::AssetStatus::Succeeded)
            artImage.SetSprite(sprite.Result());
        else
            art.SetActive(false);
    }

    SceneObject& name = Child(T(root), "AppName");
    // From 410 to 490 units below the top, 20 under the art, which ends at 150 + 240 = 390.
    Place(name, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -410.0f}, {-40.0f, 80.0f}, {0.5f, 1.0f});
    Label(T(name), "Text", Entry("AppName"), 56.0f).SetFontStyle(platform::Text::FontStyle::Bold);

    // Title group: the two buttons.
    platform::Button& start = widgets::Button(T(root), "StartButton", Entry("Start"), palette::Accept, 30.0f);
    // Start covers 230 to 318 units above the bottom edge, the same space as the progress bar.
    // They can share it because none of the groups below shows both at once.
    Place(start.GetSceneObject(), {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 230.0f}, {320.0f, 88.0f}, {0.5f, 0.0f});
    AddClickSound(start.GetSceneObject(), PredefinedSound::Accept);
    platform::Button& clear =
        widgets::Button(T(root), "ClearCacheButton", Entry("ClearCache"), palette::Neutral, 20.0f);
    Place(clear.GetSceneObject(), {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 100.0f}, {300.0f, 56.0f}, {0.5f, 0.0f});
    AddClickSound(clear.GetSceneObject(), PredefinedSound::Accept);
    // Development builds only (it hides itself in others): wipes the data directory so a first
    // run can be tried again without leaving the app.
    platform::Button& reset =
        widgets::Button(T(root), "DebugResetButton", Entry("DebugReset"), palette::Neutral, 16.0f);
    Place(reset.GetSceneObject(), {0.0f, 1.0f}, {0.0f, 1.0f}, {16.0f, -16.0f}, {300.0f, 44.0f}, {0.0f, 1.0f});
    reset.GetSceneObject().AddComponent<DebugResetButton>();

    // Download group: the bar with its percentage.
    SceneObject& progress = Child(T(root), "DownloadProgress");
    Fill(progress);
    platform::Slider& bar = ProgressBar(T(progress));
    SceneObject& percentObject = Child(T(progress), "PercentageText");
    Place(percentObject, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 282.0f}, {400.0f, 40.0f}, {0.5f, 0.0f});
    auto& percent = percentObject.AddComponent<platform::Text>();
    percent.SetFontSize(26.0f);
    percent.SetFontStyle(platform::Text::FontStyle::Bold);
    percent.SetColor(palette::Ink);
    percent.SetAlignment(platform::BoxAlignment::Middle);
    percent.ReceivesPointer = false;
    SceneObject& sizeObject = Child(T(progress), "DownloadSizeText");
    Place(sizeObject, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 224.0f}, {400.0f, 24.0f}, {0.5f, 0.0f});
    auto& sizeText = sizeObject.AddComponent<platform::Text>();
    sizeText.SetFontSize(17.0f);
    sizeText.SetColor(palette::Muted);
    sizeText.SetAlignment(platform::BoxAlignment::Middle);
    sizeText.ReceivesPointer = false;
    sizeObject.SetActive(false); // until the download has a size

    // The status line sits in its own rounded frame under the bar, shown while there is a status.
    platform::Image& frameImage = widgets::Panel(T(root), "StatusTextFrame", {420.0f, 52.0f}, palette::Panel);
    // Moves the panel into the gap between the buttons: it covers 170 to 222, above the clear
    // button, which ends at 156, and below the start button at 230. It is not part of the progress
    // group, so a status can show without the bar.
    Place(frameImage.GetSceneObject(), {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 170.0f}, {420.0f, 52.0f},
          {0.5f, 0.0f});
    frameImage.ReceivesPointer = false;
    LocalizedText& status = Label(T(frameImage.GetSceneObject()), "StatusText", {}, 20.0f, palette::Muted);

    auto& groups = root.AddComponent<ActiveGroupSet>();
    // The order matters: bit 0 of a mask stands for the start button, bit 1 for the clear button
    // and bit 2 for the progress group. Title's 0b011 therefore shows both buttons, 0b100 shows
    // only the progress, and Init's 0 hides all three. An object inserted at the front would shift
    // the meaning of the masks.
    groups.Objects = {&start.GetSceneObject(), &clear.GetSceneObject(), &progress};
    groups.Groups = {{ui::HashName("Init"), 0b000},
                     {ui::HashName("Title"), 0b011},
                     {ui::HashName("Download"), 0b100},
                     {ui::HashName("Ad"), 0b100}};

    auto& title = root.AddComponent<TitleUI>();
    title.DownloadProgressBar = &bar;
    title.PercentageText = &percent;
    title.DownloadSizeText = &sizeText;
    title.StatusTextFrame = &frameImage.GetSceneObject();
    title.StatusText = &status;
    title.NetworkErrorText = Entry("NetworkError");
    title.StartButton = &start;
    title.ClearCacheButton = &clear;
    // These have to be the same names as in Groups above; a name without a group there has no mask
    // to apply.
    title.InitState = ui::HashName("Init");
    title.DownloadState = ui::HashName("Download");
    title.AdState = ui::HashName("Ad");
    title.TitleState = ui::HashName("Title");
    title.UpdateStatusText = Entry("CheckingUpdates");
    title.DownloadStatusText = Entry("Downloading");
    title.NextSceneName = "Main";
    title.AppAdLabel = AppAdDialogKey;
    root.SetActive(true);

    BuildDownloadConfirmDialog(nullptr);
    BuildCacheClearDialog(nullptr);
}
} // namespace

void RegisterTitleScene()
{
    // Only stores the builder; the screen is made when the scene is built. The template goes in
    // before BuildTitle, so the ad's key is already registered when TitleUI becomes active.
    platform::SceneManager::Register("Title",
                                     [](platform::Scene&)
                                     {
                                         // Here rather than at registration: the service may
                                         // not exist yet when scenes are registered.
                                         if (platform::AssetService::Exists())
                                             RegisterTitleTemplates(platform::AssetService::Current());
                                         BuildTitle();
                                     });
}
} // namespace scenes
