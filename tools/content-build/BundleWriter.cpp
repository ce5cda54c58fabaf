/*
 * Packs in-memory files into a zip archive and returns its bytes. Entries are sorted by name and
 * given a fixed timestamp and file mode, so the caller's order and the build time leave no trace
 * in the result. libzip writes to a scratch path, which is then read back and deleted. Failures to
 * create, fill, write or read back the archive are thrown as runtime_error.
 */
#include "BundleWriter.h"

#include "JsonFile.h"

#include <algorithm>
#include <fmt/format.h>
#include <stdexcept>
#include <system_error>
#include <zip.h>

namespace contentbuild
{
namespace
{
// 1980-01-01 00:00:00, the first instant a zip's DOS time can express; never the build's clock.
constexpr zip_uint16_t FixedDosTime = 0;
// Years since 1980 start at bit 9, the month at bit 5 and the day at bit 0. Month and day count
// from 1, so the result is 33, not 0.
constexpr zip_uint16_t FixedDosDate = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint32_t RegularFileMode = 0100644;

std::string ZipError(zip_t* archive)
{
    return zip_error_strerror(zip_get_error(archive));
}
} // namespace

// Taking the list by value leaves the caller's order alone and keeps the buffers alive until the
// function returns.
std::vector<std::uint8_t> WriteBundle(const std::filesystem::path& scratch, std::vector<BundleFile> files)
{
    std::sort(files.begin(), files.end(),
              [](const BundleFile& a, const BundleFile& b) { return a.Name < b.Name; });
    std::error_code ignored;
    std::filesystem::remove(scratch, ignored);

    int code = 0;
    zip_t* archive = zip_open(scratch.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
    {
        // With no archive to ask, the message is built from the code, and copied before
        // zip_error_fini releases the error.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string message = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw std::runtime_error(fmt::format("cannot create {}: {}", scratch.string(), message));
    }
    auto fail = [&](const std::string& what)
    {
        // The text must be built first, because zip_discard frees the archive that holds the
        // error.
        std::string message = fmt::format("{}: {}: {}", scratch.string(), what, ZipError(archive));
        zip_discard(archive);
        throw std::runtime_error(message);
    };
    for (const BundleFile& file : files)
    {
        // The buffers stay alive in files until zip_close has written them.
        zip_source_t* source = zip_source_buffer(archive, file.Bytes.data(), file.Bytes.size(), 0);
        if (!source)
            fail("cannot add " + file.Name);
        const zip_int64_t index = zip_file_add(archive, file.Name.c_str(), source, ZIP_FL_ENC_UTF_8);
        // A repeated name ends up here, since the call does not ask to overwrite.
        if (index < 0)
        {
            // The archive owns the source only once the add succeeds; after that, freeing it here
            // would be a double free.
            zip_source_free(source);
            fail("cannot add " + file.Name);
        }
        const auto entry = static_cast<zip_uint64_t>(index);
        // Level 9 is the strongest deflate setting. The Unix mode belongs in the upper 16 bits of
        // the external attributes, hence the shift.
        if (zip_set_file_compression(archive, entry, file.Compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                     file.Compress ? 9 : 0) != 0 ||
            zip_file_set_dostime(archive, entry, FixedDosTime, FixedDosDate, 0) != 0 ||
            zip_file_set_external_attributes(archive, entry, 0, ZIP_OPSYS_UNIX, RegularFileMode << 16) != 0)
            fail("cannot set up " + file.Name);
    }
    // libzip does the real writing here. A failed close leaves the archive open, so fail can still
    // discard it.
    if (zip_close(archive) != 0)
        fail("cannot write the archive");

    std::optional<std::string> bytes = ReadFileBytes(scratch);
    // Removed before the read is checked, so the scratch file is cleaned up on either outcome.
    std::filesystem::remove(scratch, ignored);
    if (!bytes)
        throw std::runtime_error(fmt::format("cannot read back {}", scratch.string()));
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}
} // namespace contentbuild
