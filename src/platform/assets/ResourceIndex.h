#pragma once
// The built-in resources beside the executable: index.json maps address keys to a type and a file
// in the folder. Read on first use; unsafe file names are refused (logged) so no entry reaches
// outside the folder. Lookups: frame thread; the reader it hands out: any thread.

#include "platform/assets/SpriteDecoder.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace platform
{
class ResourceIndex
{
public:
    struct Resource
    {
        std::string Type;
        std::string File;
    };

    ResourceIndex(std::filesystem::path root, std::uint64_t maxFileBytes)
        : m_Root(std::move(root)), m_MaxFileBytes(maxFileBytes)
    {
    }

    const Resource* Find(std::string_view key);
    // Reads files of the folder, refusing unsafe names and files over the size limit.
    AssetReader Reader() const;

private:
    void Read();

    std::filesystem::path m_Root;
    std::uint64_t m_MaxFileBytes;
    std::map<std::string, Resource, std::less<>> m_Resources;
    bool m_Read = false;
};
} // namespace platform
