/*
 * Tracks the enabled cameras and converts points between world, viewport and screen space.
 * OnEnable and OnDisable maintain the list that Main searches. Viewport space is the middle step:
 * world to screen chains two conversions, and screen to world chains their inverses. Sizes are
 * derived on each call from the target and viewport through TargetSize and PixelRect, so a changed
 * target needs no refresh here.
 */
#include "platform/render/Camera.h"

#include "platform/render/DrawOrder.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/scene/Transform.h"

#include <algorithm>

namespace platform
{
namespace
{
// Built on first call, so it exists whenever a camera first registers. The pointers do not own
// their cameras.
std::vector<Camera*>& CameraList()
{
    static std::vector<Camera*> cameras;
    return cameras;
}
} // namespace

Camera::Camera() : m_Sequence(NextDrawSequence()) {}

// The copy draws under a new sequence number. It also starts unregistered and without the
// last-drawn signature, so it must be enabled itself and is not taken for already drawn.
Camera::Camera(const Camera& other)
    : Component(other), m_OrthographicSize(other.m_OrthographicSize), m_Viewport(other.m_Viewport),
      m_Background(other.m_Background), m_ClearMode(other.m_ClearMode), m_CullingMask(other.m_CullingMask),
      m_Target(other.m_Target), m_Depth(other.m_Depth), m_IsMain(other.m_IsMain),
      m_Sequence(NextDrawSequence())
{
}

Camera::~Camera()
{
    // A camera destroyed while still enabled would otherwise leave a dangling pointer in the list.
    if (m_Registered)
        OnDisable();
}

void Camera::OnEnable()
{
    CameraList().push_back(this);
    m_Registered = true;
}

void Camera::OnDisable()
{
    std::erase(CameraList(), this);
    m_Registered = false;
}

Camera* Camera::Main()
{
    for (Camera* camera : CameraList())
        if (camera->m_IsMain)
            return camera;
    // Null when no enabled camera is marked as main.
    return nullptr;
}

// This is the live list, so enabling or disabling a camera while looping over it invalidates the
// iterators.
const std::vector<Camera*>& Camera::AllCameras()
{
    return CameraList();
}

void Camera::Render()
{
    Renderer::Current().RenderCamera(*this);
}

glm::ivec2 Camera::TargetSize() const
{
    if (m_Target)
        return {m_Target->Width(), m_Target->Height()};
    return {Screen::Width(), Screen::Height()};
}

Rect Camera::PixelRect() const
{
    const glm::vec2 size = TargetSize();
    // The edges are clamped, not the size: horizontal edges at -0.25 and 0.25 on an 800-pixel
    // target give x 0 and width 200. A viewport wholly outside ends up with zero size.
    const float x0 = std::clamp(m_Viewport.X, 0.0f, 1.0f), y0 = std::clamp(m_Viewport.Y, 0.0f, 1.0f);
    const float x1 = std::clamp(m_Viewport.XMax(), 0.0f, 1.0f),
                y1 = std::clamp(m_Viewport.YMax(), 0.0f, 1.0f);
    return Rect(x0 * size.x, y0 * size.y, std::max(0.0f, x1 - x0) * size.x, std::max(0.0f, y1 - y0) * size.y);
}

float Camera::Aspect() const
{
    const Rect r = PixelRect();
    // An empty viewport counts as square, which avoids dividing by zero.
    return r.Height > 0.0f ? r.Width / r.Height : 1.0f;
}

float Camera::PixelsPerUnit() const
{
    // A viewport 1080 pixels high with size 5 shows 10 units, so 108 pixels each.
    return m_OrthographicSize != 0.0f ? PixelRect().Height / (2.0f * m_OrthographicSize) : 0.0f;
}

glm::mat4 Camera::WorldToCamera() const
{
    const Transform& t = GetTransform();
    glm::mat4 cameraToWorld = glm::mat4_cast(t.Rotation());
    cameraToWorld[3] = glm::vec4(t.Position(), 1.0f);
    return glm::inverse(cameraToWorld);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const
{
    const glm::vec3 view = glm::vec3(WorldToCamera() * glm::vec4(world, 1.0f));
    const float halfHeight = m_OrthographicSize;
    const float halfWidth = m_OrthographicSize * Aspect();
    // The view axis maps to the centre: with size 5, a point 2.5 units above it gets y = 0.5 + 2.5
    // / 10 = 0.75.
    return {0.5f + view.x / (2.0f * halfWidth), 0.5f + view.y / (2.0f * halfHeight), view.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const
{
    const float halfHeight = m_OrthographicSize;
    const float halfWidth = m_OrthographicSize * Aspect();
    const glm::vec4 view((viewport.x - 0.5f) * 2.0f * halfWidth, (viewport.y - 0.5f) * 2.0f * halfHeight,
                         viewport.z, 1.0f);
    return glm::vec3(glm::inverse(WorldToCamera()) * view);
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const
{
    const Rect r = PixelRect();
    return {r.X + viewport.x * r.Width, r.Y + viewport.y * r.Height, viewport.z};
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const
{
    const Rect r = PixelRect();
    return {r.Width > 0 ? (screen.x - r.X) / r.Width : 0.0f,
            r.Height > 0 ? (screen.y - r.Y) / r.Height : 0.0f, screen.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const
{
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const
{
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}
} // namespace platform
