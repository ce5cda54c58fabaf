#pragma once
// Collections in the archive format: a signed 32-bit element count, then the elements back to back.
// Arrays and lists are resized to the count and their elements serialized in place, so both
// directions run the same steps and reading into an existing structure reuses its storage.
// Sets and maps are emptied and refilled when reading; a key read twice keeps the later value.

#include "data/Archive.h"
#include "data/ArchiveError.h"

#include <concepts>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

// Serializes values that are not records themselves, such as the keys of sets and maps.
template <class T> class IArchiveSerializer
{
public:
    virtual void Serialize(Archive& archive, T& value) = 0;

protected:
    ~IArchiveSerializer() = default;
};

class StringSerializer final : public IArchiveSerializer<std::string>
{
public:
    void Serialize(Archive& archive, std::string& value) override { archive.Serialize(value); }
};

template <class T>
concept ArchivableRecord = std::derived_from<T, IArchivable> && std::default_initializable<T>;

namespace ArchiveExtension
{
template <class T> using CollectionSerializeEvent = std::function<void(Archive&, T&)>;

// The fewest bytes one element can take in the format, for the count check of readers. A record
// states it as `static constexpr std::size_t MinEncodedSize`; every element takes at least one byte.
template <class T> constexpr std::size_t MinEncodedSize()
{
    if constexpr (requires { T::MinEncodedSize; })
        return T::MinEncodedSize;
    else if constexpr (std::is_arithmetic_v<T>)
        return sizeof(T);
    else
        return 1;
}

// Writes `current` or reads the count that follows; a read count is checked before it is used.
inline std::int32_t SerializeCount(Archive& archive, std::size_t current, std::size_t minElementBytes)
{
    if (current > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw ArchiveFormatError("A list is too long to be saved");
    auto count = static_cast<std::int32_t>(current);
    archive.Serialize(count);
    archive.CheckCollectionCount(count, minElementBytes);
    return count;
}

// An array or list of records.
template <ArchivableRecord T> void Serialize(Archive& archive, std::vector<T>& array)
{
    const std::int32_t count = SerializeCount(archive, array.size(), MinEncodedSize<T>());
    array.resize(static_cast<std::size_t>(count));
    for (T& element : array)
        element.Serialize(archive);
}

// An array that may be missing: written as empty, and present after any read of it.
template <ArchivableRecord T> void Serialize(Archive& archive, std::optional<std::vector<T>>& array)
{
    if (!array)
        array.emplace();
    Serialize(archive, *array);
}

// An array of any element type; `serializer(archive, element)` handles each element.
template <class T, class Serializer>
requires std::invocable<Serializer&, Archive&, T&>
void Serialize(Archive& archive, std::vector<T>& array, Serializer&& serializer,
               std::size_t minElementBytes = MinEncodedSize<T>())
{
    const std::int32_t count = SerializeCount(archive, array.size(), minElementBytes);
    array.resize(static_cast<std::size_t>(count));
    for (T& element : array)
        serializer(archive, element);
}

template <class Key>
void Serialize(Archive& archive, std::set<Key>& set, IArchiveSerializer<Key>& keySerializer)
{
    const std::int32_t count = SerializeCount(archive, set.size(), MinEncodedSize<Key>());
    if (archive.IsReading())
    {
        set.clear();
        for (std::int32_t i = 0; i < count; ++i)
        {
            Key key{};
            keySerializer.Serialize(archive, key);
            set.insert(std::move(key));
        }
        return;
    }
    for (const Key& stored : set)
    {
        // Keys are immutable in the set; the serializer takes a reference it may write through.
        Key key = stored;
        keySerializer.Serialize(archive, key);
    }
}

template <class Key, ArchivableRecord Value>
void Serialize(Archive& archive, std::map<Key, Value>& map, IArchiveSerializer<Key>& keySerializer)
{
    const std::int32_t count =
        SerializeCount(archive, map.size(), MinEncodedSize<Key>() + MinEncodedSize<Value>());
    if (archive.IsReading())
    {
        map.clear();
        for (std::int32_t i = 0; i < count; ++i)
        {
            Key key{};
            keySerializer.Serialize(archive, key);
            Value value{};
            value.Serialize(archive);
            map.insert_or_assign(std::move(key), std::move(value));
        }
        return;
    }
    for (auto& [stored, value] : map)
    {
        Key key = stored;
        keySerializer.Serialize(archive, key);
        value.Serialize(archive);
    }
}
} // namespace ArchiveExtension
