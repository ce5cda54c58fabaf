// libFuzzer target for the content catalogue reader: a downloaded catalog_1.json is outside input.
// Long run (fuzz preset): build/fuzz/tests/platform/assets/fuzz_content_catalog -max_total_time=600
//   build/fuzz/fuzz-corpus/fuzz_content_catalog tests/platform/assets/corpus/catalog
// Besides not crashing, whatever parses must write back to text that parses to the same catalogue.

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
