#include "platform/render/Graphics.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TileWorkers.h"

#include <atomic>
#include <gtest/gtest.h>
#include <random>
#include <thread>

using namespace platform;

namespace
{
// What cairo's bilinear filter makes of the source at the destination's size.
Surface CairoScaled(const Surface& source, int width, int height)
{
    Surface out(width, height);
    cairo_t* cr = cairo_create(out.Get());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_scale(cr, static_cast<double>(width) / source.Width(),
                static_cast<double>(height) / source.Height());
    cairo_set_source_surface(cr, source.Get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(out.Get());
    return out;
}
} // namespace

TEST(PixelWork, HalvingBlitMatchesCairosBilinearWithAndWithoutWorkers)
{
    // Noise with translucent pixels, an odd half width and rows that span several bands.
    auto source = std::make_shared<Texture2D>(2 * 37, 2 * 75, TextureFormat::RGBA32);
    std::vector<uint8_t> raw(static_cast<size_t>(source->Width()) * source->Height() * 4);
    std::mt19937 random(7);
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<uint8_t>(random());
    source->LoadRawTextureData(raw);
    source->Apply();
    const Surface expected = CairoScaled(source->Pixels(), 37, 75);

    TileWorkers workers(3);
    for (TileWorkers* shared : {static_cast<TileWorkers*>(nullptr), &workers})
    {
        SCOPED_TRACE(shared ? "workers" : "alone");
        TileWorkers::SetShared(shared);
        RenderTexture halved(37, 75);
        Graphics::Blit(*source, halved);
        int worst = 0;
        for (int y = 0; y < 75; ++y)
            for (int x = 0; x < 37; ++x)
                for (int shift = 0; shift < 32; shift += 8)
                    worst = std::max(worst,
                                     std::abs(static_cast<int>((halved.Pixels().Row(y)[x] >> shift) & 0xFF) -
                                              static_cast<int>((expected.Row(y)[x] >> shift) & 0xFF)));
        EXPECT_LE(worst, 1);
    }
    TileWorkers::SetShared(nullptr);
}

TEST(PixelWork, ParallelForRunsEveryJobOnceFromAnyThreadAndNested)
{
    TileWorkers workers(3);
    TileWorkers::SetShared(&workers);
    std::vector<std::atomic<int>> counts(64);
    auto job = [&](int i)
    {
        // Nested parallel work runs inline instead of waiting for the pool it is running on.
        TileWorkers::ParallelFor(4, [&](int) { counts[i].fetch_add(1); });
    };
    // The frame thread and another thread ask at once: one gets the pool, the other works alone.
    std::thread other([&] { TileWorkers::ParallelFor(32, [&](int i) { job(i + 32); }); });
    TileWorkers::ParallelFor(32, job);
    other.join();
    TileWorkers::SetShared(nullptr);
    for (const auto& count : counts)
        EXPECT_EQ(count.load(), 4);
}
