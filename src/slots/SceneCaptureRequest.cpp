#include "slots/SceneCaptureRequest.h"

#include "platform/device/Log.h"
#include "platform/render/Bc1.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Graphics.h"
#include "platform/render/PixelConvert.h"
#include "platform/render/PixelReadback.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

using platform::Camera;
using platform::RenderTexture;
using platform::TextureFormat;

namespace
{
// One command buffer for every request: recorded and executed within one request's step.
platform::CommandBuffer& SharedCommands()
{
    static platform::CommandBuffer commands("SceneCaptureRequest");
    return commands;
}
} // namespace

void SceneCaptureRequest::SetupCamera(Camera& camera, int32_t /*width*/, int32_t height, glm::vec2 center,
                                      uint32_t mask, float renderScale, std::shared_ptr<RenderTexture> target,
                                      float orthographicSizeOffset)
{
    PD_ASSERT(renderScale > 0.0f, "SceneCaptureRequest::SetupCamera: pass a render scale above 0");
    camera.SetOrthographicSize(static_cast<float>(height) / renderScale * 0.5f + orthographicSizeOffset);
    camera.GetTransform().SetPosition({center.x, center.y, -10.0f});
    camera.SetTargetTexture(std::move(target));
    // Only the caller's layers: the thumbnail masks keep anything that is not the work (UI on other
    // layers) out of the picture.
    camera.SetCullingMask(mask);
    // Captures carry no alpha, so what shows through must be opaque; without a main camera the
    // camera's own background is used, made opaque too.
    const Camera* main = Camera::Main();
    const platform::Color background =
        main && main != &camera ? main->BackgroundColor() : camera.BackgroundColor();
    camera.SetBackgroundColor(background.WithAlpha(1.0f));
}

Camera& SceneCaptureRequest::CreateCamera(int32_t width, int32_t height, glm::vec2 center, uint32_t mask,
                                          float renderScale, std::shared_ptr<RenderTexture> target,
                                          float orthographicSizeOffset)
{
    platform::SceneObject& object = platform::SceneObject::Create("SceneCaptureRequest");
    Camera& camera = object.AddComponent<Camera>();
    SetupCamera(camera, width, height, center, mask, renderScale, std::move(target), orthographicSizeOffset);
    object.KeepAcrossSceneLoads();
    return camera;
}

SceneCaptureRequest& SceneCaptureRequest::Create(int32_t width, int32_t height, glm::vec2 center,
                                                 uint32_t layerMask, float renderScale, bool compress,
                                                 Callback callback, float orthographicSizeOffset)
{
    PD_ASSERT(width > 0 && height > 0, "SceneCaptureRequest::Create: pass a size of at least 1 x 1");
    auto texture = RenderTexture::GetTemporary(width, height, 0, RenderTexture::ColorFormat::ARGB32);
    Camera& camera =
        CreateCamera(width, height, center, layerMask, renderScale, texture, orthographicSizeOffset);
    camera.SetEnabled(false);
    auto& request = camera.GetSceneObject().AddComponent<SceneCaptureRequest>();
    request.m_Width = width;
    request.m_Height = height;
    request.m_RenderTexture = texture;
    request.m_Compress = compress;
    request.m_Camera = platform::Ref<Camera>(&camera);
    request.m_OnComplete = std::move(callback);
    request.m_CreatedFrame = platform::Engine::Current().FrameCount();
    texture->Create();
    return request;
}

SceneCaptureRequest& SceneCaptureRequest::Create(std::shared_ptr<RenderTexture> target, glm::vec2 center,
                                                 uint32_t layerMask, float renderScale)
{
    PD_ASSERT(target != nullptr, "SceneCaptureRequest::Create: a preview needs a target");
    const int32_t width = target->Width(), height = target->Height();
    Camera& camera = CreateCamera(width, height, center, layerMask, renderScale, std::move(target), 0.0f);
    camera.SetEnabled(false);
    auto& request = camera.GetSceneObject().AddComponent<SceneCaptureRequest>();
    request.m_Camera = platform::Ref<Camera>(&camera);
    request.m_CreatedFrame = platform::Engine::Current().FrameCount();
    return request;
}

