/*
 * Runs the panel where the user checks a picture before sharing it. A borrowed render texture
 * links the two halves: the preview camera draws into it and the panel's image displays it.
 * Initialize sets up the texture, framing and close and share actions and leaves the panel hidden;
 * ShowOptions then stores and marks the choices, and ShowOrHide(true) paints the backgrounds from
 * them and reveals camera and panel. Taps only call the stored actions, so the owner keeps the
 * real choices and sends them back through ShowOptions.
 */
#include "slots/SharePreviewUI.h"

#include "platform/render/CairoPaint.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextureImage.h"
#include "slots/SceneCaptureRequest.h"
#include "ui/LocalizedText.h"
#include "widgets/Widgets.h"

#include <algorithm>
#include <fmt/format.h>

namespace
{
const platform::Color ChosenColor = widgets::palette::Accept;
const platform::Color PlainColor = widgets::palette::Neutral;
// Behind a preview without background: the usual checkerboard of light and mid greys, so what is
// transparent reads as such whatever the picture's colours.
std::shared_ptr<platform::Sprite> Checkerboard()
{
    // Painted on the first call and shared from then on. 440 / 20 gives 22 cells a side.
    constexpr int Side = 440, Cell = 20;
    static const std::shared_ptr<platform::Sprite> sprite =
        platform::PaintSprite(Side, Side,
                              [](cairo_t* cr)
                              {
                                  cairo_set_source_rgb(cr, 0.96, 0.96, 0.96);
                                  cairo_paint(cr);
                                  cairo_set_source_rgb(cr, 0.78, 0.78, 0.80);
                                  // Odd rows start one cell in: at y = 20 the squares begin at x =
                                  // 20, 60, 100, while at y = 0 they begin at 0, 40, 80. The
                                  // rectangles gather in one path that a single fill paints.
                                  for (int y = 0; y < Side; y += Cell)
                                      for (int x = (y / Cell % 2) * Cell; x < Side; x += Cell * 2)
                                          cairo_rectangle(cr, x, y, Cell, Cell);
                                  cairo_fill(cr);
                              });
    return sprite;
}
} // namespace

std::string SharePreviewUI::ScaleLabel(int32_t scale, glm::ivec2 shareSize)
{
    // A 300 by 400 share at scale 2 reads "×2" with "600 × 800" below it.
    return fmt::format("×{}\n{} × {}", scale, shareSize.x * scale, shareSize.y * scale);
}

// Can be called again for each new request. The layer mask argument is ignored: the mask comes
// from the preview camera, so the caller has to set it there first, as ShareCapture::Request does.
void SharePreviewUI::Initialize(int32_t width, int32_t height, glm::vec2 center, uint32_t /*layerMask*/,
                                float renderScale, std::function<void()> onToggleButton,
                                std::function<void()> onShareButton, float orthographicSizeOffset)
{
    // A repeated call gives back the previous texture before borrowing one of the new size.
    if (m_PreviewTex)
        platform::RenderTexture::ReleaseTemporary(m_PreviewTex);
    m_PreviewTex = platform::RenderTexture::GetTemporary(width, height);
    m_ShareSize = {width, height};
    if (platform::TextureImage* image = PreviewImage.Get())
    {
        image->SetTexture(m_PreviewTex);
        // The picture keeps its own shape, as large as its frame holds: one panel previews tall
        // characters and square photos alike.
        auto* rect = image->GetSceneObject().GetComponent<platform::RectTransform>();
        const platform::RectTransform* frame = rect ? rect->ParentRect() : nullptr;
        // Also keeps the divisions below away from zero.
        if (frame && width > 0 && height > 0)
        {
            const glm::vec2 box = frame->Size();
            // The tighter side decides: a 300 by 400 picture in a 600 by 600 frame gets min(2,
            // 1.5) = 1.5 and is laid out at 450 by 600.
            const float fit = std::min(box.x / static_cast<float>(width), box.y / static_cast<float>(height));
            rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            rect->SetAnchoredPosition({0.0f, 0.0f});
            rect->SetSizeDelta({static_cast<float>(width) * fit, static_cast<float>(height) * fit});
        }
    }
    if (platform::Camera* camera = PreviewCamera.Get())
    {
        const uint32_t mask = camera->CullingMask();
        SceneCaptureRequest::SetupCamera(*camera, width, height, center, mask, renderScale, m_PreviewTex,
                                         orthographicSizeOffset);
    }
    // Replaced on every call, while the button subscriptions are made once; those read the members
    // at tap time and so reach the latest actions.
    m_OnToggle = std::move(onToggleButton);
    m_OnShare = std::move(onShareButton);
    if (!m_Wired)
        Wire();
    ShowOrHide(false);
}

