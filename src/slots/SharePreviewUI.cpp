#include "slots/SharePreviewUI.h"

#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "slots/SceneCaptureRequest.h"

void SharePreviewUI::Initialize(int32_t width, int32_t height, glm::vec2 center, uint32_t /*layerMask*/,
                                float renderScale, std::function<void()> onToggleButton,
                                std::function<void()> onShareButton, float orthographicSizeOffset)
{
    if (m_PreviewTex)
        platform::RenderTexture::ReleaseTemporary(m_PreviewTex);
    m_PreviewTex = platform::RenderTexture::GetTemporary(width, height);
    if (platform::RawImage* image = PreviewImage.Get())
        image->SetTexture(m_PreviewTex);
    if (platform::Camera* camera = PreviewCamera.Get())
    {
        const uint32_t mask = camera->CullingMask();
        SceneCaptureRequest::SetupCamera(*camera, width, height, center, mask, renderScale, m_PreviewTex,
                                         orthographicSizeOffset);
    }
    m_OnToggle = std::move(onToggleButton);
    m_OnShare = std::move(onShareButton);
    if (platform::Button* button = ToggleButton.Get())
        button->OnClick.AddListener(
            [this]
            {
                if (m_OnToggle)
                    m_OnToggle();
            });
    if (platform::Button* button = ShareButton.Get())
        button->OnClick.AddListener(
            [this]
            {
                if (m_OnShare)
                    m_OnShare();
            });
    ShowOrHide(false);
}

void SharePreviewUI::ShowOrHide(bool isActive)
{
    if (isActive)
        if (const platform::Camera* main = platform::Camera::Main())
        {
            platform::Color background = main->BackgroundColor();
            background.A = 1.0f;
            if (platform::Camera* camera = PreviewCamera.Get())
                camera->SetBackgroundColor(background);
            if (platform::Image* image = Background.Get())
                image->SetColor(background);
        }
    if (platform::Camera* camera = PreviewCamera.Get())
        if (camera->GetSceneObject().ActiveSelf() != isActive)
            camera->GetSceneObject().SetActive(isActive);
    if (platform::SceneObject* root = PreviewUIRoot.Get(); root && root->ActiveSelf() != isActive)
        root->SetActive(isActive);
}

void SharePreviewUI::OnDestroy()
{
    if (m_PreviewTex)
        platform::RenderTexture::ReleaseTemporary(m_PreviewTex);
    m_PreviewTex.reset();
}
