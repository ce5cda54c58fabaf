/*
 * Builds the inputs of the asset tests, in memory and on disk: scratch folders, zip archives, PNG
 * images and whole content roots. ContentRootBuilder joins the helpers: AddBundle zips a set of
 * files, identifies the archive by its hash and records the catalogue entries that point to it.
 * Write then puts the archives, the catalogue and the catalogue's hash below one folder. The
 * catalogue is only built in Write, from all bundles together, so an entry may name a dependency
 * in a bundle added later.
 */
#include "AssetTestSupport.h"

#include "platform/render/PngCodec.h"

#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <zip.h>

namespace assets_test
{
// Call it only while a test is running, because GoogleTest's current_test_info() is null at other
// times. Two calls in one test name the same folder, and the second empties it.
fs::path ScratchDirectory()
{
    const char* out = std::getenv("PAPERDOLL_TEST_OUT");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::path(out ? out : "/tmp/paperdoll-test-out") / "assets" /
                   (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void WriteFile(const fs::path& path, const Bytes& bytes)
{
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and a
    // caller can read the file back at once.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteFile(const fs::path& path, std::string_view text)
{
    WriteFile(path, Text(text));
}

Bytes ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes Text(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

std::string FileUrl(const fs::path& path)
{
    return "file://" + fs::absolute(path).string();
}

fs::path BuiltContentRoot()
{
    return fs::path(PAPERDOLL_BUILD_DIR) / "content-root";
}

fs::path BuiltResources()
{
    return fs::path(PAPERDOLL_BUILD_DIR) / "src" / "resources";
}

Bytes MakeZip(const std::vector<std::pair<std::string, Bytes>>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = memory ? zip_open_from_source(memory, ZIP_TRUNCATE, &error) : nullptr;
    if (!archive)
        throw std::runtime_error("MakeZip: cannot create an archive in memory");
    // zip_close() gives up the archive's reference to the source. This extra reference keeps the
    // finished bytes readable afterwards, and zip_source_free() below releases it.
    zip_source_keep(memory);
    for (const auto& [name, bytes] : entries)
    {
        // The final 0 leaves ownership with the caller. libzip reads these bytes only in
        // zip_close(), so `entries` must stay alive and unchanged until then.
        zip_source_t* data = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        // ZIP_FL_OVERWRITE makes a repeated name replace the earlier entry instead of failing.
        if (!data || zip_file_add(archive, name.c_str(), data, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0)
            throw std::runtime_error("MakeZip: cannot add " + name);
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error("MakeZip: cannot finish the archive");
    Bytes out;
    zip_source_open(memory);
    zip_source_seek(memory, 0, SEEK_END);
    out.resize(static_cast<size_t>(zip_source_tell(memory)));
    zip_source_seek(memory, 0, SEEK_SET);
    zip_source_read(memory, out.data(), out.size());
    zip_source_close(memory);
    zip_source_free(memory);
    return out;
}

Bytes MakePng(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // Widening `width` first makes the whole product size_t. A 2 by 3 image takes 2 * 3 * 4 = 24
    // bytes.
    std::vector<std::uint8_t> rgba(size_t(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4)
    {
        rgba[i] = r;
        rgba[i + 1] = g;
        rgba[i + 2] = b;
        rgba[i + 3] = 255;
    }
    return platform::png::Encode(rgba.data(), std::ptrdiff_t(width) * 4, width, height, 4);
}

std::string SpriteRecord(const std::string& texture, int width, int height, float pivotX, float pivotY)
{
    // Doubled braces are fmt's escape for literal ones. The texture name goes in unescaped, so it
    // must not hold quotes or backslashes.
    return fmt::format(R"({{"Type": "Sprite", "Texture": "{}", "Rect": [0, 0, {}, {}], "Pivot": [{}, {}],
                          "PixelsPerUnit": 1, "Border": [0, 0, 0, 0]}})",
                       texture, width, height, pivotX, pivotY);
}

std::string ContentRootBuilder::AddBundle(const std::vector<std::pair<std::string, Bytes>>& files,
                                          std::vector<Asset> assets)
{
    Bytes zip = MakeZip(files);
    // The hash covers the finished zip, and Write names the file by it, so catalogue and file
    // agree.
    const std::string hash = platform::ContentCatalog::Hash(
        std::span<const std::byte>(reinterpret_cast<const std::byte*>(zip.data()), zip.size()));
    // The size has to be taken before `zip` is moved into m_Zips below.
    m_Bundles.push_back({hash, zip.size()});
    for (auto& asset : assets)
    {
        platform::ContentCatalog::Entry entry;
        entry.Key = asset.Key;
        entry.Type = asset.Type;
        entry.Bundle = hash;
        entry.EntryName = asset.EntryName;
        entry.Labels = asset.Labels;
        entry.Dependencies = asset.Dependencies;
        m_Entries.push_back(std::move(entry));
    }
    m_Zips.emplace_back(hash, std::move(zip));
    return hash;
}

void ContentRootBuilder::Write(const fs::path& root) const
{
    for (const auto& [hash, zip] : m_Zips)
        WriteFile(root / platform::ContentCatalog::BundleFileName(hash), zip);
    const std::string json = platform::ContentCatalog(m_Bundles, m_Entries).ToJson();
    WriteFile(root / "catalog_1.json", json);
    WriteFile(root / "catalog_1.hash", platform::ContentCatalog::Hash(json));
}
} // namespace assets_test
