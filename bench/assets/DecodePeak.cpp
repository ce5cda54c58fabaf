// Peak memory of eight legal 8192 x 8192 PNGs (each at the codec's 2^26-pixel cap) requested at
// once from a cached bundle, with one decode worker per hardware thread. Not a timing benchmark:
// it prints the process's peak RSS next to the baseline peak of the same process before loading
// and the bytes the finished sprites hold, so what loading added in flight can be read off.
//
//   build/release/bench/assets/assets_decode_peak [count]    # or under /usr/bin/time -v

#include "platform/assets/AssetService.h"
#include "platform/assets/ContentCatalog.h"
#include "platform/render/PngCodec.h"
#include "platform/render/Sprite.h"
#include "platform/scene/MainThreadQueue.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>
#include <zip.h>

namespace
{
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr int Side = 8192;

double PeakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void WriteFile(const fs::path& path, std::string_view bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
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
} // namespace

int main(int argc, char** argv)
{
    // How many images (default 8), for seeing what one adds.
    const int Count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    const fs::path dir = fs::temp_directory_path() / fmt::format("paperdoll-decode-peak-{}", ::getpid());
    {
        // One flat PNG (small on disk, full size decoded) under eight names; made in a child scope
        // so its 256 MB of source pixels are gone before the baseline is read.
        Bytes png;
        {
            const Bytes rgba(std::size_t(Side) * Side * 4, 0x80);
            png = platform::png::Encode(rgba.data(), std::ptrdiff_t(Side) * 4, Side, Side, 4);
        }
        std::vector<std::pair<std::string, Bytes>> files;
        std::vector<platform::ContentCatalog::Entry> entries;
        for (int i = 0; i < Count; ++i)
        {
            const std::string key = fmt::format("big/Huge{}", i);
            const std::string record = fmt::format(
                R"({{"Type": "Sprite", "Texture": "{}.png", "Rect": [0, 0, {}, {}], "Pivot": [0, 0]}})", key,
                Side, Side);
            files.emplace_back(key + ".sprite.json", Bytes(record.begin(), record.end()));
            files.emplace_back(key + ".png", png);
            platform::ContentCatalog::Entry entry;
            entry.Key = key;
            entry.Type = "Sprite";
            entry.EntryName = key + ".sprite.json";
            entries.push_back(entry);
        }
        const Bytes zip = MakeZip(files);
        const std::string_view zipText(reinterpret_cast<const char*>(zip.data()), zip.size());
        const std::string hash = platform::ContentCatalog::Hash(zipText);
        for (auto& entry : entries)
            entry.Bundle = hash;
        const std::string catalog = platform::ContentCatalog({{hash, zip.size()}}, entries).ToJson();
        WriteFile(dir / "cache" / platform::ContentCatalog::BundleFileName(hash), zipText);
        WriteFile(dir / "cache" / "catalog_1.json", catalog);
        WriteFile(dir / "cache" / "catalog_1.hash", platform::ContentCatalog::Hash(catalog));
        WriteFile(dir / "resources" / "index.json", R"({"FormatVersion": 1, "Resources": []})");
    }

    int failures = 0;
    double baseline = 0, peak = 0, seconds = 0;
    {
        platform::AssetService::Options options;
        options.CacheDirectory = dir / "cache";
        options.ResourcesDirectory = dir / "resources";
        platform::AssetService service(options);
        baseline = PeakRssMiB();
        const auto start = std::chrono::steady_clock::now();
        std::vector<platform::AssetHandle<platform::Sprite>> handles;
        for (int i = 0; i < Count; ++i)
            handles.push_back(service.LoadAssetAsync<platform::Sprite>(fmt::format("big/Huge{}", i)));
        for (auto& handle : handles)
            if (handle.WaitForCompletion() != platform::AssetStatus::Succeeded)
            {
                std::fprintf(stderr, "%s\n", handle.Error().c_str());
                ++failures;
            }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peak = PeakRssMiB();
        platform::MainThreadQueue::Instance().Clear();
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    const double held = double(Count) * Side * Side * 4 / (1024.0 * 1024.0);
    std::printf(
        "%d x %d x %d PNGs: peak RSS %.0f MiB (baseline before loading %.0f MiB; the loaded sprites hold "
        "%.0f MiB); %.2f s; %d failed\n",
        Count, Side, Side, peak, baseline, held, seconds, failures);
    return failures == 0 ? 0 : 1;
}
