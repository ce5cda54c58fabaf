#pragma once
// A live preview of an image before it is shared: its own camera renders the scene into a render
// texture of the share size, framed exactly as the share capture with the same size, centre,
// render scale and size offset would be, and a panel shows it beside a toggle and a share button
// whose actions the owner supplies. Hidden after Initialize; the camera renders only while shown.

#include "platform/render/RenderTexture.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>

namespace platform
{
class Button;
class Camera;
class Image;
class RawImage;
} // namespace platform

class SharePreviewUI final : public platform::Component
{
public:
    platform::Ref<platform::Camera> PreviewCamera;
    platform::Ref<platform::Image> Background; // coloured like the main camera's background
    platform::Ref<platform::RawImage> PreviewImage;
    platform::Ref<platform::SceneObject> PreviewUIRoot;
    platform::Ref<platform::Button> ToggleButton;
    platform::Ref<platform::Button> ShareButton;

    SharePreviewUI() = default;
    SharePreviewUI(const SharePreviewUI&) = delete;

    // Once, by the owner. The layer mask is not applied: the preview camera keeps the layers its
    // scene set-up gives it.
    void Initialize(int32_t width, int32_t height, glm::vec2 center, uint32_t layerMask, float renderScale,
                    std::function<void()> onToggleButton, std::function<void()> onShareButton,
                    float orthographicSizeOffset);
    // Shows or hides the panel and the camera; showing takes the main camera's current background.
    void ShowOrHide(bool isActive);

    const std::shared_ptr<platform::RenderTexture>& PreviewTexture() const { return m_PreviewTex; }

protected:
    void OnDestroy() override;

private:
    std::shared_ptr<platform::RenderTexture> m_PreviewTex;
    std::function<void()> m_OnToggle;
    std::function<void()> m_OnShare;
};
