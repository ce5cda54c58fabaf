/*
 * Scales one texture onto another, either at once or as a recorded command. An exact 2:1 reduction
 * is averaged by HalveInto and any other size goes through cairo; both paths end by marking the
 * destination changed. The CommandBuffer methods only append closures, which share ownership of
 * their textures until the list is cleared or destroyed. ExecuteCommandBuffer runs them in order
 * on the calling thread.
 */
#include "platform/render/Graphics.h"

#include "platform/device/Log.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/TileWorkers.h"

#include <algorithm>

namespace platform
{
namespace
{
// Halving both sides: bilinear sampling at the centre of each destination pixel lands exactly
// between four source pixels, so it is their average. Done here in bands on the renderer's
// workers, because cairo's general bilinear path takes 6 to 16 ms for a 1280 x 1790 share capture,
// most of the share's time budget. Premultiplied channels average correctly as they are.
void HalveInto(const Surface& source, const Surface& target)
{
    const int width = target.Width(), height = target.Height();
    constexpr int RowsPerBand = 32;
    // Rounds up so that a partial band is counted: 895 rows give 28 bands, the last holding rows
    // 864 to 894.
    const int bands = (height + RowsPerBand - 1) / RowsPerBand;
    cairo_surface_flush(source.Get());
    TileWorkers::ParallelFor(
        bands,
        [&](int band)
        {
            const int last = std::min(height, (band + 1) * RowsPerBand);
            for (int y = band * RowsPerBand; y < last; ++y)
            {
                const uint32_t* __restrict top = source.Row(2 * y);
                const uint32_t* __restrict bottom = source.Row(2 * y + 1);
                uint32_t* __restrict out = target.Row(y);
                for (int x = 0; x < width; ++x)
                {
                    const uint32_t a = top[2 * x], b = top[2 * x + 1], c = bottom[2 * x],
                                   d = bottom[2 * x + 1];
                    // Two channels per 32-bit lane: the sums of four bytes fit in the 16 bits each has.
                    const uint32_t low = (a & 0x00FF00FFu) + (b & 0x00FF00FFu) + (c & 0x00FF00FFu) +
                                         (d & 0x00FF00FFu) + 0x00020002u;
                    // The 2 added to each lane makes the later shift round to nearest: 10, 11, 11,
                    // 11 sum to 43, and 45 >> 2 is 11.
                    const uint32_t high = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu) +
                                          ((c >> 8) & 0x00FF00FFu) + ((d >> 8) & 0x00FF00FFu) + 0x00020002u;
                    // The masks drop the two bits that the shift moves from the upper lane into
                    // the lower one.
                    out[x] = ((low >> 2) & 0x00FF00FFu) | (((high >> 2) & 0x00FF00FFu) << 8);
                }
            }
        });
    target.MarkDirty();
}
} // namespace

void Graphics::Blit(const Texture& source, RenderTexture& destination)
{
    const Surface& target = destination.TargetPixels();
    // Exact doubling keeps row 2y + 1 and column 2x + 1 inside the source; a 5 x 4 source for a 2
    // x 2 destination takes the cairo path.
    if (source.Pixels() && source.Width() == 2 * destination.Width() &&
        source.Height() == 2 * destination.Height() && destination.Width() > 0 && destination.Height() > 0)
    {
        HalveInto(source.Pixels(), target);
        destination.MarkChanged();
        return;
    }
    cairo_t* cr = cairo_create(target.Get());
    // Cairo's default operator would blend with the old pixels, and painting transparent black
    // would then clear nothing.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (!source.Pixels() || source.Width() == 0 || source.Height() == 0)
    {
        Log().warn("Graphics::Blit: the source has no pixels; the destination is cleared");
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_paint(cr);
    }
    else
    {
        // Set before the source, because cairo fixes a source pattern to the user space in force
        // when it is set.
        cairo_scale(cr, static_cast<double>(destination.Width()) / source.Width(),
                    static_cast<double>(destination.Height()) / source.Height());
        cairo_set_source_surface(cr, source.Pixels().Get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        // Repeats the edge pixels outside the source; otherwise bilinear samples at the border
        // would mix in transparency and fade the edges.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(target.Get());
    destination.MarkChanged();
}

void Graphics::ExecuteCommandBuffer(const CommandBuffer& commands)
{
    // A command must not add to or clear this same buffer, as that would invalidate the loop.
    for (const auto& command : commands.m_Commands)
        command();
}

void CommandBuffer::RequestAsyncReadback(std::shared_ptr<RenderTexture> texture,
                                         PixelReadback::Callback callback)
{
    m_Commands.push_back([texture = std::move(texture), callback = std::move(callback)]
                         { PixelReadback::Request(texture, callback); });
}

void CommandBuffer::Blit(std::shared_ptr<Texture> source, std::shared_ptr<RenderTexture> destination)
{
    m_Commands.push_back(
        [source = std::move(source), destination = std::move(destination)]
        {
            // Tested when run, so a Blit recorded with a null texture still counts in Size() but
            // does nothing.
            if (source && destination)
                Graphics::Blit(*source, *destination);
        });
}

void CommandBuffer::SetActiveRenderTarget(std::shared_ptr<RenderTexture> target)
{
    m_Commands.push_back([target = std::move(target)] { RenderTexture::SetActive(target); });
}
} // namespace platform
