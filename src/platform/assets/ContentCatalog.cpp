/*
 * Checks, indexes and serialises the catalogue, and supplies the SHA-256 hashing it rests on.
 * Parse checks the JSON field by field and hands plain lists to the list constructor, which sorts
 * them, builds the lookup maps, checks the cross-references and derives the bundle set and hash of
 * each entry. Parse then compares those derived hashes with the stored ones. The maps hold
 * positions in the sorted vectors, so the vectors must keep their order once they are indexed. Bad
 * catalogue input ends in Fail, which throws, so a caller gets a whole catalogue or none.
 */
#include "platform/assets/ContentCatalog.h"

#include <algorithm>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#if defined(__EMSCRIPTEN__)
// The page calls SHA-256 directly: EVP's digests bring the whole provider machinery with them,
// 0.6 MB of the page's wasm for one hash. The direct calls are deprecated, not gone, in OpenSSL 3.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>
#else
#include <openssl/evp.h>
#endif
#include <set>

namespace platform
{
namespace
{
using Json = nlohmann::json;

// Being noreturn matters to the callers: Member, for one, dereferences its iterator right after
// the check and relies on Fail not coming back.
[[noreturn]] void Fail(const std::string& message)
{
    throw ContentCatalog::FormatError("content catalogue: " + message);
}

// Line and column (1-based) of a byte offset, for parse errors a person can find.
std::pair<std::size_t, std::size_t> LineColumn(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i)
    {
        if (text[i] == '\n')
        {
            ++line;
            column = 1;
        }
        else
        {
            ++column;
        }
    }
    return {line, column};
}

// The reference points into `object`, which must outlive it. `where` names the place in the
// catalogue, such as "Entries[3]", and goes into the message.
const Json& Member(const Json& object, const char* name, const std::string& where)
{
    auto it = object.find(name);
    if (it == object.end())
        Fail(fmt::format("{}: missing field '{}'", where, name));
    return *it;
}

std::string StringMember(const Json& object, const char* name, const std::string& where)
{
    const Json& value = Member(object, name, where);
    if (!value.is_string())
        Fail(fmt::format("{}.{}: expected a string", where, name));
    return value.get<std::string>();
}

// Checks the elements one at a time so that the message can name the index of the wrong one, as in
// "Entries[3].Labels[1]".
std::vector<std::string> StringArrayMember(const Json& object, const char* name, const std::string& where)
{
    const Json& value = Member(object, name, where);
    if (!value.is_array())
        Fail(fmt::format("{}.{}: expected an array of strings", where, name));
    std::vector<std::string> out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i)
    {
        if (!value[i].is_string())
            Fail(fmt::format("{}.{}[{}]: expected a string", where, name, i));
        out.push_back(value[i].get<std::string>());
    }
    return out;
}

// std::unique drops only neighbouring repeats, so the sort has to come first: b, a, b becomes a,
// b, b and then a, b.
void SortUnique(std::vector<std::string>& values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}
} // namespace

