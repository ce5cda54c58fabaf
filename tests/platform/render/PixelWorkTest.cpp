#include "platform/render/Graphics.h"
#include "platform/render/PixelConvert.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TileWorkers.h"

#include <atomic>
#include <cstring>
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
    // SOURCE replaces the destination including its alpha; the default operator would blend over
    // it.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // The scale has to be set before the source, because cairo fixes a pattern's placement with
    // the transformation in force when it is set.
    cairo_scale(cr, static_cast<double>(width) / source.Width(),
                static_cast<double>(height) / source.Height());
    cairo_set_source_surface(cr, source.Get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    // PAD repeats the border pixels, so samples at the edge are not mixed with transparent black.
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
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<uint8_t>(random());
    source->LoadRawTextureData(raw);
    source->Apply();
    const Surface expected = CairoScaled(source->Pixels(), 37, 75);

    TileWorkers workers(3);
    // Null comes first: the same blit runs once without a pool and once with one, against the same
    // expected image.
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
        // One level of difference leaves room for rounding; the bytes are compared as stored,
        // alpha included.
        EXPECT_LE(worst, 1);
    }
    TileWorkers::SetShared(nullptr);
}

TEST(PixelWork, ParallelForRunsEveryJobOnceFromAnyThreadAndNested)
{
    TileWorkers workers(3);
    TileWorkers::SetShared(&workers);
    // This thread's jobs count in slots 0 to 31 and the other thread's in 32 to 63. Each job adds
    // 4 through its nested loop, so a lost job leaves 0 and a repeated one 8.
    std::vector<std::atomic<int>> counts(64);
    auto job = [&](int i)
    {
        // Nested parallel work runs inline instead of waiting for the pool it is running on.
        TileWorkers::ParallelFor(4, [&](int) { counts[i].fetch_add(1); });
    };
    // The frame thread and another thread ask at once: one gets the pool, the other works alone.
    std::thread other([&] { TileWorkers::ParallelFor(32, [&](int i) { job(i + 32); }); });
    TileWorkers::ParallelFor(32, job);
    // Joining comes before the pool is unshared and the counters are read, as the other thread
    // uses both.
    other.join();
    TileWorkers::SetShared(nullptr);
    for (const auto& count : counts)
        EXPECT_EQ(count.load(), 4);
}

TEST(PixelWork, PostedTasksRunOnceBesideRunsAndBeforeThePoolGoes)
{
    std::atomic<int> ran{0};
    {
        TileWorkers workers(2);
        // A posted task that holds its thread while a Run needs the pool: the Run still finishes (the
        // caller and the other thread take its jobs), and the task finishes after it.
        std::atomic<bool> release{false};
        EXPECT_TRUE(workers.Post(
            [&]
            {
                while (!release.load())
                    std::this_thread::yield();
                ran.fetch_add(1);
            }));
        std::atomic<int> jobs{0};
        workers.Run(16, [&](int) { jobs.fetch_add(1); });
        EXPECT_EQ(jobs.load(), 16);
        release = true;
        // Many more than threads, some still queued when the pool is destroyed: each runs once.
        for (int i = 0; i < 50; ++i)
            workers.Post([&] { ran.fetch_add(1); });
    }
    EXPECT_EQ(ran.load(), 51);
    TileWorkers none(0);
    EXPECT_FALSE(none.Post([&] { ran.fetch_add(1); }));
    EXPECT_EQ(ran.load(), 51);
}

TEST(PixelWork, TintLoopsMatchThePlainLoopExactly)
{
    // Rows of every alpha with colours up to it, of random words (colour bytes above alpha included, as
    // foreign data may hold) and of opaque colours; a width that leaves tails of three pixels.
    platform::Surface source(67, 61);
    std::mt19937 random(7);
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x)
        {
            const uint32_t i = static_cast<uint32_t>(y * source.Width() + x);
            // Keeps each colour at or below alpha, as premultiplied data requires. At x = 50 in
            // row 0, a = 50 and c = 1850 % 51 = 14, so red is 14, green 42 and blue 36.
            const uint32_t a = i & 0xFF, c = (i * 37) % (a + 1);
            source.Row(y)[x] = y % 3 == 0   ? (a << 24) | (c << 16) | (((c * 3) % (a + 1)) << 8) | (a - c)
                               : y % 3 == 1 ? random()
                                            : 0xFF000000u | (random() & 0xFFFFFFu);
        }
    source.MarkDirty();
    struct Case
    {
        const char* Name;
        platform::pixels::Tint Tint;
    };
    const Case cases[] = {
        {"identity", {}},
        {"colour", {{0.9f, 0.5f, 1.0f, 1.0f}, {0, 0, 0}}},
        {"offset clamps high", {{1, 1, 1, 1}, {200.0f, 51.0f, 0.4f}}},
        {"offset clamps low", {{1, 1, 1, 1}, {-300.0f, -25.5f, -0.6f}}},
        {"multiply above one", {{2.0f, 1.7f, 3.0f, 1.0f}, {10.0f, -10.0f, 0}}},
        {"half alpha", {{0.8f, 0.9f, 1.0f, 0.5f}, {25.5f, 0, -51.0f}}},
        {"alpha zero", {{1, 1, 1, 0.0f}, {100.0f, 100.0f, 100.0f}}},
        {"alpha above one", {{1, 1, 1, 1.5f}, {0, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        platform::Surface plain(67, 61);
        platform::pixels::ApplyTint(source, plain, c.Tint, platform::pixels::TintLoop::OnePixelAtATime);
        for (auto loop : {platform::pixels::TintLoop::Best, platform::pixels::TintLoop::Sse2})
        {
            platform::Surface fast(67, 61);
            platform::pixels::ApplyTint(source, fast, c.Tint, loop);
            // Differences are counted rather than expected one by one, so a broken loop reports
            // one number per case instead of thousands of failures.
            int different = 0;
            for (int y = 0; y < 61; ++y)
                for (int x = 0; x < 67; ++x)
                    different += fast.Row(y)[x] != plain.Row(y)[x];
            EXPECT_EQ(different, 0) << c.Name
                                    << (loop == platform::pixels::TintLoop::Best ? " best" : " SSE2");
        }
    }
    // In place, as the header allows.
    platform::Surface copy = source.Clone(), plain(67, 61);
    // Source and destination are the same surface here, hence the clone: the reference below still
    // needs the untouched source. Index 5 is "half alpha", which combines scaled alpha with
    // offsets in both directions; reordering the table changes what this checks.
    platform::pixels::ApplyTint(copy, copy, cases[5].Tint);
    platform::pixels::ApplyTint(source, plain, cases[5].Tint, platform::pixels::TintLoop::OnePixelAtATime);
    // Compares only the 67 visible pixels of a row, not any padding up to the stride.
    for (int y = 0; y < 61; ++y)
        EXPECT_EQ(std::memcmp(copy.Row(y), plain.Row(y), 67 * 4), 0) << "row " << y;
}
