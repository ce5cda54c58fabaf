#include "platform/render/Graphics.h"

#include "platform/device/Log.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/RenderTexture.h"

namespace platform
{
void Graphics::Blit(const Texture& source, RenderTexture& destination)
{
    const Surface& target = destination.TargetPixels();
    cairo_t* cr = cairo_create(target.Get());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (!source.Pixels() || source.Width() == 0 || source.Height() == 0)
    {
        Log().warn("Graphics::Blit: the source has no pixels; the destination is cleared");
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_paint(cr);
    }
    else
    {
        cairo_scale(cr, static_cast<double>(destination.Width()) / source.Width(),
                    static_cast<double>(destination.Height()) / source.Height());
        cairo_set_source_surface(cr, source.Pixels().Get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(target.Get());
    destination.MarkChanged();
}

void Graphics::ExecuteCommandBuffer(const CommandBuffer& commands)
{
    for (const auto& command : commands.m_Commands)
        command();
}

void CommandBuffer::RequestAsyncReadback(std::shared_ptr<RenderTexture> texture,
                                         AsyncGpuReadback::Callback callback)
{
    m_Commands.push_back([texture = std::move(texture), callback = std::move(callback)]
                         { AsyncGpuReadback::Request(texture, callback); });
}

void CommandBuffer::Blit(std::shared_ptr<Texture> source, std::shared_ptr<RenderTexture> destination)
{
    m_Commands.push_back(
        [source = std::move(source), destination = std::move(destination)]
        {
            if (source && destination)
                Graphics::Blit(*source, *destination);
        });
}

void CommandBuffer::SetActiveRenderTarget(std::shared_ptr<RenderTexture> target)
{
    m_Commands.push_back([target = std::move(target)] { RenderTexture::SetActive(target); });
}
} // namespace platform
