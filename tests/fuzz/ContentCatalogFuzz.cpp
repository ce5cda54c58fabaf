// libFuzzer target for the content catalogue reader: a downloaded catalog_1.json is outside input.
// Besides not crashing, whatever parses must write back to text that parses to the same catalogue.
//
// Long run (fuzz preset):
//   cmake --preset fuzz && cmake --build --preset fuzz --target fuzz_content_catalog
//   mkdir -p build/fuzz/corpus-catalog
//   build/fuzz/tests/fuzz/fuzz_content_catalog build/fuzz/corpus-catalog tests/fuzz/corpus/catalog \
//       -max_total_time=3600 -max_len=65536 -malloc_limit_mb=256 -jobs=4

#include "platform/assets/ContentCatalog.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)platform::ContentCatalog::IsSafeEntryName(text);
    try
    {
        const platform::ContentCatalog catalog = platform::ContentCatalog::Parse(text);
        const std::string canonical = catalog.ToJson();
        if (platform::ContentCatalog::Parse(canonical).ToJson() != canonical)
            __builtin_trap();
        for (const auto& entry : catalog.Entries())
        {
            if (!catalog.FindBundle(entry.Bundle) ||
                !platform::ContentCatalog::IsSafeEntryName(entry.EntryName))
                __builtin_trap();
        }
    }
    catch (const platform::ContentCatalog::FormatError&)
    {
    }
    return 0;
}
