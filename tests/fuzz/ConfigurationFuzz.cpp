// libFuzzer target for the configuration: APPDATA and every catalogue, category, asset, layer list
// and colour table it reaches arrive as JSON documents from downloaded bundles, and PreloadedData
// from the built-in resources. The input is one JSON object mapping address keys to documents; the
// loader starts at "APPDATA" and follows references through the same object, so the fuzzer shapes
// the whole graph (cycles, missing keys, wrong types). Every input must load or throw
// ConfigurationError; nothing else may escape.
//
// Long run (fuzz preset):
//   cmake --preset fuzz && cmake --build --preset fuzz --target fuzz_configuration
//   mkdir -p build/fuzz/corpus-configuration
//   build/fuzz/tests/fuzz/fuzz_configuration build/fuzz/corpus-configuration \
//       tests/fuzz/corpus/configuration -max_total_time=3600 -max_len=65536 -jobs=4

#include "core/ConfigurationLoader.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    nlohmann::json documents = nlohmann::json::parse(data, data + size, nullptr, false);
    if (!documents.is_object())
        return 0;
    ConfigurationLoader loader(
        [&documents](const std::string& key) -> std::optional<nlohmann::json>
        {
            const auto found = documents.find(key);
            if (found == documents.end())
                return std::nullopt;
            return *found;
        });
    try
    {
        (void)loader.LoadAppData("APPDATA");
    }
    catch (const ConfigurationError&)
    {
    }
    if (const auto preloaded = documents.find("PreloadedData"); preloaded != documents.end())
    {
        try
        {
            (void)loader.LoadPreloadedData("PreloadedData", *preloaded);
        }
        catch (const ConfigurationError&)
        {
        }
    }
    return 0;
}
