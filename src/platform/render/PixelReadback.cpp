#include "platform/render/PixelReadback.h"

#include "platform/device/Assert.h"
#include "platform/render/PixelConvert.h"
#include "platform/scene/MainThreadQueue.h"

#include <atomic>

namespace platform
{
namespace
{
std::atomic<int> g_InFlight{0};
}

void PixelReadback::Result::Convert() const
{
    if (m_Converted)
        return;
    m_Converted = true;
    if (m_Error || !m_Snapshot)
        return;
    const size_t channels = m_Format == TextureFormat::RGB24 ? 3 : 4;
    // Every byte is written by the conversion; the vector's zero fill is the only extra pass, and
    // it touches the pages the conversion then finds warm.
    m_Data.resize(static_cast<size_t>(m_Width) * m_Height * channels);
    pixels::SurfaceToRaw(m_Snapshot, RectInt{0, 0, m_Width, m_Height}, m_Format, m_Data.data(),
                         static_cast<size_t>(m_Width) * channels);
}

std::span<const uint8_t> PixelReadback::Result::GetData() const
{
    Convert();
    return m_Data;
}

std::vector<uint8_t> PixelReadback::Result::TakeData()
{
    Convert();
    return std::move(m_Data);
}

void PixelReadback::Request(const std::shared_ptr<RenderTexture>& texture, Callback callback,
                            TextureFormat format)
{
    PD_ASSERT(format == TextureFormat::RGBA32 || format == TextureFormat::RGB24,
              "PixelReadback::Request: read back as RGBA32 or RGB24");
    auto result = std::make_shared<Result>();
    result->m_Format = format;
    if (!texture || !texture->IsCreated())
        result->m_Error = true;
    else
    {
        // Hold the pixels as they are now: the texture copies them before anything draws into it
        // again while this handle lives (RenderTexture::TargetPixels), so no copy is made here.
        result->m_Snapshot = texture->Pixels();
        result->m_Width = result->m_Snapshot.Width();
        result->m_Height = result->m_Snapshot.Height();
    }
    ++g_InFlight;
    // Delivered at the start of the next frame, never in the frame that asked.
    MainThreadQueue::Instance().Post(
        [result, callback = std::move(callback)]
        {
            --g_InFlight;
            if (callback)
                callback(*result);
        });
}

int PixelReadback::InFlight()
{
    return g_InFlight.load();
}
} // namespace platform
