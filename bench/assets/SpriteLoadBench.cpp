// Time from a load request to usable sprites: 20 sprites of 512 x 1024 from a cached bundle, with
// one decode worker and with one per hardware thread. Each is printed next to the plain PNG decode
// of the same bytes on the same number of threads in the same run, so the figure shows what the
// service adds (bundle reads, row flip, texture upload, frame-thread hand-off) over the codec.

#include "platform/assets/AssetService.h"
#include "platform/assets/ContentCatalog.h"
#include "platform/render/PngCodec.h"
#include "platform/render/Sprite.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/scene/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <zip.h>

namespace
{
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr int SpriteCount = 20;
constexpr int Width = 512;
constexpr int Height = 1024;

// Figure-like art: a shaded silhouette with fine grain on a transparent canvas, so the PNGs are as
// large and as slow to inflate as the real art, not trivially compressible.
Bytes MakeArt(int seed)
{
    Bytes rgba(size_t(Width) * Height * 4, 0);
    std::uint32_t noise = 2166136261u ^ std::uint32_t(seed);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
        {
            const float dx = (x - Width * 0.5f) / (Width * 0.42f);
            const float dy = (y - Height * 0.5f) / (Height * 0.46f);
            if (dx * dx + dy * dy > 1.0f)
                continue;
            noise = noise * 16777619u ^ std::uint32_t(x * 31 + y);
            std::uint8_t* p = &rgba[(size_t(y) * Width + x) * 4];
            p[0] = std::uint8_t(120 + (x * 100) / Width + (noise & 7));
            p[1] = std::uint8_t(80 + (y * 120) / Height + ((noise >> 3) & 7));
            p[2] = std::uint8_t(60 + seed * 7 + ((noise >> 6) & 7));
            p[3] = 255;
        }
    return platform::png::Encode(rgba.data(), std::ptrdiff_t(Width) * 4, Width, Height, 4);
}

Bytes MakeZip(const std::vector<std::pair<std::string, Bytes>>& files)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    zip_source_keep(memory);
    for (const auto& [name, bytes] : files)
    {
        const auto index =
            zip_file_add(archive, name.c_str(), zip_source_buffer(archive, bytes.data(), bytes.size(), 0),
                         ZIP_FL_OVERWRITE);
        if (name.ends_with(".png")) // already compressed: stored, as the content builder does
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    zip_close(archive);
    zip_source_open(memory);
    zip_source_seek(memory, 0, SEEK_END);
    Bytes out(static_cast<size_t>(zip_source_tell(memory)));
    zip_source_seek(memory, 0, SEEK_SET);
    zip_source_read(memory, out.data(), out.size());
    zip_source_close(memory);
    zip_source_free(memory);
    return out;
}

void WriteFile(const fs::path& path, std::string_view bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A cache that already holds one bundle of 20 sprites and its catalogue.
struct Fixture
{
    fs::path Dir;
    std::vector<Bytes> Pngs;
    std::vector<std::string> Keys;

    Fixture()
    {
        Dir = fs::temp_directory_path() / fmt::format("paperdoll-assets-bench-{}", ::getpid());
        std::vector<std::pair<std::string, Bytes>> files;
        for (int i = 0; i < SpriteCount; ++i)
        {
            const std::string key = fmt::format("sprites/bench/Figure{:02}", i);
            Pngs.push_back(MakeArt(i));
            const std::string record = fmt::format(
                R"({{"Type": "Sprite", "Texture": "{}.png", "Rect": [0, 0, {}, {}], "Pivot": [256, 512],
                               "PixelsPerUnit": 1, "Border": [0, 0, 0, 0]}})",
                key, Width, Height);
            files.emplace_back(key + ".sprite.json", Bytes(record.begin(), record.end()));
            files.emplace_back(key + ".png", Pngs.back());
            Keys.push_back(key);
        }
        const Bytes zip = MakeZip(files);
        const std::string_view zipText(reinterpret_cast<const char*>(zip.data()), zip.size());
        const std::string hash = platform::ContentCatalog::Hash(zipText);
        std::vector<platform::ContentCatalog::Entry> entries;
        for (const auto& key : Keys)
        {
            platform::ContentCatalog::Entry entry;
            entry.Key = key;
            entry.Type = "Sprite";
            entry.Bundle = hash;
            entry.EntryName = key + ".sprite.json";
            entries.push_back(entry);
        }
        const std::string catalog = platform::ContentCatalog({{hash, zip.size()}}, entries).ToJson();
        WriteFile(Dir / "cache" / platform::ContentCatalog::BundleFileName(hash), zipText);
        WriteFile(Dir / "cache" / "catalog_1.json", catalog);
        WriteFile(Dir / "cache" / "catalog_1.hash", platform::ContentCatalog::Hash(catalog));
        WriteFile(Dir / "resources" / "index.json", R"({"FormatVersion": 1, "Resources": []})");
    }
    ~Fixture()
    {
        std::error_code ignored;
        fs::remove_all(Dir, ignored);
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

std::size_t Threads(const benchmark::State& state)
{
    return state.range(0) == 0 ? std::max(1u, std::thread::hardware_concurrency())
                               : std::size_t(state.range(0));
}

// Request all 20, wait for every sprite, release them so the next iteration loads again.
void BM_LoadSprites(benchmark::State& state)
{
    Fixture& fixture = Shared();
    platform::AssetService::Options options;
    options.CacheDirectory = fixture.Dir / "cache";
    options.ResourcesDirectory = fixture.Dir / "resources";
    options.Workers = Threads(state);
    platform::AssetService service(options);
    for (auto _ : state)
    {
        std::vector<platform::AssetHandle<platform::Sprite>> handles;
        for (const auto& key : fixture.Keys)
            handles.push_back(service.LoadAssetAsync<platform::Sprite>(key));
        for (auto& handle : handles)
            if (handle.WaitForCompletion() != platform::AssetStatus::Succeeded)
                state.SkipWithError(handle.Error().c_str());
        benchmark::DoNotOptimize(handles.back().Result());
        for (auto& handle : handles)
            handle.Release();
    }
    platform::MainThreadQueue::Instance().Clear();
    state.counters["workers"] = double(options.Workers);
    state.SetItemsProcessed(state.iterations() * SpriteCount);
}

// The same PNG bytes through the codec alone, spread over the same number of threads.
void BM_DecodePngs(benchmark::State& state)
{
    Fixture& fixture = Shared();
    const std::size_t threads = Threads(state);
    const std::unique_ptr<platform::WorkerPool> pool = platform::MakeWorkerPool(threads);
    for (auto _ : state)
    {
        std::mutex lock;
        std::condition_variable done;
        int remaining = SpriteCount;
        for (const Bytes& png : fixture.Pngs)
            pool->Run(
                [&]
                {
                    platform::png::Image image;
                    platform::png::Decode(png, image);
                    benchmark::DoNotOptimize(image.Rgba.data());
                    std::lock_guard guard(lock);
                    if (--remaining == 0)
                        done.notify_one();
                });
        std::unique_lock guard(lock);
        done.wait(guard, [&] { return remaining == 0; });
    }
    state.counters["workers"] = double(threads);
    state.SetItemsProcessed(state.iterations() * SpriteCount);
}
} // namespace

// 0 = one worker per hardware thread.
BENCHMARK(BM_DecodePngs)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadSprites)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
