#include "platform/render/AsyncGpuReadback.h"

#include "platform/device/Assert.h"
#include "platform/render/PixelConvert.h"
#include "platform/scene/MainThreadQueue.h"

#include <atomic>
#include <future>

namespace platform
{
namespace
{
std::atomic<int> g_InFlight{0};
}

void AsyncGpuReadback::Request(const std::shared_ptr<RenderTexture>& texture, Callback callback,
                               TextureFormat format)
{
    PD_ASSERT(format == TextureFormat::RGBA32 || format == TextureFormat::RGB24,
              "AsyncGpuReadback::Request: read back as RGBA32 or RGB24");
    auto result = std::make_shared<Result>();
    result->m_Format = format;
    std::shared_future<void> converted;
    if (!texture || !texture->IsCreated())
    {
        result->m_Error = true;
        std::promise<void> ready;
        ready.set_value();
        converted = ready.get_future().share();
    }
    else
    {
        // Hold the pixels as they are now: the texture copies them before anything draws into it
        // again while this handle lives (RenderTexture::TargetPixels), so no copy is made here.
        Surface snapshot = texture->Pixels();
        result->m_Width = snapshot.Width();
        result->m_Height = snapshot.Height();
        converted =
            std::async(std::launch::async,
                       [result, snapshot]
                       {
                           const size_t channels = result->m_Format == TextureFormat::RGB24 ? 3 : 4;
                           result->m_Data.resize(static_cast<size_t>(result->m_Width) * result->m_Height *
                                                 channels);
                           pixels::SurfaceToRaw(snapshot, RectInt{0, 0, result->m_Width, result->m_Height},
                                                result->m_Format, result->m_Data.data(),
                                                static_cast<size_t>(result->m_Width) * channels);
                       })
                .share();
    }
    ++g_InFlight;
    // Posted now, so it runs at the start of the next frame; the conversion has usually finished by
    // then, and waiting for it keeps the delivery frame the same on slow machines.
    MainThreadQueue::Instance().Post(
        [result, converted, callback = std::move(callback)]
        {
            converted.wait();
            --g_InFlight;
            if (callback)
                callback(*result);
        });
}

int AsyncGpuReadback::InFlight()
{
    return g_InFlight.load();
}
} // namespace platform
