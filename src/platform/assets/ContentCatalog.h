#pragma once
// The content root's catalogue (catalog_1.json): every address key the content root serves, the bundle
// and entry that hold it, its labels and the keys it refers to, plus every bundle with its hash and
// size. tools/content-build writes it and the asset service reads it. A downloaded catalogue is outside
// input, so Parse checks every field and every cross-reference and throws FormatError rather than
// ever handing out a catalogue that points nowhere.
// A plain value once parsed: copy it freely, and any thread may read one that nobody changes; Parse
// is a pure function (any thread); a Hasher is used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{
class ContentCatalog
{
public:
    // Bumped when the JSON shape changes in a way an older reader would misread.
    static constexpr int FormatVersion = 1;

    struct Bundle
    {
        std::string Hash;       // content hash of the zip's bytes; also its file name, see BundleFileName
        std::uint64_t Size = 0; // bytes of the zip, checked against what a download received
    };

    struct Entry
    {
        std::string Key;                 // the address key
        std::string Type;                // asset type name, e.g. "Sprite", "AppDataSet"
        std::string Bundle;              // hash of the bundle holding the entry
        std::string EntryName;           // file inside that bundle; always passes IsSafeEntryName
        std::vector<std::string> Labels; // sorted, unique
        std::vector<std::string>
            Dependencies; // keys this asset refers to; sorted, unique, all in the catalogue

        // Derived by the catalogue (inputs are overwritten): the hashes of every bundle the entry needs
        // (its own and, transitively, those of its dependencies), sorted; and one hash over that set,
        // so entries that need the same bundles share a DependencyHash.
        std::vector<std::string> RequiredBundles;
        std::string DependencyHash;
    };

    class FormatError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // Incremental content hash (SHA-256, lowercase hex) for data that arrives in pieces.
    class Hasher
    {
    public:
        Hasher();
        ~Hasher();
        Hasher(const Hasher&) = delete;
        Hasher& operator=(const Hasher&) = delete;

        void Update(std::span<const std::byte> bytes);
        void Update(std::string_view bytes);
        // The hex digest; the hasher starts over afterwards.
        std::string Finish();

    private:
        struct Context;
        std::unique_ptr<Context> m_Context;
    };

    ContentCatalog() = default;
    // Checks that every entry's bundle and dependencies exist, that keys, bundle hashes and entry names
    // are well formed and unique, and derives RequiredBundles and DependencyHash. Throws FormatError.
    ContentCatalog(std::vector<Bundle> bundles, std::vector<Entry> entries);

    // Reads catalog_1.json. Besides the constructor's checks, a stored DependencyHash must match the
    // derived one. Unknown fields are ignored so a newer builder can add information. Throws FormatError.
    static ContentCatalog Parse(std::string_view json);
    // The canonical text: entries sorted by key, bundles by hash; the same catalogue gives the same bytes.
    std::string ToJson() const;

    const std::vector<Bundle>& Bundles() const { return m_Bundles; }
    const std::vector<Entry>& Entries() const { return m_Entries; }
    const Entry* FindEntry(std::string_view key) const;
    const Bundle* FindBundle(std::string_view hash) const;
    // Keys carrying the label, in key order; empty for an unknown label.
    const std::vector<std::string>& KeysWithLabel(std::string_view label) const;

    // Where a bundle lives below the content root (and in the cache): "bundles/<hash>.zip".
    static std::string BundleFileName(std::string_view hash);
    static std::string Hash(std::span<const std::byte> bytes);
    static std::string Hash(std::string_view bytes);
    // True for a lowercase hex SHA-256 digest.
    static bool IsHash(std::string_view text);
    // A relative path that cannot leave the folder it is joined to: not empty, not absolute, no
    // backslash, colon or control character, no empty, "." or ".." segment, no trailing slash.
    static bool IsSafeEntryName(std::string_view name);

private:
    std::vector<Bundle> m_Bundles;
    std::vector<Entry> m_Entries;
    std::map<std::string, std::size_t, std::less<>> m_EntryIndex;
    std::map<std::string, std::size_t, std::less<>> m_BundleIndex;
    std::map<std::string, std::vector<std::string>, std::less<>> m_Labels;
};
} // namespace platform
