/*
 * Opens a zip read-only and serves its entries from memory, with one mutex around the shared
 * libzip handle. Both lookups test the entry name before libzip sees it. Read then checks the
 * declared size, allocates, inflates and confirms that the entry ends where it said it would.
 * Damage is thrown as Corrupt and a refused request as plain Error, so callers can tell the two
 * apart.
 */
#include "platform/assets/BundleArchive.h"

#include "platform/assets/ContentCatalog.h"

#include <fmt/format.h>
#include <zip.h>

namespace platform
{
BundleArchive::BundleArchive(const std::filesystem::path& file, std::uint64_t maxEntryBytes)
    : m_File(file), m_MaxEntryBytes(maxEntryBytes)
{
    int error = 0;
    // ZIP_CHECKCONS makes libzip compare the archive's headers with each other on opening, so an
    // inconsistent file fails here and not at some later read.
    m_Zip = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!m_Zip)
    {
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        // The text belongs to `reason`, so it is copied into the message before zip_error_fini
        // releases it.
        std::string message = fmt::format("bundle {}: not a readable zip archive ({})",
                                          file.filename().string(), zip_error_strerror(&reason));
        zip_error_fini(&reason);
        throw Corrupt(message);
    }
}

BundleArchive::~BundleArchive()
{
    // Closes without writing anything back, which suits a read-only archive.
    if (m_Zip)
        zip_discard(m_Zip);
}

bool BundleArchive::Contains(std::string_view entry) const
{
    if (!ContentCatalog::IsSafeEntryName(entry))
        return false;
    std::lock_guard lock(m_Lock);
    return zip_name_locate(m_Zip, std::string(entry).c_str(), 0) >= 0;
}

std::vector<std::uint8_t> BundleArchive::Read(std::string_view entry) const
{
    const std::string bundle = m_File.filename().string();
    if (!ContentCatalog::IsSafeEntryName(entry))
        throw Error(fmt::format("bundle {}: refused the unsafe entry name '{}'", bundle, entry));
    const std::string name(entry);

    // Held until the function returns or throws, because the entry handle and the error texts
    // depend on m_Zip as well.
    std::lock_guard lock(m_Lock);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(m_Zip, name.c_str(), 0, &stat) != 0)
        throw Error(fmt::format("bundle {}: no entry '{}'", bundle, entry));
    // Tested before the allocation below, since the size comes from the archive. An entry of
    // exactly m_MaxEntryBytes is still accepted.
    if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > m_MaxEntryBytes)
        throw Error(fmt::format("bundle {}: entry '{}' declares {} bytes, more than the {} allowed", bundle,
                                entry, stat.size, m_MaxEntryBytes));
    zip_file_t* file = zip_fopen_index(m_Zip, stat.index, 0);
    if (!file)
        throw Corrupt(
            fmt::format("bundle {}: entry '{}' cannot be opened ({})", bundle, entry, zip_strerror(m_Zip)));
    std::vector<std::uint8_t> bytes(static_cast<size_t>(stat.size));
    zip_int64_t got = zip_fread(file, bytes.data(), bytes.size());
    // Reading one byte past the declared size must find the end: an entry that inflates to more
    // than it declared is as broken as one that inflates to less.
    std::uint8_t extra = 0;
    // For an entry declared as 100 bytes: 100 and then 0 is good, 100 and then 1 is too long, and
    // 90 skips the second read and fails on the count alone.
    const zip_int64_t more = got == zip_int64_t(bytes.size()) ? zip_fread(file, &extra, 1) : 0;
    // Copied before zip_fclose, which frees the handle that owns the text.
    std::string reason = got < 0 || more < 0 ? zip_file_strerror(file) : "";
    zip_fclose(file);
    if (got != zip_int64_t(bytes.size()) || more != 0)
        throw Corrupt(
            fmt::format("bundle {}: entry '{}' is corrupt ({})", bundle, entry,
                        reason.empty() ? fmt::format("{} of {} bytes", got, bytes.size()) : reason));
    return bytes;
}
} // namespace platform
