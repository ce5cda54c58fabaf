#pragma once
// An orthographic camera looking along +z at the scene plane. OrthographicSize is half the visible
// height in world units; the visible width follows from the aspect of the camera's pixel rectangle.
// World y points up; screen and render-texture pixels count from the bottom-left.
//
// An enabled camera renders every frame (unless nothing it shows changed); a disabled one renders
// only when Render() is called. Its target is a render texture, or the screen when none is set. The
// viewport rectangle is normalised to the target: (0, 0) bottom-left, (1, 1) top-right.
// Frame thread only, like every component.

#include "platform/render/Color.h"
#include "platform/render/Rect.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/Component.h"
#include "platform/scene/FrameChanges.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace platform
{
class Camera final : public Component
{
public:
    enum class ClearMode
    {
        SolidColor, // fill the viewport with the background colour first
        Nothing     // draw over what is there
    };

    Camera();
    Camera(const Camera& other);
    ~Camera() override;

    float OrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size)
    {
        m_OrthographicSize = size;
        FrameChanges::Mark();
    }
    const Rect& ViewportRect() const { return m_Viewport; }
    void SetViewportRect(const Rect& rect)
    {
        m_Viewport = rect;
        FrameChanges::Mark();
    }
    const Color& BackgroundColor() const { return m_Background; }
    void SetBackgroundColor(const Color& color)
    {
        m_Background = color;
        FrameChanges::Mark();
    }
    ClearMode GetClearMode() const { return m_ClearMode; }
    void SetClearMode(ClearMode mode)
    {
        m_ClearMode = mode;
        FrameChanges::Mark();
    }
    // Bit n set: objects on layer n are drawn.
    uint32_t CullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask)
    {
        m_CullingMask = mask;
        FrameChanges::Mark();
    }
    const std::shared_ptr<RenderTexture>& TargetTexture() const { return m_Target; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> target)
    {
        m_Target = std::move(target);
        FrameChanges::Mark();
    }
    // Cameras render in increasing depth (those with render-texture targets before the screen's).
    float Depth() const { return m_Depth; }
    void SetDepth(float depth)
    {
        m_Depth = depth;
        FrameChanges::Mark();
    }
    // The main camera is the first active, enabled camera marked as main.
    void SetMainCamera(bool main)
    {
        m_IsMain = main;
        FrameChanges::Mark();
    }

    static Camera* Main();
    // Active and enabled cameras, in enable order.
    static const std::vector<Camera*>& AllCameras();

    // Renders into the target now, whether enabled or not. Needs a platform::Renderer.
    void Render();

    // Size of the target in pixels (the screen's without a target texture).
    glm::ivec2 TargetSize() const;
    // The viewport in target pixels (clamped to the target).
    Rect PixelRect() const;
    int PixelWidth() const { return static_cast<int>(PixelRect().Width + 0.5f); }
    int PixelHeight() const { return static_cast<int>(PixelRect().Height + 0.5f); }
    float Aspect() const;
    // Target pixels per world unit.
    float PixelsPerUnit() const;

    // Points: screen (target pixels, bottom-left origin, z = distance in front of the camera),
    // viewport (0..1 over the viewport, same z) and world.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;

    // World to the camera's space (position and rotation only; scale does not zoom a camera).
    glm::mat4 WorldToCamera() const;

    uint64_t Sequence() const { return m_Sequence; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Renderer;

    float m_OrthographicSize = 5.0f;
    Rect m_Viewport{0.0f, 0.0f, 1.0f, 1.0f};
    Color m_Background{0.19f, 0.30f, 0.47f, 0.0f};
    ClearMode m_ClearMode = ClearMode::SolidColor;
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    std::shared_ptr<RenderTexture> m_Target;
    float m_Depth = 0.0f;
    bool m_IsMain = false;
    uint64_t m_Sequence;
    bool m_Registered = false;

    // What this camera last drew into its render texture, so an unchanged frame is skipped.
    std::vector<uint8_t> m_LastSignature;
    uint64_t m_LastTargetId = 0;
    uint64_t m_LastTargetVersion = 0;
};
} // namespace platform
