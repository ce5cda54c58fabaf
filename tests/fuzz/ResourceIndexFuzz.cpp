// libFuzzer target for the built-in resource index (index.json beside the executable), read through
// the asset service as the app reads it: the first load of a key reads the index. A broken index, a
// missing field, a wrong type or an unsafe file name must fail the load with a readable error (and a
// log line), never crash, throw out of the service or escape the resources folder. A fresh service
// per input, since the index is read once per service.
//
// Long run (fuzz preset):
//   cmake --preset fuzz && cmake --build --preset fuzz --target fuzz_resource_index
//   mkdir -p build/fuzz/corpus-index
//   build/fuzz/tests/fuzz/fuzz_resource_index build/fuzz/corpus-index tests/fuzz/corpus/index \
//       -max_total_time=3600 -max_len=16384 -jobs=4

#include "ScratchFile.h"
#include "platform/assets/AssetService.h"
#include "platform/device/Log.h"
#include "platform/scene/MainThreadQueue.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::Log().set_level(spdlog::level::off); // one line per rejected index would drown the run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFile index("index.json");
    index.Write(data, size);
    platform::AssetService::Options options;
    options.ResourcesDirectory = index.Directory();
    options.CacheDirectory = index.Directory() / "cache";
    options.Workers = 1;
    {
        platform::AssetService assets(options);
        for (const char* key : {"Fonts", "title/Title"})
        {
            auto handle = assets.LoadAssetAsync(key);
            handle.WaitForCompletion();
            if (!handle.IsDone())
                __builtin_trap();
            handle.Release();
        }
    }
    platform::MainThreadQueue::Instance().Clear();
    return 0;
}