void SharePreviewUI::Wire()
{
    // A second subscription would run each action twice per tap, and a transparency toggle would
    // undo itself.
    m_Wired = true;
    if (platform::Button* button = ToggleButton.Get())
        button->Tapped.Subscribe(
            [this]
            {
                if (m_OnToggle)
                    m_OnToggle();
            });
    if (platform::Button* button = ShareButton.Get())
        button->Tapped.Subscribe(
            [this]
            {
                if (m_OnShare)
                    m_OnShare();
            });
    // Buttons and Scales pair up by index, here and in ShowOptions, so their order and length must
    // agree.
    for (size_t i = 0; i < ShareScaleButtons.size(); ++i)
        if (platform::Button* button = ShareScaleButtons[i].Get())
            button->Tapped.Subscribe(
                [this, scale = Scales[i]]
                {
                    if (m_OnScale)
                        m_OnScale(scale);
                });
    if (platform::Button* button = ShareTransparentToggle.Get())
        button->Tapped.Subscribe(
            [this]
            {
                if (m_OnTransparent)
                    m_OnTransparent();
            });
}

void SharePreviewUI::SetOptionActions(std::function<void(int32_t)> onScale,
                                      std::function<void()> onTransparent)
{
    // Initialize leaves these two alone, so setting them once serves every later preview.
    m_OnScale = std::move(onScale);
    m_OnTransparent = std::move(onTransparent);
}

void SharePreviewUI::ShowOptions(int32_t scale, bool transparent, bool transparentAllowed)
{
    // Also sets the size labels, which stay untouched until Initialize has stored a share size.
    for (size_t i = 0; i < ShareScaleButtons.size(); ++i)
        if (platform::Button* button = ShareScaleButtons[i].Get())
        {
            if (auto* image = dynamic_cast<platform::Image*>(button->TargetGraphic.Get()))
                image->SetColor(Scales[i] == scale ? ChosenColor : PlainColor);
            // What each choice makes, so the user need not know the share size.
            if (auto* label = button->GetSceneObject().GetComponentInChildren<LocalizedText>(true);
                label && m_ShareSize.x > 0)
                label->OverrideText(ScaleLabel(Scales[i], m_ShareSize));
        }
    if (platform::Button* toggle = ShareTransparentToggle.Get())
    {
        if (toggle->GetSceneObject().ActiveSelf() != transparentAllowed)
            toggle->GetSceneObject().SetActive(transparentAllowed);
        if (auto* image = dynamic_cast<platform::Image*>(toggle->TargetGraphic.Get()))
            image->SetColor(transparent ? ChosenColor : PlainColor);
    }
    // The user's choice may stay on while a request forbids transparency; that preview then keeps
    // an opaque background.
    m_Transparent = transparent && transparentAllowed;
    // While the panel is hidden the flag is only stored, for the next ShowOrHide(true) to use.
    if (PreviewUIRoot && PreviewUIRoot->ActiveSelf())
        ShowOrHide(true); // the background follows at once
}

// Backgrounds are set before anything is activated, and only when showing. Without a main camera
// they stay as they were.
void SharePreviewUI::ShowOrHide(bool isActive)
{
    if (isActive)
        if (const platform::Camera* main = platform::Camera::Main())
        {
            // An opaque preview takes the main camera's colour at full alpha, for both the picture
            // and the panel behind it.
            platform::Color background = main->BackgroundColor();
            background.A = 1.0f;
            if (platform::Camera* camera = PreviewCamera.Get())
                camera->SetBackgroundColor(background.WithAlpha(m_Transparent ? 0.0f : 1.0f));
            // A transparent picture shows over the panel's own paper, so the difference is seen.
            if (platform::Image* image = Background.Get())
            {
                image->SetSprite(m_Transparent ? Checkerboard() : nullptr);
                image->SetColor(m_Transparent ? platform::Color::White() : background);
            }
        }
    if (platform::Camera* camera = PreviewCamera.Get())
        if (camera->GetSceneObject().ActiveSelf() != isActive)
            camera->GetSceneObject().SetActive(isActive);
    if (platform::SceneObject* root = PreviewUIRoot.Get(); root && root->ActiveSelf() != isActive)
        root->SetActive(isActive);
}

void SharePreviewUI::OnDestroy()
{
    // The texture is borrowed, so it goes back here if Initialize ever took one.
    if (m_PreviewTex)
        platform::RenderTexture::ReleaseTemporary(m_PreviewTex);
    m_PreviewTex.reset();
}
