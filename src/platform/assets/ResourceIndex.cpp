/*
 * Looks up built-in resources by key in a map filled from index.json, and hands out a function
 * that reads a resource's file by name. File names are checked on both paths, because the reader
 * takes whatever name it is given, not just those from the index. A missing or broken index is
 * logged and the lookup goes on with what was stored, while the reader reports failure by
 * throwing.
 */
#include "platform/assets/ResourceIndex.h"

#include "platform/assets/ContentCatalog.h"
#include "platform/device/Log.h"

#include <fmt/format.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace platform
{
namespace fs = std::filesystem;

const ResourceIndex::Resource* ResourceIndex::Find(std::string_view key)
{
    if (!m_Read)
    {
        // Set before the read, so a missing or broken index is tried and logged once instead of at
        // every lookup.
        m_Read = true;
        Read();
    }
    const auto found = m_Resources.find(key);
    return found == m_Resources.end() ? nullptr : &found->second;
}

void ResourceIndex::Read()
{
    const fs::path indexFile = m_Root / "index.json";
    std::ifstream in(indexFile, std::ios::binary);
    if (!in)
    {
        Log().warn("assets: no built-in resource index at {}", indexFile.string());
        return;
    }
    try
    {
        const auto index = nlohmann::json::parse(in);
        for (const auto& resource : index.at("Resources"))
        {
            std::string file = resource.at("File").get<std::string>();
            if (!ContentCatalog::IsSafeEntryName(file))
            {
                Log().error("assets: built-in resource index: refused the unsafe file name '{}'", file);
                continue;
            }
            m_Resources[resource.at("Key").get<std::string>()] =
                Resource{resource.at("Type").get<std::string>(), std::move(file)};
        }
    }
    catch (const nlohmann::json::exception& e)
    {
        // Entries stored before a malformed one stay usable. A syntax error leaves the map empty,
        // since parsing ends before the loop starts.
        Log().error("assets: the built-in resource index {} is broken ({})", indexFile.string(), e.what());
    }
}

AssetReader ResourceIndex::Reader() const
{
    // Captures copies of the folder and the limit, so the reader does not depend on the index
    // staying alive.
    return [root = m_Root, limit = m_MaxFileBytes](std::string_view name)
    {
        if (!ContentCatalog::IsSafeEntryName(name))
            throw std::runtime_error(fmt::format("refused the unsafe resource name '{}'", name));
        const fs::path path = root / std::string(name);
        std::error_code error;
        const auto size = fs::file_size(path, error);
        if (error)
            throw std::runtime_error(fmt::format("built-in resource '{}' is missing", name));
        // Tested before the buffer is allocated; a file of exactly the limit passes.
        if (size > limit)
            throw std::runtime_error(fmt::format("built-in resource '{}' is too large", name));
        std::ifstream in(path, std::ios::binary);
        AssetBytes bytes(size);
        in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
        if (!in)
            throw std::runtime_error(fmt::format("built-in resource '{}' could not be read", name));
        return bytes;
    };
}
} // namespace platform
