// Render benchmarks, reported next to their baselines in the same run:
//   the photo-like scene through the renderer (pre-scaled copies + bilinear, banded threads and one
//   thread) against a plain copy of the frame and against cairo drawing the same sprites straight
//   from their originals with BILINEAR and with GOOD; PSNR against the GOOD frame says "quality";
//   PNG encoding of a share-sized frame with several level / filter choices against libpng's
//   defaults; BC1 of a 256 x 512 thumbnail against stb_dxt's own block loop, its PSNR against libsquish's;
//   the share pipeline.

#include "PhotoScene.h"
#include "platform/render/Bc1.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/PixelConvert.h"
#include "platform/render/PixelReadback.h"
#include "platform/render/PngCodec.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScaledSpriteCache.h"
#include "platform/render/SpriteDrawer.h"
#include "platform/render/SpriteRaster.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TileWorkers.h"
#include "platform/scene/Engine.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <emmintrin.h>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <numeric>
#include <random>
#include <squish.h>
#include <stb_dxt.h>
#include <string>

using namespace platform;
using namespace photo_scene;

namespace
{

PhotoScene& Scene()
{
    static PhotoScene* scene = new PhotoScene();
    return *scene;
}

// The same sprites straight from their originals, with one cairo filter: the baseline.
void DrawDirect(const Surface& target, cairo_filter_t filter, int mode = 1)
{
    PhotoScene& scene = Scene();
    cairo_t* cr = cairo_create(target.Get());
    cairo_set_source_rgb(cr, 0.9, 0.88, 0.8);
    cairo_paint(cr);
    std::vector<SpriteDrawer*> live(SpriteDrawer::Live().begin(), SpriteDrawer::Live().end());
    std::sort(live.begin(), live.end(),
              [](auto* a, auto* b) { return a->SortingOrder() < b->SortingOrder(); });
    const glm::mat4 view = scene.View->WorldToCamera();
    for (SpriteDrawer* renderer : live)
    {
        const Sprite& sprite = *renderer->GetSprite();
        const glm::mat4 vm = view * renderer->GetTransform().LocalToWorld();
        const double k = 1.0, cx = FrameSize * 0.5, cy = FrameSize * 0.5;
        cairo_matrix_t object, local, full;
        cairo_matrix_init(&object, k * vm[0][0], -k * vm[0][1], k * vm[1][0], -k * vm[1][1],
                          cx + k * vm[3][0], cy - k * vm[3][1]);
        const double flip = renderer->FlipX() ? -1 : 1, w = sprite.PixelRect().Width,
                     h = sprite.PixelRect().Height;
        cairo_matrix_init(&local, flip, 0, 0, -1, -flip * sprite.Pivot().x, h - sprite.Pivot().y);
        cairo_matrix_multiply(&full, &local, &object);
        cairo_set_matrix(cr, &full);
        cairo_set_source_surface(cr, sprite.GetTexture()->Pixels().Get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), filter);
        cairo_pattern_set_extend(cairo_get_source(cr), mode == 0 ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
        if (mode == 1)
            cairo_paint(cr);
        else
        {
            cairo_rectangle(cr, 0, 0, w, h);
            cairo_fill(cr);
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(target.Get());
}

double Psnr(const Surface& a, const Surface& b)
{
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            for (int s = 0; s < 24; s += 8)
            {
                const double d = double((a.Row(y)[x] >> s) & 0xFF) - double((b.Row(y)[x] >> s) & 0xFF);
                sum += d * d;
            }
    const double mse = sum / (3.0 * a.Width() * a.Height());
    return mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99.0;
}

const Surface& GoodFrame()
{
    static Surface good = []
    {
        Surface frame(FrameSize, FrameSize);
        DrawDirect(frame, CAIRO_FILTER_GOOD);
        return frame;
    }();
    return good;
}

void BM_Photo_FrameCopy(benchmark::State& state)
{
    Surface a(FrameSize, FrameSize), b(FrameSize, FrameSize);
    for (auto _ : state)
    {
        std::memcpy(b.Data(), a.Data(), a.ByteSize());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Photo_FrameCopy)->Unit(benchmark::kMillisecond);

void BM_Photo_Renderer(benchmark::State& state)
{
    PhotoScene& scene = Scene();
    scene.TheRenderer.SetTileThreads(static_cast<int>(state.range(0)));
    scene.View->Render(); // makes the pre-scaled copies once
    for (auto _ : state)
        scene.View->Render();
    state.counters["psnr_vs_good_dB"] = Psnr(scene.Target->Pixels(), GoodFrame());
    state.counters["threads"] = scene.TheRenderer.TileThreads() + 1;
    state.counters["cache_MB"] = ScaledSpriteCache::Instance().Bytes() / 1048576.0;
}
// Threads besides the frame thread: none, the old fixed 7, and the default sized from the cores.
BENCHMARK(BM_Photo_Renderer)->Arg(0)->Arg(7)->Arg(-1)->Unit(benchmark::kMillisecond);

// The floor of the photo frame on a CPU: the same pixels the renderer draws, blended source-over with
// SSE2 from its pre-scaled copies without any transform, filter or edge (each sprite as an upright
// rectangle of the area it covers), after the same clear, in the same bands on the same number of
// threads. Arg as BM_Photo_Renderer.
void BlendOver(uint32_t* dst, const uint32_t* src, int count)
{
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), round = _mm_set1_epi16(128);
    int x = 0;
    for (; x + 4 <= count; x += 4)
    {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        // dst = src + dst * (255 - src.a) / 255, on 16-bit lanes.
        __m128i alpha = _mm_srli_epi32(s, 24);
        alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
        auto half = [&](__m128i dHalf, __m128i aHalf)
        {
            const __m128i inv = _mm_sub_epi16(full, _mm_shufflelo_epi16(_mm_shufflehi_epi16(aHalf, 0), 0));
            __m128i t = _mm_add_epi16(_mm_mullo_epi16(dHalf, inv), round);
            return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        };
        const __m128i lo = half(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(alpha, alpha));
        const __m128i hi = half(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(alpha, alpha));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_add_epi8(s, _mm_packus_epi16(lo, hi)));
    }
    for (; x < count; ++x)
    {
        const uint32_t s = src[x], d = dst[x], inv = 255 - (s >> 24);
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
        {
            const uint32_t t = ((d >> shift) & 0xFF) * inv + 128;
            out |= (((s >> shift) & 0xFF) + ((t + (t >> 8)) >> 8)) << shift;
        }
        dst[x] = out;
    }
}

// What the plain blend draws: each live sprite's pre-scaled copy as an upright rectangle of the area
// it covers, in drawing order, and how many frame pixels those rectangles cover.
struct PlainPiece
{
    Surface Source;
    int X, Y, Width, Height;
};

std::vector<PlainPiece> PlainPieces(PhotoScene& scene, double& drawn)
{
    std::vector<PlainPiece> pieces;
    std::vector<SpriteDrawer*> live(SpriteDrawer::Live().begin(), SpriteDrawer::Live().end());
    std::sort(live.begin(), live.end(),
              [](auto* a, auto* b) { return a->SortingOrder() < b->SortingOrder(); });
    const glm::mat4 view = scene.View->WorldToCamera();
    drawn = 0;
    for (SpriteDrawer* renderer : live)
    {
        const Sprite& sprite = *renderer->GetSprite();
        const glm::mat4 vm = view * renderer->GetTransform().LocalToWorld();
        const double sx = std::hypot(vm[0][0], vm[0][1]), sy = std::hypot(vm[1][0], vm[1][1]);
        const auto texture = sprite.GetTexture();
        // The copies the renderer draws from.
        const double finer = Renderer::Settings{}.CopyStepsFiner;
        const auto copy = ScaledSpriteCache::Instance().Get(
            *texture, {0, 0, texture->Width(), texture->Height()}, Renderer::CopyStep(sx, finer),
            Renderer::CopyStep(sy, finer), pixels::Tint{});
        const int w = std::min(copy.Pixels.Width(), static_cast<int>(std::lround(texture->Width() * sx)));
        const int h = std::min(copy.Pixels.Height(), static_cast<int>(std::lround(texture->Height() * sy)));
        const int x = static_cast<int>(std::lround(FrameSize * 0.5 + vm[3][0] - w * 0.5));
        const int y = static_cast<int>(std::lround(FrameSize * 0.5 - vm[3][1] - h * 0.5));
        pieces.push_back({copy.Pixels, x, y, w, h});
        const int visibleW = std::max(0, std::min(FrameSize, x + w) - std::max(0, x));
        const int visibleH = std::max(0, std::min(FrameSize, y + h) - std::max(0, y));
        drawn += double(visibleW) * visibleH;
    }
    return pieces;
}

// The clear and the pieces, in the renderer's bands on `pool` and the calling thread.
void PlainBlendFrame(TileWorkers& pool, const std::vector<PlainPiece>& pieces, const Surface& frame)
{
    const int bands = pool.ThreadCount() == 0 ? 1 : std::min(FrameSize / 16, (pool.ThreadCount() + 1) * 6);
    const uint32_t clear = PremultipliedPixel(230, 224, 204, 255);
    const std::function<void(int)> band = [&](int index)
    {
        const int y0 = FrameSize * index / bands, y1 = FrameSize * (index + 1) / bands;
        for (int y = y0; y < y1; ++y)
            std::fill(frame.Row(y), frame.Row(y) + FrameSize, clear);
        for (const PlainPiece& piece : pieces)
        {
            const int x0 = std::max(0, piece.X), x1 = std::min(FrameSize, piece.X + piece.Width);
            for (int y = std::max(y0, piece.Y); y < std::min(y1, piece.Y + piece.Height); ++y)
                if (x1 > x0)
                    BlendOver(frame.Row(y) + x0, piece.Source.Row(y - piece.Y) + (x0 - piece.X), x1 - x0);
        }
    };
    pool.Run(bands, band);
}

void BM_Photo_PlainBlend(benchmark::State& state)
{
    PhotoScene& scene = Scene();
    scene.TheRenderer.SetTileThreads(static_cast<int>(state.range(0)));
    scene.View->Render(); // the pre-scaled copies
    double drawn = 0;
    const std::vector<PlainPiece> pieces = PlainPieces(scene, drawn);
    Surface frame(FrameSize, FrameSize);
    TileWorkers pool(scene.TheRenderer.TileThreads());
    for (auto _ : state)
    {
        PlainBlendFrame(pool, pieces, frame);
        benchmark::ClobberMemory();
    }
    state.counters["drawn_Mpx"] = drawn / 1e6;
    state.counters["threads"] = pool.ThreadCount() + 1;
}
BENCHMARK(BM_Photo_PlainBlend)->Arg(0)->Arg(7)->Arg(-1)->Unit(benchmark::kMillisecond);

// The photo with its first N figures (7, 14, 28) on all threads: the renderer and the plain blend of
// the same sprites, timed back to back in every iteration (medians), so that the cost per pixel drawn
// can be compared across sizes and against its floor in the same run.
void BM_Photo_PerDrawnPixel(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    PhotoScene& scene = Scene();
    const size_t figures = static_cast<size_t>(state.range(0));
    for (size_t f = figures; f < scene.FigureLayers.size(); ++f)
        for (SceneObject* layer : scene.FigureLayers[f])
            layer->SetActive(false);
    scene.TheRenderer.SetTileThreads(-1);
    scene.View->Render();
    double drawn = 0;
    const std::vector<PlainPiece> pieces = PlainPieces(scene, drawn);
    Surface frame(FrameSize, FrameSize);
    TileWorkers pool(scene.TheRenderer.TileThreads());
    std::vector<double> rendered, plain;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        scene.View->Render();
        const auto t1 = Clock::now();
        PlainBlendFrame(pool, pieces, frame);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        rendered.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        plain.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    for (auto& layers : scene.FigureLayers)
        for (SceneObject* layer : layers)
            layer->SetActive(true);
    auto median = [](std::vector<double>& v)
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double renderMs = median(rendered), plainMs = median(plain);
    state.counters["renderer_ms"] = renderMs;
    state.counters["plain_ms"] = plainMs;
    state.counters["ratio"] = renderMs / plainMs;
    state.counters["drawn_Mpx"] = drawn / 1e6;
    state.counters["renderer_ns_per_px"] = renderMs * 1e6 / drawn;
    state.counters["plain_ns_per_px"] = plainMs * 1e6 / drawn;
}
BENCHMARK(BM_Photo_PerDrawnPixel)->Arg(7)->Arg(14)->Arg(28)->Unit(benchmark::kMillisecond);

// The cost of sharper copies: the photo drawn from copies half an octave finer than its scale (the
// renderer's default) and from copies next to the scale (as before), back to back in every iteration
// (medians), with each one's PSNR against cairo's GOOD filter on the originals. Arg: threads besides
// the frame thread, as BM_Photo_Renderer.
void BM_Photo_Quality(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    PhotoScene& scene = Scene();
    scene.TheRenderer.SetTileThreads(static_cast<int>(state.range(0)));
    const double finer = Renderer::Settings{}.CopyStepsFiner;
    auto render = [&](double steps)
    {
        scene.TheRenderer.SetCopyStepsFiner(steps);
        const auto t0 = Clock::now();
        scene.View->Render();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    // PAPERDOLL_BENCH_FRAMES_OUT names a folder for the three frames compared, to look at.
    const char* frames = std::getenv("PAPERDOLL_BENCH_FRAMES_OUT");
    auto keep = [&](const Surface& frame, const char* name)
    {
        if (!frames)
            return;
        cairo_surface_write_to_png(frame.Get(), (std::string(frames) + "/" + name).c_str());
        // A part of it three times as large, where the stripes show the filter.
        Surface zoom(480, 480);
        cairo_t* cr = cairo_create(zoom.Get());
        cairo_scale(cr, 3, 3);
        cairo_set_source_surface(cr, frame.Get(), -560, -560);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_write_to_png(zoom.Get(), (std::string(frames) + "/zoom-" + name).c_str());
    };
    render(0);
    const double nextDb = Psnr(scene.Target->Pixels(), GoodFrame());
    keep(scene.Target->Pixels(), "photo-copies-next-to-scale.png");
    render(finer);
    const double finerDb = Psnr(scene.Target->Pixels(), GoodFrame());
    keep(scene.Target->Pixels(), "photo-copies-finer.png");
    keep(GoodFrame(), "photo-cairo-good.png");
    std::vector<double> finerMs, nextMs;
    for (auto _ : state)
    {
        nextMs.push_back(render(0));
        finerMs.push_back(render(finer));
    }
    scene.TheRenderer.SetCopyStepsFiner(finer);
    std::sort(finerMs.begin(), finerMs.end());
    std::sort(nextMs.begin(), nextMs.end());
    state.counters["finer_ms"] = finerMs[finerMs.size() / 2];
    state.counters["next_ms"] = nextMs[nextMs.size() / 2];
    state.counters["finer_dB"] = finerDb;
    state.counters["next_dB"] = nextDb;
}
BENCHMARK(BM_Photo_Quality)->Arg(0)->Arg(-1)->Unit(benchmark::kMillisecond);

// The honest floor of the photo frame: the plain blend limited, row by row, to the texels of each
// copy that are not fully transparent (the renderer's outline clip skips the rest too), timed back to
// back with the renderer in every iteration (medians). Arg: threads besides the frame thread.
struct VisibleSpan
{
    int First, Last; // texels of a copy's row with alpha, end exclusive; First == Last: none
};

void BM_Photo_AgainstVisibleBlend(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    PhotoScene& scene = Scene();
    scene.TheRenderer.SetTileThreads(static_cast<int>(state.range(0)));
    scene.View->Render();
    double covered = 0;
    const std::vector<PlainPiece> pieces = PlainPieces(scene, covered);
    // Each piece's visible span per row of the area it covers, and how many frame pixels they hold.
    std::vector<std::vector<VisibleSpan>> spans;
    double visible = 0;
    for (const PlainPiece& piece : pieces)
    {
        spans.emplace_back();
        for (int y = 0; y < piece.Height; ++y)
        {
            const uint32_t* row = piece.Source.Row(y);
            int first = 0, last = piece.Width;
            while (first < last && (row[first] >> 24) == 0)
                ++first;
            while (last > first && (row[last - 1] >> 24) == 0)
                --last;
            spans.back().push_back({first, last});
            const int frameY = piece.Y + y;
            if (frameY >= 0 && frameY < FrameSize)
                visible += std::max(0, std::min(FrameSize, piece.X + last) - std::max(0, piece.X + first));
        }
    }
    Surface frame(FrameSize, FrameSize);
    TileWorkers pool(scene.TheRenderer.TileThreads());
    const int bands = pool.ThreadCount() == 0 ? 1 : std::min(FrameSize / 16, (pool.ThreadCount() + 1) * 6);
    const uint32_t clear = PremultipliedPixel(230, 224, 204, 255);
    const std::function<void(int)> band = [&](int index)
    {
        const int y0 = FrameSize * index / bands, y1 = FrameSize * (index + 1) / bands;
        for (int y = y0; y < y1; ++y)
            std::fill(frame.Row(y), frame.Row(y) + FrameSize, clear);
        for (size_t p = 0; p < pieces.size(); ++p)
        {
            const PlainPiece& piece = pieces[p];
            for (int y = std::max(y0, piece.Y); y < std::min(y1, piece.Y + piece.Height); ++y)
            {
                const VisibleSpan span = spans[p][static_cast<size_t>(y - piece.Y)];
                const int x0 = std::max(0, piece.X + span.First),
                          x1 = std::min(FrameSize, piece.X + span.Last);
                if (x1 > x0)
                    BlendOver(frame.Row(y) + x0, piece.Source.Row(y - piece.Y) + (x0 - piece.X), x1 - x0);
            }
        }
    };
    std::vector<double> rendered, blended;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        scene.View->Render();
        const auto t1 = Clock::now();
        pool.Run(bands, band);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        rendered.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        blended.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    std::sort(rendered.begin(), rendered.end());
    std::sort(blended.begin(), blended.end());
    state.counters["renderer_ms"] = rendered[rendered.size() / 2];
    state.counters["visible_ms"] = blended[blended.size() / 2];
    state.counters["covered_Mpx"] = covered / 1e6;
    state.counters["visible_Mpx"] = visible / 1e6;
    state.counters["threads"] = pool.ThreadCount() + 1;
}
BENCHMARK(BM_Photo_AgainstVisibleBlend)->Arg(0)->Arg(-1)->Unit(benchmark::kMillisecond);

// The photo's draw list for another renderer (bench/skia): with PAPERDOLL_DRAW_LIST_OUT naming a
// folder, its art as PNG files and draw-list.json there: the frame's size and clear colour, and per
// sprite in drawing order its art and the matrix from the art's pixels to the frame's (cairo's
// xx yx xy yy x0 y0), the same sprites DrawDirect draws. Registered only then.
void BM_Photo_ExportDrawList(benchmark::State& state, std::string folder)
{
    PhotoScene& scene = Scene();
    std::vector<SpriteDrawer*> live(SpriteDrawer::Live().begin(), SpriteDrawer::Live().end());
    std::sort(live.begin(), live.end(),
              [](auto* a, auto* b) { return a->SortingOrder() < b->SortingOrder(); });
    std::vector<const Texture*> art;
    std::string draws;
    const glm::mat4 view = scene.View->WorldToCamera();
    for (SpriteDrawer* renderer : live)
    {
        const Sprite& sprite = *renderer->GetSprite();
        const Texture* texture = sprite.GetTexture().get();
        const auto found = std::find(art.begin(), art.end(), texture);
        const size_t index = static_cast<size_t>(found - art.begin());
        if (found == art.end())
            art.push_back(texture);
        const glm::mat4 vm = view * renderer->GetTransform().LocalToWorld();
        cairo_matrix_t object, local, full;
        cairo_matrix_init(&object, vm[0][0], -vm[0][1], vm[1][0], -vm[1][1], FrameSize * 0.5 + vm[3][0],
                          FrameSize * 0.5 - vm[3][1]);
        const double flip = renderer->FlipX() ? -1 : 1, h = sprite.PixelRect().Height;
        cairo_matrix_init(&local, flip, 0, 0, -1, -flip * sprite.Pivot().x, h - sprite.Pivot().y);
        cairo_matrix_multiply(&full, &local, &object);
        char line[256];
        std::snprintf(line, sizeof line,
                      "%s\n  {\"art\": %zu, \"matrix\": [%.9g, %.9g, %.9g, %.9g, %.9g, %.9g]}",
                      draws.empty() ? "" : ",", index, full.xx, full.yx, full.xy, full.yy, full.x0, full.y0);
        draws += line;
    }
    std::string arts;
    for (size_t i = 0; i < art.size(); ++i)
    {
        const std::string name = "art-" + std::to_string(i) + ".png";
        cairo_surface_write_to_png(art[i]->Pixels().Get(), (folder + "/" + name).c_str());
        arts += (i ? ", \"" : "\"") + name + "\"";
    }
    std::FILE* out = std::fopen((folder + "/draw-list.json").c_str(), "w");
    if (!out)
    {
        state.SkipWithError("cannot write draw-list.json");
        return;
    }
    std::fprintf(
        out,
        "{\"width\": %d, \"height\": %d, \"clear\": [230, 224, 204], \"art\": [%s],\n\"draws\": [%s\n]}\n",
        FrameSize, FrameSize, arts.c_str(), draws.c_str());
    std::fclose(out);
    for (auto _ : state)
    {
    }
    state.counters["draws"] = static_cast<double>(live.size());
}
[[maybe_unused]] const bool g_ExportRegistered = []
{
    if (const char* folder = std::getenv("PAPERDOLL_DRAW_LIST_OUT"))
        benchmark::RegisterBenchmark("BM_Photo_ExportDrawList", BM_Photo_ExportDrawList, std::string(folder))
            ->Iterations(1);
    return true;
}();

void BM_Photo_CairoBilinear(benchmark::State& state)
{
    Scene();
    Surface frame(FrameSize, FrameSize);
    for (auto _ : state)
        DrawDirect(frame, CAIRO_FILTER_BILINEAR, static_cast<int>(state.range(0)));
    state.counters["psnr_vs_good_dB"] = Psnr(frame, GoodFrame());
}
BENCHMARK(BM_Photo_CairoBilinear)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Photo_CairoGood(benchmark::State& state)
{
    Scene();
    Surface frame(FrameSize, FrameSize);
    for (auto _ : state)
        DrawDirect(frame, CAIRO_FILTER_GOOD);
}
BENCHMARK(BM_Photo_CairoGood)->Unit(benchmark::kMillisecond)->Iterations(2);

// A gesture over a full photo at 1280 x 1280 (8 avatars of 15 layers and 20 one-piece items): 60
// frames through the frame loop's pass while one avatar is dragged across, or pinched from its size
// to twice it (four steps of pre-scaled copies), each frame drawn in full. The baseline, in the same
// run, is the static frame of the same photo. Each iteration starts with a cold cache filled by
// untimed frames, so every pinch crosses steps that are not cached yet.
// Args: 0 drag / 1 pinch; 1 copies made on the worker / 0 on the frame thread (as before).
void BM_Photo_Gesture(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    PhotoScene& scene = Scene();
    const bool pinch = state.range(0) == 1;
    ScaledSpriteCache& cache = ScaledSpriteCache::Instance();
    scene.TheRenderer.SetTileThreads(-1);
    cache.SetBackgroundResample(state.range(1) == 1);
    scene.TheRenderer.SetSkipUnchangedFrames(false);
    for (size_t f = 8; f < scene.FigureLayers.size(); ++f)
        for (size_t l = 1; l < scene.FigureLayers[f].size(); ++l)
            scene.FigureLayers[f][l]->SetActive(false);
    scene.View->SetEnabled(true);
    SetTints(scene, true);
    Transform& figure = *scene.FigureRoots[3];
    const glm::vec3 position = figure.Position(), scale = figure.LocalScale();
    auto frame = [&]
    {
        const auto t0 = Clock::now();
        MainThreadQueue::Instance().Drain(); // as the engine does at the start of a frame
        scene.TheRenderer.RenderFrame();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };

    cache.Clear();
    frame();
    std::vector<double> still;
    for (int i = 0; i < 30; ++i)
        still.push_back(frame());
    std::sort(still.begin(), still.end());
    const double staticMs = still[still.size() / 2];

    double worst = 0, sum = 0;
    size_t frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        figure.SetPosition(position);
        figure.SetLocalScale(scale);
        cache.FinishBackgroundWork();
        cache.Clear();
        // The fill: a frame drawn from stand-ins, its copies made, and the frame that shows them.
        frame();
        cache.FinishBackgroundWork();
        frame();
        state.ResumeTiming();
        for (int i = 0; i < 60; ++i)
        {
            const float t = static_cast<float>(i + 1) / 60.0f;
            if (pinch)
                figure.SetLocalScale(scale * std::exp2(t));
            else
                figure.SetPosition(position + glm::vec3(t * 500.0f, t * -300.0f, 0));
            const double ms = frame();
            worst = std::max(worst, ms);
            sum += ms;
            ++frames;
        }
    }
    cache.FinishBackgroundWork();
    figure.SetPosition(position);
    figure.SetLocalScale(scale);
    scene.View->SetEnabled(false);
    for (auto& layers : scene.FigureLayers)
        for (SceneObject* layer : layers)
            layer->SetActive(true);
    scene.TheRenderer.SetSkipUnchangedFrames(true);
    cache.SetBackgroundResample(true);
    SetTints(scene, false);
    state.counters["static_ms"] = staticMs;
    state.counters["worst_ms"] = worst;
    state.counters["mean_ms"] = sum / static_cast<double>(frames);
    state.counters["mean_over_static"] = sum / static_cast<double>(frames) / staticMs;
    state.counters["stand_ins"] = static_cast<double>(cache.GetStats().StandIns);
}
BENCHMARK(BM_Photo_Gesture)
    ->ArgNames({"pinch", "worker"})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The first frame of the photo after a scene change: every pre-scaled copy missing (a cold cache), the
// frame drawn through the frame loop's pass, and the static frame of the same photo as the baseline.
// Args: 0 a window's frame loop (stand-ins only for a change of scale; copies no sprite has yet are
// made side by side on the tile workers while the frame waits); 1 the same with the background off
// (headless, explicit renders); 2 the copies made one after another on the frame thread first, as
// the frame loop used to.
void BM_Photo_FirstFrame(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    PhotoScene& scene = Scene();
    ScaledSpriteCache& cache = ScaledSpriteCache::Instance();
    const int mode = static_cast<int>(state.range(0));
    scene.TheRenderer.SetTileThreads(-1);
    scene.TheRenderer.SetSkipUnchangedFrames(false);
    cache.SetBackgroundResample(mode == 0);
    scene.View->SetEnabled(true);
    auto frame = [&]
    {
        MainThreadQueue::Instance().Drain(); // as the engine does at the start of a frame
        scene.TheRenderer.RenderFrame();
    };
    frame();
    cache.FinishBackgroundWork();
    std::vector<double> still;
    for (int i = 0; i < 20; ++i)
    {
        const auto t0 = Clock::now();
        frame();
        still.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(still.begin(), still.end());
    std::vector<double> first;
    for (auto _ : state)
    {
        state.PauseTiming();
        cache.FinishBackgroundWork();
        cache.Clear();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        if (mode == 2)
        {
            double drawn = 0;
            PlainPieces(scene, drawn); // every copy, made on the spot in drawing order
        }
        frame();
        first.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    // PAPERDOLL_BENCH_FRAMES_OUT: the first frame of the window's kind (stand-ins) and the one after
    // its copies have come, to look at.
    if (const char* frames = std::getenv("PAPERDOLL_BENCH_FRAMES_OUT"); frames && mode == 0)
    {
        const std::string folder = frames;
        cairo_surface_write_to_png(scene.Target->Pixels().Get(),
                                   (folder + "/photo-first-frame-cold.png").c_str());
        cache.FinishBackgroundWork();
        frame();
        cairo_surface_write_to_png(scene.Target->Pixels().Get(),
                                   (folder + "/photo-first-frame-settled.png").c_str());
    }
    cache.FinishBackgroundWork();
    scene.View->SetEnabled(false);
    scene.TheRenderer.SetSkipUnchangedFrames(true);
    cache.SetBackgroundResample(true);
    std::sort(first.begin(), first.end());
    state.counters["static_ms"] = still[still.size() / 2];
    state.counters["first_ms"] = first[first.size() / 2];
    state.counters["copies"] = static_cast<double>(cache.Count());
}
BENCHMARK(BM_Photo_FirstFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(9);

// The dress screen's frame at 1080 x 1920: a full-screen background and one figure of 16 layers
// magnified about 1.4 times, as a phone in the normal layout shows it (budget 8 ms).
void BM_DressFrame(benchmark::State& state)
{
    PhotoScene& scene = Scene(); // keeps the one engine and renderer of this program
    std::vector<SceneObject*> hidden;
    for (SpriteDrawer* renderer : std::vector<SpriteDrawer*>(SpriteDrawer::Live()))
    {
        hidden.push_back(&renderer->GetSceneObject());
        renderer->GetSceneObject().SetActive(false);
    }
    auto target = std::make_shared<RenderTexture>(1080, 1920);
    scene.View->SetTargetTexture(target);
    scene.View->SetOrthographicSize(960);
    SceneObject& root = SceneObject::Create("Dress");
    SceneObject& back = SceneObject::Create("Background", &root.GetTransform());
    auto& background = back.AddComponent<SpriteDrawer>();
    background.SetSprite(Sprite::Create(LayerArt(99), 1.0f));
    back.GetTransform().SetLocalScale({3.6f, 3.2f, 1});
    for (int l = 0; l < 16; ++l)
    {
        SceneObject& layer = SceneObject::Create("Layer", &root.GetTransform());
        auto& renderer = layer.AddComponent<SpriteDrawer>();
        renderer.SetSprite(Sprite::Create(LayerArt(l), 1.0f));
        renderer.SetSortingOrder(l + 1);
        layer.GetTransform().SetLocalScale(glm::vec3(1.4f));
    }
    scene.View->Render();
    for (auto _ : state)
        scene.View->Render();
    SceneObject::Destroy(root);
    scene.View->SetTargetTexture(scene.Target);
    scene.View->SetOrthographicSize(FrameSize * 0.5f);
    for (SceneObject* object : hidden)
        object->SetActive(true);
}
BENCHMARK(BM_DressFrame)->Unit(benchmark::kMillisecond);

// One 150 x 300 opaque sprite rotated 20 degrees at scale 0.95: the span loop against cairo.
void BM_Sprite_SpanLoop(benchmark::State& state)
{
    Surface source(150, 300), target(512, 512);
    source.Fill(200, 120, 80, 255);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, 256, 256);
    cairo_matrix_rotate(&m, 0.35);
    cairo_matrix_scale(&m, 0.95, 0.95);
    cairo_matrix_translate(&m, -75, -150);
    const bool useCairo = state.range(0) != 0;
    for (auto _ : state)
    {
        if (useCairo)
        {
            cairo_t* cr = cairo_create(target.Get());
            cairo_set_matrix(cr, &m);
            cairo_set_source_surface(cr, source.Get(), 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
            cairo_paint(cr);
            cairo_destroy(cr);
        }
        else
            raster::DrawImage(target, {0, 0, 512, 512}, source, 0, 0, 150, 300, m, 1.0);
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_px"] =
        benchmark::Counter(150.0 * 300 * 0.95 * 0.95,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Sprite_SpanLoop)->Arg(0)->Arg(1);

// The default material's tint of a 512 x 512 sprite of layer art (clear surroundings, soft edges),
// budget 0.3 ms. Arg: 0 ApplyTint, 1 the one-pixel-at-a-time loop it must match, 2 memcpy of the
// same bytes (the floor), 4 the SSE2 loop; 3 and 5: ApplyTint and the one-pixel loop on an opaque
// sprite (no clear pixels to skip).
void BM_Tint512(benchmark::State& state)
{
    Surface source(512, 512);
    {
        const auto art = LayerArt(5);
        cairo_t* cr = cairo_create(source.Get());
        cairo_scale(cr, 512.0 / 300.0, 512.0 / 600.0);
        cairo_set_source_surface(cr, art->Pixels().Get(), 0, 0);
        cairo_paint(cr);
        if (state.range(0) == 3 || state.range(0) == 5)
        {
            cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
            cairo_set_source_rgb(cr, 0.3, 0.6, 0.2);
            cairo_paint(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(source.Get());
    }
    Surface out(512, 512);
    pixels::Tint tint;
    tint.Multiply[0] = 0.95f;
    tint.Multiply[1] = 0.8f;
    tint.Multiply[2] = 0.7f;
    tint.Add[0] = 20.0f;
    tint.Add[2] = -10.0f;
    for (auto _ : state)
    {
        switch (state.range(0))
        {
        case 1:
        case 5:
            pixels::ApplyTint(source, out, tint, pixels::TintLoop::OnePixelAtATime);
            break;
        case 2:
            std::memcpy(out.Data(), source.Data(), source.ByteSize());
            break;
        case 4:
            pixels::ApplyTint(source, out, tint, pixels::TintLoop::Sse2);
            break;
        default:
            pixels::ApplyTint(source, out, tint);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Tint512)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// A share-sized frame of the photo scene: what PNG encoding meets in practice.
std::shared_ptr<Texture2D> ShareImage()
{
    static std::shared_ptr<Texture2D> image = []
    {
        PhotoScene& scene = Scene();
        scene.View->Render();
        auto texture = std::make_shared<Texture2D>(640, 895, TextureFormat::RGBA32);
        RenderTexture small(640, 895);
        Graphics::Blit(*scene.Target, small);
        auto target = std::shared_ptr<RenderTexture>(&small, [](RenderTexture*) {});
        RenderTexture::SetActive(target);
        texture->ReadPixels({0, 0, 640, 895}, 0, 0);
        RenderTexture::SetActive(nullptr);
        texture->Apply();
        return texture;
    }();
    return image;
}

// The share frame as opaque RGB rows, bottom first (what a capture of an opaque scene gives).
const std::vector<uint8_t>& ShareRgb()
{
    static const std::vector<uint8_t> rgb = []
    {
        const auto image = ShareImage();
        std::vector<uint8_t> out(640 * 895 * 3);
        pixels::SurfaceToRaw(image->Pixels(), {0, 0, 640, 895}, TextureFormat::RGB24, out.data(), 640 * 3);
        return out;
    }();
    return rgb;
}

// Args: level, filter, zlib strategy, channels.
void BM_Png_Encode(benchmark::State& state)
{
    const auto image = ShareImage();
    png::EncodeOptions options;
    options.Level = static_cast<int>(state.range(0));
    options.RowFilter = static_cast<png::EncodeOptions::Filter>(state.range(1));
    options.Search = static_cast<png::EncodeOptions::Strategy>(state.range(2));
    const bool rgb = state.range(3) == 3;
    const std::vector<uint8_t>& rows = ShareRgb();
    size_t bytes = 0;
    for (auto _ : state)
        bytes = rgb ? png::Encode(rows.data() + 640 * 3 * 894, -640 * 3, 640, 895, 3, options).size()
                    : image->EncodeToPNG(options).size();
    state.counters["KB"] = bytes / 1024.0;
}
// Filters: 0 none, 1 sub, 2 up, 3 paeth, 4 adaptive (libpng's default, with level 6).
// Strategies: 0 default, 1 filtered, 2 Huffman only, 3 RLE.
BENCHMARK(BM_Png_Encode)
    ->Args({6, 4, 0, 4})
    ->Args({3, 0, 0, 4})
    ->Args({3, 0, 0, 3})
    ->Args({1, 0, 0, 3})
    ->Args({1, 1, 3, 3})
    ->Args({1, 2, 3, 3})
    ->Args({1, 0, 3, 3})
    ->Args({1, 1, 2, 3})
    ->Args({1, 4, 3, 3})
    ->Unit(benchmark::kMillisecond);

void BM_Png_EncodeDefaultOptions(benchmark::State& state)
{
    const auto image = ShareImage();
    size_t bytes = 0;
    for (auto _ : state)
        bytes = image->EncodeToPNG().size();
    state.counters["KB"] = bytes / 1024.0;
}
BENCHMARK(BM_Png_EncodeDefaultOptions)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> ThumbnailRgb()
{
    const auto image = ShareImage();
    std::vector<uint8_t> rgb(256 * 512 * 3);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 256; ++x)
        {
            const auto p = image->GetPixel(x * 2, y + 100);
            std::memcpy(&rgb[(static_cast<size_t>(y) * 256 + x) * 3], p.data(), 3);
        }
    return rgb;
}

double Bc1Psnr(const std::vector<uint8_t>& rgb, const std::vector<uint8_t>& blocks)
{
    const std::vector<uint8_t> decoded = bc1::Decompress(blocks, 256, 512);
    double error = 0;
    for (size_t i = 0, n = 256 * 512; i < n; ++i)
        for (int c = 0; c < 3; ++c)
        {
            const double d = double(rgb[i * 3 + c]) - double(decoded[i * 4 + c]);
            error += d * d;
        }
    return 10.0 * std::log10(255.0 * 255.0 / (error / (256.0 * 512.0 * 3.0)));
}

// Arg: 0 normal, 1 refining encoder. PSNR counters: ours, and libsquish's cluster fit (the
// reference) on the same slice.
void BM_Bc1_Thumbnail(benchmark::State& state)
{
    const std::vector<uint8_t> rgb = ThumbnailRgb();
    size_t bytes = 0;
    std::vector<uint8_t> blocks;
    for (auto _ : state)
    {
        Texture2D texture(256, 512, TextureFormat::RGB24);
        texture.LoadRawTextureData(rgb);
        texture.Compress(state.range(0) == 1);
        bytes = texture.GetRawTextureData().size();
        blocks.assign(texture.GetRawTextureData().begin(), texture.GetRawTextureData().end());
    }
    state.counters["KB"] = bytes / 1024.0;
    state.counters["dB"] = Bc1Psnr(rgb, blocks);
    std::vector<uint8_t> rgba(256 * 512 * 4, 255);
    for (size_t i = 0; i < 256 * 512; ++i)
        std::memcpy(&rgba[i * 4], &rgb[i * 3], 3);
    std::vector<uint8_t> squished(
        static_cast<size_t>(squish::GetStorageRequirements(256, 512, squish::kDxt1)));
    squish::CompressImage(rgba.data(), 256, 512, squished.data(), squish::kDxt1 | squish::kColourClusterFit);
    state.counters["squish_cluster_dB"] = Bc1Psnr(rgb, squished);
}
BENCHMARK(BM_Bc1_Thumbnail)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// stb_dxt alone on pre-gathered blocks: the encoder's own speed.
void BM_Bc1_StbBlocksOnly(benchmark::State& state)
{
    std::vector<uint8_t> blocks(8192 * 64, 0);
    const std::vector<uint8_t> rgb = ThumbnailRgb();
    for (int b = 0; b < 8192; ++b)
        for (int t = 0; t < 16; ++t)
        {
            const int x = (b % 64) * 4 + t % 4, y = (b / 64) * 4 + t / 4;
            std::memcpy(&blocks[b * 64 + t * 4], &rgb[(static_cast<size_t>(y) * 256 + x) * 3], 3);
            blocks[b * 64 + t * 4 + 3] = 255;
        }
    std::vector<uint8_t> out(8192 * 8);
    for (auto _ : state)
    {
        for (int b = 0; b < 8192; ++b)
            stb_compress_dxt_block(&out[b * 8], &blocks[b * 64], 0, STB_DXT_NORMAL);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Bc1_StbBlocksOnly)->Unit(benchmark::kMillisecond);

// Share pipeline: render 1280 x 1790 (the photo scene at one pixel per unit), read back (delivered
// next frame), 24-bit capture texture, downscale to 640 x 895 with the bilinear blit, read pixels, PNG.
void BM_SharePipeline(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    PhotoScene& scene = Scene();
    scene.TheRenderer.SetTileThreads(-1);
    auto target = std::make_shared<RenderTexture>(1280, 1790);
    scene.View->SetTargetTexture(target);
    scene.View->SetOrthographicSize(1790 * 0.5f);
    scene.View->Render();
    size_t bytes = 0;
    double phases[5] = {};
    for (auto _ : state)
    {
        auto t0 = Clock::now();
        scene.View->Render();
        auto t1 = Clock::now();
        std::vector<uint8_t> rgb;
        PixelReadback::Request(
            target, [&](PixelReadback::Result& result) { rgb = result.TakeData(); }, TextureFormat::RGB24);
        MainThreadQueue::Instance().Drain();
        auto t2 = Clock::now();
        Texture2D capture(1280, 1790, TextureFormat::RGB24);
        capture.AdoptRawTextureData(std::move(rgb));
        capture.Apply(false, true);
        auto t3 = Clock::now();
        auto small = RenderTexture::GetTemporary(640, 895);
        Graphics::Blit(capture, *small);
        RenderTexture::SetActive(small);
        Texture2D share(640, 895, TextureFormat::RGBA32);
        share.ReadPixels({0, 0, 640, 895}, 0, 0);
        share.Apply();
        RenderTexture::SetActive(nullptr);
        RenderTexture::ReleaseTemporary(small);
        auto t4 = Clock::now();
        bytes = share.EncodeToPNG().size();
        auto t5 = Clock::now();
        const Clock::time_point marks[6] = {t0, t1, t2, t3, t4, t5};
        for (int i = 0; i < 5; ++i)
            phases[i] += std::chrono::duration<double, std::milli>(marks[i + 1] - marks[i]).count();
    }
    scene.View->SetTargetTexture(scene.Target);
    scene.View->SetOrthographicSize(FrameSize * 0.5f);
    const double n = static_cast<double>(state.iterations());
    state.counters["KB"] = bytes / 1024.0;
    state.counters["render_ms"] = phases[0] / n;
    state.counters["readback_ms"] = phases[1] / n;
    state.counters["upload_ms"] = phases[2] / n;
    state.counters["resize_ms"] = phases[3] / n;
    state.counters["png_ms"] = phases[4] / n;
}
BENCHMARK(BM_SharePipeline)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
