#pragma once
// Off-screen captures of the scene: slot thumbnails, the images the screens share, and the slot
// window's live preview. A request sits on a scene object of its own with a disabled orthographic
// camera; it renders once in the first frame after its creation and, for a pixel capture, starts a
// readback in the second; the pixels arrive at the start of the third frame as 24-bit RGB rows,
// bottom row first (or BC1 blocks when compressed), and the callback runs then.
//
// Lifetime: the request destroys its object (and hands its temporary render texture back to the
// pool) at the end of the frame after the one it completed in, so its results can be read in the
// callback and for the rest of that frame and the next. Destroying it earlier is allowed: a late
// readback is then dropped and the callback never runs.
//
// Every view that maps scene units to pixels (captures, the photo screen's main camera, the share
// preview) is set up by SetupCamera, so they all use one rule.

#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Surface.h"
#include "platform/render/TextureFormat.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <span>
#include <vector>

// What a slot provider asks a thumbnail capture for.
struct ThumbnailCaptureDesc
{
    int32_t Width = 0;
    int32_t Height = 0;
    uint32_t LayerMask = 0xFFFFFFFFu; // scene layers drawn into the capture
    float Scale = 1.0f;               // output pixels per scene unit
    glm::vec2 Center{0.0f, 0.0f};     // scene point at the image centre
};

class ISceneCaptureRequest
{
public:
    virtual ~ISceneCaptureRequest() = default;
    virtual bool IsDone() const = 0;
    // The captured pixels; empty until done, and always for previews.
    virtual std::span<const uint8_t> Bytes() const = 0;
    virtual platform::TextureFormat Format() const = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
};

class SceneCaptureRequest final : public platform::Component, public ISceneCaptureRequest
{
public:
    enum class CaptureState : int32_t
    {
        WaitingUpdate = 0,
        Rendering = 1,
        AsyncReadback = 2,
        Complete = 3
    };
    using Callback = std::function<void(SceneCaptureRequest&)>;

    // A pixel capture of width x height into a pooled render texture. With `compress` the pixels are
    // handed out as BC1 blocks; otherwise as RGB24, made from Pixels() only when Bytes() is asked for
    // (a share that downscales from the pixels never converts the full-size capture).
    static SceneCaptureRequest& Create(int32_t width, int32_t height, glm::vec2 center, uint32_t layerMask,
                                       float renderScale, bool compress, Callback callback,
                                       float orthographicSizeOffset);
    // A preview: renders into the caller's target in the next frame and completes in the one after,
    // without reading anything back or calling anything.
    static SceneCaptureRequest& Create(std::shared_ptr<platform::RenderTexture> target, glm::vec2 center,
                                       uint32_t layerMask, float renderScale);

    // A new disabled camera on an object named "SceneCaptureRequest" that survives scene loads.
    static platform::Camera& CreateCamera(int32_t width, int32_t height, glm::vec2 center, uint32_t mask,
                                          float renderScale, std::shared_ptr<platform::RenderTexture> target,
                                          float orthographicSizeOffset);
    // Orthographic size height / renderScale / 2 + offset, positioned at (center, -10), the target,
    // the layer mask as culling mask, and the main camera's background made opaque. The width
    // follows from the target's aspect.
    static void SetupCamera(platform::Camera& camera, int32_t width, int32_t height, glm::vec2 center,
                            uint32_t mask, float renderScale, std::shared_ptr<platform::RenderTexture> target,
                            float orthographicSizeOffset);

    bool IsDone() const override { return m_IsDone; }
    std::span<const uint8_t> Bytes() const override;
    platform::TextureFormat Format() const override { return m_Format; }
    int32_t Width() const override { return m_Width; }
    int32_t Height() const override { return m_Height; }

    CaptureState Progress() const { return m_Progress; }
    // The completed capture's pixels as drawn (premultiplied, rows top first), for downscaling a
    // share image straight from them; empty for previews and compressed captures. Valid as long as
    // the request.
    const platform::Surface& Pixels() const { return m_Pixels; }
    // The camera that renders the capture, until the request is gone; a change made before the
    // first frame after Create (a transparent background) shows in the picture.
    platform::Camera* CaptureCamera() const { return m_Camera.Get(); }
    // The render texture the request owns (null for previews, and once handed back).
    const std::shared_ptr<platform::RenderTexture>& OwnedTarget() const { return m_RenderTexture; }

protected:
    void OnUpdate() override;
    void OnDisable() override;

private:
    void StartReadback();
    void ReleaseTarget();

    bool m_IsDone = false;
    bool m_Compress = false;
    platform::TextureFormat m_Format = platform::TextureFormat::RGB24;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    Callback m_OnComplete;
    std::shared_ptr<platform::RenderTexture> m_RenderTexture;
    platform::Ref<platform::Camera> m_Camera;
    CaptureState m_Progress = CaptureState::WaitingUpdate;
    uint64_t m_CreatedFrame = 0;
    uint64_t m_CompletedFrame = 0;
    // Uncompressed pixels are made from m_Pixels on the first Bytes() call; nothing else needs them.
    mutable std::vector<uint8_t> m_Bytes;
    mutable bool m_BytesReady = false;
    platform::Surface m_Pixels;
};
