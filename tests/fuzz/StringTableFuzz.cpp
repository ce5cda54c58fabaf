// libFuzzer target for string tables ("<table>.<locale>.json"), which ship in content and are read
// as outside bytes. Every input must parse or throw StringTable::FormatError; every text of a
// parsed table must then format with arguments, missing arguments and stray braces alike.
//
// Long run (fuzz preset):
//   cmake --preset fuzz && cmake --build --preset fuzz --target fuzz_string_table
//   mkdir -p build/fuzz/corpus-strings
//   build/fuzz/tests/fuzz/fuzz_string_table build/fuzz/corpus-strings tests/fuzz/corpus/strings \
//       -max_total_time=3600 -max_len=65536 -jobs=4

#include "platform/text/StringTable.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    platform::StringTable table;
    try
    {
        table = platform::StringTable::Parse("UI", "en", json);
    }
    catch (const platform::StringTable::FormatError&)
    {
        return 0;
    }
    const platform::StringTable::Arguments arguments = {{"COUNT", std::int64_t(-3)},
                                                        {"DOWNLOAD_SIZE_FORMAT", std::string("{COUNT} MB")},
                                                        {"", std::string("x")}};
    for (const auto& [entry, text] : table.Entries())
    {
        if (table.Find(entry) != &text)
            __builtin_trap();
        std::string missing;
        (void)platform::StringTable::Format(text, arguments, &missing);
        (void)platform::StringTable::Format(text, {});
    }
    return 0;
}
