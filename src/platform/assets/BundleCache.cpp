/*
 * Keeps the catalogue and the bundles on disk so that a crash leaves either the old state or the
 * new one. Catalogue files are written to a temporary name and renamed; bundles are downloaded
 * into staging, hashed by the caller and renamed in by Insert. The constructor clears staging of
 * all but partial downloads, and PrunePartials then drops those the catalogue has no use for. The
 * catalogue's hash is checked again on reading, whereas Contains compares a bundle's size only.
 * File system failures are reported through return values, mostly with a log line.
 */
#include "platform/assets/BundleCache.h"

#include "platform/assets/ContentCatalog.h"
#include "platform/device/Log.h"
#include "platform/device/RegularFile.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace platform
{
namespace fs = std::filesystem;

namespace
{
constexpr std::string_view CatalogFile = "catalog_1.json";
constexpr std::string_view CatalogHashFile = "catalog_1.hash";

// A rename is an entry in the directory, so it survives a power loss only once the directory
// itself is flushed. This is best effort: a failure is ignored, as the file is already in place.
void SyncDirectory(const fs::path& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

// Temp file, flush, rename over, flush the directory: readers see the old or the new file, whole.
bool WriteAtomically(const fs::path& path, std::string_view bytes)
{
    // The temporary file sits beside its target, hence on the same file system, where a rename
    // replaces the old file in one step.
    const fs::path temp = path.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        Log().error("content cache: cannot write {}: {}", temp.string(), std::strerror(errno));
        return false;
    }
    size_t written = 0;
    // write may take fewer bytes than offered, so the loop goes on from where it stopped; an
    // interrupted call is simply repeated. Any other error leaves `written` short, which the check
    // below turns into a failure.
    while (written < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += size_t(n);
    }
    // The data must reach the disk before the rename does. Otherwise a crash could leave the final
    // name on an empty or incomplete file.
    const bool ok = written == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    std::error_code error;
    if (ok)
        fs::rename(temp, path, error);
    if (!ok || error)
    {
        Log().error("content cache: writing {} failed", path.string());
        fs::remove(temp, error);
        return false;
    }
    SyncDirectory(path.parent_path());
    return true;
}

constexpr std::string_view PartialSuffix = ".partial";

// "<sha256>.partial", as PartialPath names them.
bool IsPartialName(std::string_view name)
{
    // The length is tested first: 64 hash characters plus the 8 of the suffix make 72, so the
    // substr below always has a full hash to take.
    if (name.size() != 64 + PartialSuffix.size() || !name.ends_with(PartialSuffix))
        return false;
    return ContentCatalog::IsHash(name.substr(0, 64));
}

// Far above any catalogue (the built one is about 9 KB); a larger file is not ours.
constexpr std::uint64_t MaxCachedTextBytes = 64ull << 20;

// The cache folder is the user's: what sits there may be a pipe or a device, which a plain open
// would wait on for ever. Anything but a regular file within the limit counts as not cached.
std::optional<std::string> ReadText(const fs::path& path)
{
    try
    {
        const std::vector<std::uint8_t> bytes = RegularFile::ReadAll(path, MaxCachedTextBytes);
        return std::string(bytes.begin(), bytes.end());
    }
    catch (const RegularFile::Error& failure)
    {
        // A missing file is normal, for example on the first start, so it is not logged.
        if (failure.Reason() != RegularFile::Error::Kind::Missing)
            Log().warn("content cache: {}", failure.what());
        return std::nullopt;
    }
}
} // namespace

BundleCache::BundleCache(fs::path directory) : m_Directory(std::move(directory))
{
    std::error_code error;
    fs::create_directories(m_Directory / "bundles", error);
    // Downloads that never verified (the app stopped mid-way) are of no use, except the bytes of
    // an interrupted bundle, which the next download continues instead of fetching them again.
    const fs::path staging = m_Directory / "staging";
    // If the folder does not exist yet, the error overload yields an empty range and the loop is
    // skipped.
    for (const auto& entry : fs::directory_iterator(staging, error))
    {
        std::error_code ignored;
        // is_regular_file follows links, so a link named like a partial download would pass it;
        // is_symlink catches that case. remove_all then deletes the link and not its target.
        if (!IsPartialName(entry.path().filename().string()) || !entry.is_regular_file(ignored) ||
            entry.is_symlink(ignored))
            fs::remove_all(entry.path(), ignored);
    }
    fs::create_directories(staging, error);
}

void BundleCache::PrunePartials(const ContentCatalog* catalog)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(m_Directory / "staging", error))
    {
        const std::string name = entry.path().filename().string();
        if (!IsPartialName(name))
            continue;
        const std::string_view hash = std::string_view(name).substr(0, name.size() - PartialSuffix.size());
        const ContentCatalog::Bundle* bundle = catalog ? catalog->FindBundle(hash) : nullptr;
        std::error_code sizeError;
        const std::uintmax_t size = entry.file_size(sizeError);
        // For a bundle of 1000 bytes, a partial file of 400 is kept and one of 1000 is deleted. A
        // file whose size cannot be read is deleted too.
        if (bundle && !sizeError && size < bundle->Size)
            continue;
        std::error_code ignored;
        fs::remove(entry.path(), ignored);
    }
}