std::span<const uint8_t> SceneCaptureRequest::Bytes() const
{
    if (!m_IsDone)
        return {};
    if (!m_BytesReady && m_Pixels)
    {
        m_Bytes.resize(platform::RawDataSize(TextureFormat::RGB24, m_Width, m_Height));
        platform::pixels::SurfaceToRaw(m_Pixels, {0, 0, m_Width, m_Height}, TextureFormat::RGB24,
                                       m_Bytes.data(), static_cast<size_t>(m_Width) * 3);
    }
    m_BytesReady = true;
    return m_Bytes;
}

void SceneCaptureRequest::OnUpdate()
{
    const uint64_t frame = platform::Engine::Current().FrameCount();
    // Each step takes the next frame; the readback's result arrives through the frame thread's
    // queue, which wakes a waiting host by itself.
    if (m_Progress != CaptureState::AsyncReadback)
        platform::Engine::Current().RequestFrame();
    switch (m_Progress)
    {
    case CaptureState::WaitingUpdate:
        // Not in the frame that created it: the scene may still change in that frame.
        if (frame <= m_CreatedFrame)
            return;
        m_Progress = CaptureState::Rendering;
        if (Camera* camera = m_Camera.Get(); camera && platform::Renderer::Exists())
            camera->Render();
        else
            platform::Log().warn("SceneCaptureRequest: no camera or renderer; the capture stays blank");
        return;
    case CaptureState::Rendering:
        if (m_RenderTexture)
        {
            m_Progress = CaptureState::AsyncReadback;
            StartReadback();
            return;
        }
        m_Progress = CaptureState::Complete;
        m_IsDone = true;
        m_CompletedFrame = frame;
        if (m_OnComplete)
            m_OnComplete(*this);
        return;
    case CaptureState::AsyncReadback:
        return;
    case CaptureState::Complete:
        if (frame > m_CompletedFrame)
            platform::SceneObject::Destroy(GetSceneObject());
        return;
    }
}

void SceneCaptureRequest::StartReadback()
{
    platform::CommandBuffer& commands = SharedCommands();
    commands.Clear();
    commands.RequestAsyncReadback(
        m_RenderTexture,
        [self = platform::Ref<SceneCaptureRequest>(this)](platform::PixelReadback::Result& result)
        {
            SceneCaptureRequest* request = self.Get();
            if (self.IsNullOrDestroyed() || !request)
                return; // destroyed while the pixels were on their way
            request->m_IsDone = true;
            request->m_CompletedFrame = platform::Engine::Current().FrameCount();
            if (!result.HasError())
            {
                request->m_Width = result.Width();
                request->m_Height = result.Height();
                if (request->m_Compress)
                {
                    // Small (thumbnails): converted and compressed at once, so the file can be written
                    // in the callback. The refining encoder: 0.4 ms more for a 256 x 512 thumbnail
                    // here, and a tenth of a decibel closer to a cluster fit.
                    const std::vector<uint8_t> rgba = result.TakeData();
                    request->m_Bytes = platform::bc1::Compress(rgba, TextureFormat::RGBA32, request->m_Width,
                                                               request->m_Height, true);
                    request->m_Format = TextureFormat::BC1;
                    request->m_BytesReady = true;
                }
                else
                {
                    request->m_Pixels = result.Pixels();
                    request->m_Format = TextureFormat::RGB24;
                }
            }
            else
                platform::Log().warn("SceneCaptureRequest: the readback failed; the capture has no pixels");
            request->m_Progress = CaptureState::Complete;
            if (request->m_OnComplete)
                request->m_OnComplete(*request);
        });
    platform::Graphics::ExecuteCommandBuffer(commands);
    commands.Clear();
}

void SceneCaptureRequest::ReleaseTarget()
{
    if (m_RenderTexture)
    {
        RenderTexture::ReleaseTemporary(m_RenderTexture);
        m_RenderTexture.reset();
    }
}

void SceneCaptureRequest::OnDisable()
{
    ReleaseTarget();
    // Dropping the snapshot too: a pooled texture that is drawn into again while a snapshot of it is
    // held would have to copy itself first.
    m_Pixels = {};
}