#if defined(__EMSCRIPTEN__)
// Both variants of Context offer the same Start, Add and End, so Hasher needs no platform branches
// of its own. End returns the digest's length in bytes, and Start must run again before more data
// is added.
struct ContentCatalog::Hasher::Context
{
    SHA256_CTX Digest{};
    bool Start() { return SHA256_Init(&Digest) == 1; }
    void Add(const void* bytes, size_t size) { SHA256_Update(&Digest, bytes, size); }
    unsigned int End(unsigned char* out)
    {
        SHA256_Final(out, &Digest);
        return SHA256_DIGEST_LENGTH;
    }
};
#else
struct ContentCatalog::Hasher::Context
{
    struct Free
    {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    std::unique_ptr<EVP_MD_CTX, Free> Digest{EVP_MD_CTX_new()};
    // EVP_MD_CTX_new returns null when it cannot allocate, so the pointer is tested before use and
    // the Hasher constructor turns the failure into an exception. Initialising the same context
    // again after End resets it for the next digest.
    bool Start() { return Digest && EVP_DigestInit_ex(Digest.get(), EVP_sha256(), nullptr) == 1; }
    void Add(const void* bytes, size_t size) { EVP_DigestUpdate(Digest.get(), bytes, size); }
    unsigned int End(unsigned char* out)
    {
        unsigned int length = 0;
        EVP_DigestFinal_ex(Digest.get(), out, &length);
        return length;
    }
};
#endif

ContentCatalog::Hasher::Hasher() : m_Context(std::make_unique<Context>())
{
    if (!m_Context->Start())
        throw std::runtime_error("content hash: cannot start SHA-256");
}

// Defined here because unique_ptr needs the complete Context to delete it, and the header only
// declares that type.
ContentCatalog::Hasher::~Hasher() = default;

void ContentCatalog::Hasher::Update(std::span<const std::byte> bytes)
{
    // An empty span may carry a null pointer, so it is not passed to the library; adding nothing
    // leaves the digest unchanged anyway.
    if (!bytes.empty())
        m_Context->Add(bytes.data(), bytes.size());
}

void ContentCatalog::Hasher::Update(std::string_view bytes)
{
    Update(std::as_bytes(std::span(bytes.data(), bytes.size())));
}

std::string ContentCatalog::Hasher::Finish()
{
    // SHA-256 fills 32 of these 64 bytes, and `length` tells how many were written.
    unsigned char digest[64];
    const unsigned int length = m_Context->End(digest);
    m_Context->Start();
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i)
    {
        // The high four bits come first, then the low four: the byte 0xA7 becomes "a7", and 32
        // bytes become 64 characters.
        out.push_back(Hex[digest[i] >> 4]);
        out.push_back(Hex[digest[i] & 0xF]);
    }
    return out;
}

std::string ContentCatalog::Hash(std::span<const std::byte> bytes)
{
    Hasher hasher;
    hasher.Update(bytes);
    return hasher.Finish();
}

std::string ContentCatalog::Hash(std::string_view bytes)
{
    Hasher hasher;
    hasher.Update(bytes);
    return hasher.Finish();
}

