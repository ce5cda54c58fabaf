// Reading and writing a full user data set: 100 character slots with 15 decorations each, and
// 100 photo slots with 8 dressed avatars and 20 props each and text on 5 of their bubbles. Each
// in-memory pass is shown next to a memcpy of the same byte count in the same run; the save to
// disk includes the flushes of the file and its directory.
//
//   cmake -S . -B build/data-release -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/data-release --target data_bench && build/data-release/bench/data/data_bench

#include "data/ArchiveReader.h"
#include "data/ArchiveWriter.h"
#include "data/UserData.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>

namespace
{
std::string Guid(int n)
{
    return fmt::format("{:08x}-4c2e-4b7a-9d3f-{:012x}", n * 2654435761u, n);
}

CharacterData Dressed(int seed, int decorations)
{
    CharacterData c = CharacterData::CreateEmpty();
    c.HairColor = fmt::format("hair-{}", seed % 12);
    c.SkinColor = fmt::format("skin-{}", seed % 6);
    c.Position = {static_cast<float>(seed % 640), static_cast<float>(seed % 480)};
    c.Rotation = static_cast<float>(seed % 360);
    c.Scale = 0.5f + static_cast<float>(seed % 10) * 0.1f;
    for (int d = 0; d < decorations; ++d)
        c.Decorations.emplace_back(Guid(seed * 31 + d), d % 8, (d & 1) != 0);
    return c;
}

UserData FullDataSet()
{
    UserData data;
    data.Setup(100, 100);
    for (int i = 0; i < 100; ++i)
        data.SetCharacter(i, Dressed(i, 15));
    for (int i = 0; i < 100; ++i)
    {
        PhotoData photo;
        photo.IsValid = true;
        for (int a = 0; a < 8; ++a)
            photo.Characters.push_back(Dressed(i * 100 + a, 15));
        for (int p = 0; p < 20; ++p)
            photo.Characters.push_back(Dressed(i * 100 + 50 + p, 1));
        photo.TextAttachments.emplace();
        for (int t = 0; t < 5; ++t)
            photo.TextAttachments->emplace_back(8 + t,
                                                fmt::format("Bubble {} of photo {}: こんにちは!", t, i));
        data.SetPhoto(i, photo);
    }
    for (int g = 0; g < 200; ++g)
        data.TouchAsset(Guid(g));
    return data;
}

UserData& Data()
{
    static UserData data = FullDataSet();
    return data;
}

const std::vector<std::uint8_t>& Bytes()
{
    static const std::vector<std::uint8_t> bytes = []
    {
        std::vector<std::uint8_t> out;
        ArchiveWriter writer(out);
        Data().Serialize(writer);
        writer.Dispose();
        return out;
    }();
    return bytes;
}

void Count(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Bytes().size()));
    state.counters["file_bytes"] = static_cast<double>(Bytes().size());
}

void BM_Memcpy(benchmark::State& state)
{
    const auto& source = Bytes();
    std::vector<std::uint8_t> target(source.size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    Count(state);
}
BENCHMARK(BM_Memcpy);

void BM_WriteInMemory(benchmark::State& state)
{
    std::vector<std::uint8_t> out;
    out.reserve(Bytes().size());
    for (auto _ : state)
    {
        out.clear();
        ArchiveWriter writer(out);
        Data().Serialize(writer);
        writer.Dispose();
        benchmark::DoNotOptimize(out.data());
    }
    if (out != Bytes())
        state.SkipWithError("the writer's bytes changed between passes");
    Count(state);
}
BENCHMARK(BM_WriteInMemory);

// Into the same UserData every pass: arrays, lists and strings keep their storage, as on a reload.
void BM_ReadInMemory(benchmark::State& state)
{
    UserData target;
    for (auto _ : state)
    {
        ArchiveReader reader{std::span<const std::uint8_t>(Bytes())};
        target.Serialize(reader);
        benchmark::DoNotOptimize(&target);
    }
    if (!(target == Data()))
        state.SkipWithError("the data read differs from the data written");
    Count(state);
}
BENCHMARK(BM_ReadInMemory);

// Into a fresh UserData, as the app's one load at start-up does.
void BM_ReadFresh(benchmark::State& state)
{
    for (auto _ : state)
    {
        UserData target;
        ArchiveReader reader{std::span<const std::uint8_t>(Bytes())};
        target.Serialize(reader);
        benchmark::DoNotOptimize(&target);
    }
    Count(state);
}
BENCHMARK(BM_ReadFresh);

// Temporary file, write, fsync, rename, fsync of the directory.
void BM_SaveToDisk(benchmark::State& state)
{
    const std::filesystem::path dir = std::filesystem::current_path() / "data_bench_save";
    std::filesystem::create_directories(dir);
    for (auto _ : state)
        Data().SaveTo(dir / "USERDATA");
    Count(state);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveToDisk)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
