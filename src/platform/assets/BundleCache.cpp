#include "platform/assets/BundleCache.h"

#include "platform/assets/ContentCatalog.h"
#include "platform/device/AtomicFile.h"
#include "platform/device/FolderStorage.h"
#include "platform/device/Log.h"
#include "platform/device/RegularFile.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <vector>

namespace platform
{
namespace fs = std::filesystem;

namespace
{
constexpr std::string_view CatalogFile = "catalog_1.json";
constexpr std::string_view CatalogHashFile = "catalog_1.hash";

// Temp file, flush, rename over, flush the directory: readers see the old or the new file, whole.
// The temporary file has a fresh name, so nothing planted at a fixed one is opened or followed.
bool WriteAtomically(const fs::path& path, std::string_view bytes)
{
    try
    {
        AtomicFile file(path);
        file.Write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        file.Commit();
        return true;
    }
    catch (const AtomicFile::Error& failure)
    {
        Log().error("content cache: writing {} failed: {}", path.string(), failure.what());
        return false;
    }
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

// A download in progress in another run on the same cache ("<sha256>.<pid>.<n>.zip", as
// StagingPath names them, and the download's own temporary files beside that name): its run would
// see its bundle vanish half-way.
bool IsAnotherRunsDownload(std::string_view name)
{
    if (name.size() < 66 || name[64] != '.' || !ContentCatalog::IsHash(name.substr(0, 64)))
        return false;
    const std::string_view rest = name.substr(65);
    std::int64_t pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (error != std::errc() || end == rest.data() || end == rest.data() + rest.size() || *end != '.' ||
        pid <= 0)
        return false;
    return pid != ThisProcessId() && ProcessIsAlive(pid);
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
    fs::create_directories(m_Directory, error);
    EnsureOwnFolder(m_Directory / "bundles");
    // Downloads that never verified (the app stopped mid-way) are of no use, except the bytes of
    // an interrupted bundle, which the next download continues instead of fetching them again.
    // A link in place of the folder is removed, not cleaned through.
    const fs::path staging = m_Directory / "staging";
    if (!EnsureOwnFolder(staging))
        return;
    const std::optional<StorageFolder> folder = StorageFolder::Open(staging, StorageFolder::AtLink::Refuse);
    if (!folder)
        return;
    for (const FolderEntry& entry : folder->List())
    {
        const bool kept = entry.Type == FolderEntry::Kind::RegularFile &&
                          (IsPartialName(entry.Name) || IsAnotherRunsDownload(entry.Name));
        if (!kept)
            folder->Remove(entry.Name);
    }
}

void BundleCache::PrunePartials(const ContentCatalog* catalog)
{
    const std::optional<StorageFolder> folder =
        StorageFolder::Open(m_Directory / "staging", StorageFolder::AtLink::Refuse);
    if (!folder)
        return;
    for (const FolderEntry& entry : folder->List())
    {
        if (!IsPartialName(entry.Name))
            continue;
        const std::string_view hash =
            std::string_view(entry.Name).substr(0, entry.Name.size() - PartialSuffix.size());
        const ContentCatalog::Bundle* bundle = catalog ? catalog->FindBundle(hash) : nullptr;
        if (bundle && entry.Type == FolderEntry::Kind::RegularFile && entry.Size < bundle->Size)
            continue;
        folder->Remove(entry.Name);
    }
}

fs::path BundleCache::BundlePath(std::string_view hash) const
{
    return m_Directory / ContentCatalog::BundleFileName(hash);
}

fs::path BundleCache::StagingPath(std::string_view hash) const
{
    static std::atomic<unsigned> counter{0};
    return m_Directory / "staging" /
           (std::string(hash) + "." + std::to_string(ThisProcessId()) + "." + std::to_string(counter++) +
            ".zip");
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
    // Only a file the download wrote itself: a link would make the cached bundle whatever it
    // points to.
    if (fs::symlink_status(staged, error).type() != fs::file_type::regular)
    {
        Log().error("content cache: the verified bundle {} is not a file of its own; not cached", hash);
        fs::remove(staged, error);
        return false;
    }
    fs::create_directories(target.parent_path(), error);
    fs::rename(staged, target, error);
    if (error)
    {
        Log().error("content cache: cannot move the verified bundle {} into place: {}", hash,
                    error.message());
        fs::remove(staged, error);
        return false;
    }
    SyncFolder(target.parent_path());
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
    bool ok = true;
    // Entry by entry through the folder's descriptor: a link among them goes, what it points to
    // stays.
    // The cache folder itself is wherever the user's settings put it, a link included.
    if (const std::optional<StorageFolder> folder =
            StorageFolder::Open(m_Directory, StorageFolder::AtLink::Follow))
    {
        for (const FolderEntry& entry : folder->List())
            ok = folder->Remove(entry.Name) && ok;
    }
    else if (errno != ENOENT)
        ok = false;
    EnsureOwnFolder(m_Directory / "bundles");
    EnsureOwnFolder(m_Directory / "staging");
    if (!ok)
        Log().error("content cache: some files in {} could not be deleted", m_Directory.string());
    return ok;
}
} // namespace platform