fs::path BundleCache::BundlePath(std::string_view hash) const
{
    return m_Directory / ContentCatalog::BundleFileName(hash);
}

fs::path BundleCache::StagingPath(std::string_view hash) const
{
    // The process id and the counter keep two downloads of the same hash apart, in one process or
    // in several. The name ends in ".zip" and not in the partial suffix, so the next start removes
    // it as a leftover.
    static std::atomic<unsigned> counter{0};
    return m_Directory / "staging" /
           (std::string(hash) + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".zip");
}

fs::path BundleCache::PartialPath(std::string_view hash) const
{
    return m_Directory / "staging" / (std::string(hash) + std::string(PartialSuffix));
}

bool BundleCache::Contains(std::string_view hash, std::uint64_t size) const
{
    std::error_code error;
    const auto found = fs::file_size(BundlePath(hash), error);
    return !error && found == size;
}

bool BundleCache::Insert(const fs::path& staged, std::string_view hash)
{
    std::error_code error;
    const fs::path target = BundlePath(hash);
    fs::create_directories(target.parent_path(), error);
    // Staging and bundles share one parent folder, so this is normally a plain rename; a bundle
    // already there under that hash is replaced. The rename overwrites `error`, so a folder that
    // could not be created shows up as a failed rename.
    fs::rename(staged, target, error);
    if (error)
    {
        Log().error("content cache: cannot move the verified bundle {} into place: {}", hash,
                    error.message());
        fs::remove(staged, error);
        return false;
    }
    SyncDirectory(target.parent_path());
    return true;
}

void BundleCache::Remove(std::string_view hash)
{
    std::error_code error;
    fs::remove(BundlePath(hash), error);
}

std::string BundleCache::HashFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    ContentCatalog::Hasher hasher;
    std::vector<char> buffer(1 << 20);
    while (in)
    {
        in.read(buffer.data(), std::streamsize(buffer.size()));
        // The last read usually comes up short and sets the stream's fail state, yet gcount still
        // reports its bytes. A file of 2.5 MiB is hashed as 1, 1 and 0.5 MiB, and then the loop
        // ends.
        const auto got = in.gcount();
        if (got > 0)
            hasher.Update(std::string_view(buffer.data(), size_t(got)));
    }
    // Reaching the end of the file is expected; only a real read error discards the digest, since
    // it would cover just part of the file.
    if (in.bad())
        return {};
    return hasher.Finish();
}

std::optional<BundleCache::CachedCatalog> BundleCache::ReadCatalog() const
{
    auto json = ReadText(m_Directory / CatalogFile);
    auto hash = ReadText(m_Directory / CatalogHashFile);
    if (!json || !hash)
        return std::nullopt;
    // The hash file may end in a newline, which would make the comparison below fail.
    while (!hash->empty() && std::isspace(static_cast<unsigned char>(hash->back())))
        hash->pop_back();
    // Also catches a crash between the two writes of WriteCatalog, which leaves a new catalogue
    // beside an old hash.
    if (ContentCatalog::Hash(*json) != *hash)
    {
        Log().warn("content cache: the cached catalogue does not match its hash; ignoring it");
        return std::nullopt;
    }
    return CachedCatalog{std::move(*json), std::move(*hash)};
}

bool BundleCache::WriteCatalog(std::string_view json, std::string_view hash)
{
    // The hash goes last: a catalogue whose hash file is stale is ignored by ReadCatalog.
    return WriteAtomically(m_Directory / CatalogFile, json) &&
           WriteAtomically(m_Directory / CatalogHashFile, hash);
}

bool BundleCache::Clear()
{
    std::error_code error;
    bool ok = true;
    for (const auto& entry : fs::directory_iterator(m_Directory, error))
    {
        std::error_code removeError;
        fs::remove_all(entry.path(), removeError);
        // One failure is remembered but does not stop the loop, so as much as possible is deleted.
        ok = ok && !removeError;
    }
    // The rest of the class expects both folders to exist, so they are made again at once.
    fs::create_directories(m_Directory / "bundles", error);
    fs::create_directories(m_Directory / "staging", error);
    if (!ok)
        Log().error("content cache: some files in {} could not be deleted", m_Directory.string());
    return ok;
}
} // namespace platform
