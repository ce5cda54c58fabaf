#include "platform/render/AsyncGpuReadback.h"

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

void AsyncGpuReadback::Request(const std::shared_ptr<RenderTexture>& texture, Callback callback)
{
    auto result = std::make_shared<Result>();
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
        // Snapshot now: the texture may be drawn into or reused before the worker gets to it.
        Surface snapshot = texture->Pixels().Clone();
        result->m_Width = snapshot.Width();
        result->m_Height = snapshot.Height();
        converted =
            std::async(std::launch::async,
                       [result, snapshot]
                       {
                           result->m_Data.resize(static_cast<size_t>(result->m_Width) * result->m_Height * 4);
                           pixels::SurfaceToRaw(snapshot, RectInt{0, 0, result->m_Width, result->m_Height},
                                                TextureFormat::RGBA32, result->m_Data.data(),
                                                static_cast<size_t>(result->m_Width) * 4);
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