bool ContentCatalog::IsHash(std::string_view text)
{
    // Capital letters are refused because hashes are compared as plain text throughout; two
    // spellings of one digest would count as different bundles.
    return text.size() == 64 &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool ContentCatalog::IsSafeEntryName(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.back() == '/')
        return false;
    for (char c : name)
    {
        // The cast keeps UTF-8 names usable: where char is signed, bytes from 0x80 up are negative
        // and would otherwise count as control characters.
        if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    }
    std::size_t start = 0;
    while (start <= name.size())
    {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        // Whole segments are compared, not substrings: "a/../b" is refused at its second segment,
        // while "a/..b" passes. An empty segment comes from a doubled slash, as in "a//b".
        std::string_view segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string ContentCatalog::BundleFileName(std::string_view hash)
{
    return fmt::format("bundles/{}.zip", hash);
}

ContentCatalog::ContentCatalog(std::vector<Bundle> bundles, std::vector<Entry> entries)
    : m_Bundles(std::move(bundles)), m_Entries(std::move(entries))
{
    // Sorting comes before indexing because m_BundleIndex stores positions. Positions rather than
    // pointers also keep the maps right when the whole catalogue is copied or moved.
    std::sort(m_Bundles.begin(), m_Bundles.end(),
              [](const Bundle& a, const Bundle& b) { return a.Hash < b.Hash; });
    for (std::size_t i = 0; i < m_Bundles.size(); ++i)
    {
        const Bundle& bundle = m_Bundles[i];
        if (!IsHash(bundle.Hash))
            Fail(fmt::format("bundle '{}': the hash is not a lowercase SHA-256 hex digest", bundle.Hash));
        // emplace leaves an existing key alone and reports false, which is how a duplicate shows
        // up; the key index and the file set below are checked in the same way.
        if (!m_BundleIndex.emplace(bundle.Hash, i).second)
            Fail(fmt::format("bundle '{}' is listed twice", bundle.Hash));
    }

    // Key order here also gives each list in m_Labels its key order, since the loop appends keys
    // as it meets them.
    std::sort(m_Entries.begin(), m_Entries.end(),
              [](const Entry& a, const Entry& b) { return a.Key < b.Key; });
    for (std::size_t i = 0; i < m_Entries.size(); ++i)
    {
        Entry& entry = m_Entries[i];
        if (entry.Key.empty())
            Fail("an entry has an empty key");
        if (!m_EntryIndex.emplace(entry.Key, i).second)
            Fail(fmt::format("key '{}' is listed twice", entry.Key));
        if (entry.Type.empty())
            Fail(fmt::format("entry '{}': empty type", entry.Key));
        if (!m_BundleIndex.contains(entry.Bundle))
            Fail(fmt::format("entry '{}': unknown bundle '{}'", entry.Key, entry.Bundle));
        if (!IsSafeEntryName(entry.EntryName))
            Fail(fmt::format("entry '{}': unsafe entry name '{}'", entry.Key, entry.EntryName));
        // Repeats must go before the label loop, or an entry naming a label twice would be listed
        // twice under it.
        SortUnique(entry.Labels);
        SortUnique(entry.Dependencies);
        for (const std::string& label : entry.Labels)
        {
            if (label.empty())
                Fail(fmt::format("entry '{}': empty label", entry.Key));
            m_Labels[label].push_back(entry.Key);
        }
    }

    // A bundle may hold several entries, but one entry name within one bundle is one file.
    std::set<std::pair<std::string_view, std::string_view>> files;
    // A second pass, because a dependency may name an entry that sorts later; only now are all
    // keys in m_EntryIndex. The string views in `files` point into m_Entries, whose strings stay
    // unchanged during the pass.
    for (const Entry& entry : m_Entries)
    {
        if (!files.emplace(entry.Bundle, entry.EntryName).second)
            Fail(fmt::format("entry '{}': entry name '{}' is used twice in one bundle", entry.Key,
                             entry.EntryName));
        for (const std::string& dependency : entry.Dependencies)
        {
            if (!m_EntryIndex.contains(dependency))
                Fail(fmt::format("entry '{}': unknown dependency '{}'", entry.Key, dependency));
        }
    }

    // Dependencies may form cycles (categories that hide each other), so walk with a visited set.
    for (Entry& entry : m_Entries)
    {
        // Suppose A in bundle 1 refers to B in bundle 2, and B refers back to A. The walk takes A,
        // notes bundle 1 and queues B; it takes B, notes bundle 2 and skips A as visited. Both
        // entries end up needing bundles 1 and 2, and so share a DependencyHash.
        std::set<std::string_view> visited{entry.Key};
        std::vector<const Entry*> pending{&entry};
        std::set<std::string> required;
        while (!pending.empty())
        {
            const Entry* current = pending.back();
            pending.pop_back();
            required.insert(current->Bundle);
            for (const std::string& dependency : current->Dependencies)
            {
                // The lookup needs no check for a missing key, since the pass above has refused
                // unknown dependencies.
                if (visited.insert(dependency).second)
                    pending.push_back(&m_Entries[m_EntryIndex.find(dependency)->second]);
            }
        }
        entry.RequiredBundles.assign(required.begin(), required.end());
        Hasher hasher;
        for (const std::string& hash : entry.RequiredBundles)
        {
            // The hashed text is each bundle hash followed by a newline, in sorted order. Whatever
            // writes a catalogue has to use exactly this form, because Parse refuses a stored
            // value that differs.
            hasher.Update(hash);
            hasher.Update("\n");
        }
        entry.DependencyHash = hasher.Finish();
    }
}

ContentCatalog ContentCatalog::Parse(std::string_view text)
{
    Json root;
    try
    {
        root = Json::parse(text.begin(), text.end());
    }
    catch (const Json::parse_error& error)
    {
        // The parser counts bytes from 1 while LineColumn takes an offset from 0, hence the
        // subtraction; a count of 0 stays 0 instead of wrapping round to a huge offset.
        auto [line, column] = LineColumn(text, error.byte == 0 ? 0 : error.byte - 1);
        Fail(fmt::format("not valid JSON at line {}, column {}", line, column));
    }
    catch (const Json::exception& error)
    {
        // Valid syntax the parser still refuses, such as a number beyond a double's range.
        Fail(fmt::format("not valid JSON: {}", error.what()));
    }
    if (!root.is_object())
        Fail("the top level is not an object");
    const Json& version = Member(root, "FormatVersion", "catalogue");
    // The type is checked before the value is read, so 1.0 or "1" is refused as well as another
    // number.
    if (!version.is_number_integer() || version.get<std::int64_t>() != FormatVersion)
        Fail(fmt::format("unsupported FormatVersion {} (this reader knows {})", version.dump(),
                         FormatVersion));

    const Json& bundleList = Member(root, "Bundles", "catalogue");
    if (!bundleList.is_array())
        Fail("Bundles: expected an array");
    std::vector<Bundle> bundles;
    bundles.reserve(bundleList.size());
    for (std::size_t i = 0; i < bundleList.size(); ++i)
    {
        const std::string where = fmt::format("Bundles[{}]", i);
        const Json& item = bundleList[i];
        if (!item.is_object())
            Fail(where + ": expected an object");
        Bundle bundle;
        bundle.Hash = StringMember(item, "Hash", where);
        const Json& size = Member(item, "Size", where);
        // The JSON library stores a whole number without a minus sign as unsigned, so negative and
        // fractional sizes both fail here.
        if (!size.is_number_unsigned())
            Fail(where + ".Size: expected a byte count");
        bundle.Size = size.get<std::uint64_t>();
        bundles.push_back(std::move(bundle));
    }

    const Json& entryList = Member(root, "Entries", "catalogue");
    if (!entryList.is_array())
        Fail("Entries: expected an array");
    std::vector<Entry> entries;
    std::map<std::string, std::string> storedHashes;
    entries.reserve(entryList.size());
    for (std::size_t i = 0; i < entryList.size(); ++i)
    {
        const std::string where = fmt::format("Entries[{}]", i);
        const Json& item = entryList[i];
        if (!item.is_object())
            Fail(where + ": expected an object");
        Entry entry;
        entry.Key = StringMember(item, "Key", where);
        entry.Type = StringMember(item, "Type", where);
        entry.Bundle = StringMember(item, "Bundle", where);
        entry.EntryName = StringMember(item, "Entry", where);
        entry.Labels = StringArrayMember(item, "Labels", where);
        entry.Dependencies = StringArrayMember(item, "Dependencies", where);
        // The stored hash is kept aside by key, because the constructor derives its own
        // DependencyHash and reorders the entries, so list positions would no longer match. A
        // repeated key overwrites its value here, but the constructor refuses such a list before
        // the comparison.
        storedHashes[entry.Key] = StringMember(item, "DependencyHash", where);
        entries.push_back(std::move(entry));
    }

    ContentCatalog catalog(std::move(bundles), std::move(entries));
    for (const Entry& entry : catalog.m_Entries)
    {
        if (storedHashes[entry.Key] != entry.DependencyHash)
            Fail(fmt::format("entry '{}': DependencyHash does not match its bundles", entry.Key));
    }
    return catalog;
}

// RequiredBundles is left out because Parse derives it again from the bundles and dependencies.
std::string ContentCatalog::ToJson() const
{
    Json bundles = Json::array();
    for (const Bundle& bundle : m_Bundles)
        bundles.push_back({{"Hash", bundle.Hash}, {"Size", bundle.Size}});
    Json entries = Json::array();
    for (const Entry& entry : m_Entries)
    {
        entries.push_back({{"Key", entry.Key},
                           {"Type", entry.Type},
                           {"Bundle", entry.Bundle},
                           {"Entry", entry.EntryName},
                           {"Labels", entry.Labels},
                           {"Dependencies", entry.Dependencies},
                           {"DependencyHash", entry.DependencyHash}});
    }
    Json root = {
        {"FormatVersion", FormatVersion}, {"Bundles", std::move(bundles)}, {"Entries", std::move(entries)}};
    // The JSON library's default object type keeps member names sorted, so the text does not
    // depend on the order in which the fields are written above.
    return root.dump(1) + "\n";
}

// The pointer leads into this catalogue's own vector and dies with it, or when another catalogue
// is assigned over it. The same goes for FindBundle.
const ContentCatalog::Entry* ContentCatalog::FindEntry(std::string_view key) const
{
    auto it = m_EntryIndex.find(key);
    return it == m_EntryIndex.end() ? nullptr : &m_Entries[it->second];
}

const ContentCatalog::Bundle* ContentCatalog::FindBundle(std::string_view hash) const
{
    auto it = m_BundleIndex.find(hash);
    return it == m_BundleIndex.end() ? nullptr : &m_Bundles[it->second];
}

const std::vector<std::string>& ContentCatalog::KeysWithLabel(std::string_view label) const
{
    // Static, so that the reference returned for an unknown label stays valid after the call.
    static const std::vector<std::string> None;
    auto it = m_Labels.find(label);
    return it == m_Labels.end() ? None : it->second;
}
} // namespace platform
