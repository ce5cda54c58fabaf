// libFuzzer target for bundle access: a cached bundle is a zip that came over the network (its hash
// was checked when it was cached, but the file may be damaged since). Opening must succeed or throw
// BundleArchive::Corrupt; every entry must read to exactly its declared size or throw
// BundleArchive::Error. The names are listed with libzip itself, so the fuzzer also reaches entries
// whose names the catalogue would refuse.
//
// Long run (fuzz preset):
//   cmake --preset fuzz && cmake --build --preset fuzz --target fuzz_bundle_archive
//   mkdir -p build/fuzz/corpus-bundle
//   build/fuzz/tests/fuzz/fuzz_bundle_archive build/fuzz/corpus-bundle tests/fuzz/corpus/bundle \
//       -max_total_time=3600 -max_len=65536 -malloc_limit_mb=256 -jobs=4

#include "ScratchFile.h"
#include "platform/assets/BundleArchive.h"

#include <string>
#include <vector>
#include <zip.h>

namespace
{
// Small enough for the fuzzer's malloc limit, large enough for every seed entry.
constexpr std::uint64_t MaxEntryBytes = 1 << 20;
constexpr zip_int64_t MaxEntriesTried = 64;

std::vector<std::string> EntryNames(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> names;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!zip)
    {
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        return names;
    }
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count && i < MaxEntriesTried; ++i)
        if (const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW))
            names.emplace_back(name);
    zip_discard(zip);
    zip_error_fini(&error);
    return names;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFile file("bundle.zip");
    file.Write(data, size);
    std::vector<std::string> names = EntryNames(data, size);
    names.emplace_back("catalog/DressCatalog.json");
    names.emplace_back("../escape");
    try
    {
        const platform::BundleArchive archive(file.Path(), MaxEntryBytes);
        for (const std::string& name : names)
        {
            const bool listed = archive.Contains(name);
            try
            {
                const std::vector<std::uint8_t> bytes = archive.Read(name);
                if (!listed || bytes.size() > MaxEntryBytes)
                    __builtin_trap();
            }
            catch (const platform::BundleArchive::Error&)
            {
            }
        }
    }
    catch (const platform::BundleArchive::Corrupt&)
    {
    }
    return 0;
}
