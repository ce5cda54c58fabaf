#pragma once
// A live preview of an image before it is shared: its own camera renders the scene into a render
// texture of the share size, framed exactly as the share capture with the same size, centre,
// render scale and size offset would be, and a panel shows it beside a toggle and a share button
// whose actions the owner supplies. Hidden after Initialize; the camera renders only while shown.
//
// It also offers the export options: the size (x1, x2 or x4 of the share size, each button naming
// the picture's size in pixels) and, where the owner allows it, a transparent background, which
// the preview shows over a checkerboard. The panel shows the options the owner sets and
// reports taps on them; it keeps no choice of its own.

#include "platform/render/RenderTexture.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

#include <array>
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

namespace platform
{
class Button;
class Camera;
class Image;
class TextureImage;
} // namespace platform

class SharePreviewUI final : public platform::Component
{
public:
    platform::Ref<platform::Camera> PreviewCamera;
    platform::Ref<platform::Image> Background; // coloured like the main camera's background
    platform::Ref<platform::TextureImage> PreviewImage;
    platform::Ref<platform::SceneObject> PreviewUIRoot;
    platform::Ref<platform::Button> ToggleButton;
    platform::Ref<platform::Button> ShareButton;
    // The size choices, in the order of Scales; the chosen one shows in the accent colour.
    std::array<platform::Ref<platform::Button>, 3> ShareScaleButtons;
    platform::Ref<platform::Button> ShareTransparentToggle; // hidden where not allowed

    static constexpr std::array<int32_t, 3> Scales = {1, 2, 4};

    SharePreviewUI() = default;
    SharePreviewUI(const SharePreviewUI&) = delete;

    // Once, by the owner. The layer mask is not applied: the preview camera keeps the layers its
    // scene set-up gives it.
    void Initialize(int32_t width, int32_t height, glm::vec2 center, uint32_t layerMask, float renderScale,
                    std::function<void()> onToggleButton, std::function<void()> onShareButton,
                    float orthographicSizeOffset);
    // Shows or hides the panel and the camera; showing takes the main camera's current background
    // (left out of the preview while the transparent option is on).
    void ShowOrHide(bool isActive);

    // What a tap on a size or on the transparent toggle runs; set once, kept for the run.
    void SetOptionActions(std::function<void(int32_t scale)> onScale, std::function<void()> onTransparent);
    // Marks the chosen size and the transparent state, and shows the toggle only when allowed.
    void ShowOptions(int32_t scale, bool transparent, bool transparentAllowed);
    // A size button's label: "×2" over "1280 × 1790" for a 640 × 895 share.
    static std::string ScaleLabel(int32_t scale, glm::ivec2 shareSize);

    const std::shared_ptr<platform::RenderTexture>& PreviewTexture() const { return m_PreviewTex; }

protected:
    void OnDestroy() override;

private:
    void Wire();

    std::shared_ptr<platform::RenderTexture> m_PreviewTex;
    std::function<void()> m_OnToggle;
    std::function<void()> m_OnShare;
    std::function<void(int32_t)> m_OnScale;
    std::function<void()> m_OnTransparent;
    glm::ivec2 m_ShareSize{0, 0}; // the picture at x1, in pixels
    bool m_Wired = false;         // the buttons' listeners are added once, however often Initialize runs
    bool m_Transparent = false;   // the preview leaves the background out
};
